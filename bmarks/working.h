// The working precision of the driver's statements: the clock's combination
// of its four values and the statistics of the passes. Each statement
// evaluates its operations at this precision and rounds to double only when
// it stores its result.
//
// The checked build works with a 64-bit significand, rounded to nearest
// even, and prints the same bytes on every processor: where long double is
// the x87's extended format its operations are exactly that (the program
// loads the x87 control word for 64-bit precision at start-up), elsewhere
// the operations of bmarks/extended.h. The unchecked build works in plain
// doubles. The kernel keeps its own arithmetic.
#pragma once

#include <cfloat>
#include <cstdint>
#include <type_traits>

#include "bmarks/compiler.h"
#include "bmarks/extended.h"
#include "bmarks/switch.h"

// DMORV_PORTABLE_EXTENDED chooses the operations of bmarks/extended.h on
// x86 too, so that the tests can run the program through them.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && !defined(DMORV_PORTABLE_EXTENDED)
#define DMORV_X87_EXTENDED 1
#else
#define DMORV_X87_EXTENDED 0
#endif

#if !DMORV_X87_EXTENDED && !COMPILER_HAS_UNSIGNED128
#error "no 64-bit working precision here: neither the x87 nor a 128-bit integer for the own routine"
#endif

namespace bmarks {

#if DMORV_X87_EXTENDED
using ExtendedReal = long double;
#else
using ExtendedReal = Extended;
#endif

using WorkingReal = std::conditional_t<checked_build, ExtendedReal, double>;

// The exact conversions into each working precision, and the rounding of a
// result to double.
template <class Real>
struct Precision {
    static Real of(double value) { return value; }
    static Real of(std::int32_t value) { return static_cast<Real>(value); }
    static double stored(Real value) { return static_cast<double>(value); }
};

template <>
struct Precision<Extended> {
    static Extended of(double value) { return to_extended(value); }
    static Extended of(std::int32_t value) { return to_extended(value); }
    static double stored(const Extended& value) { return to_double(value); }
};

// A double or a 32-bit integer as an operand at working precision.
inline WorkingReal working(double value) { return Precision<WorkingReal>::of(value); }
inline WorkingReal working(std::int32_t value) { return Precision<WorkingReal>::of(value); }

// A statement's result as it is stored: rounded to double.
inline double stored(const WorkingReal& value) { return Precision<WorkingReal>::stored(value); }

}  // namespace bmarks
