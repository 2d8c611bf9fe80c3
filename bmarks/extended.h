// Arithmetic with a 64-bit significand, rounded to nearest even: the x87's
// extended precision, spelled out for processors whose long double is
// something else. The driver's statistics and its clock need only these few
// operations on doubles and 32-bit integers. It is built where the compiler
// has a 128-bit integer (the 64-bit targets); 32-bit x86 has the x87 itself.
//
// The exponent is a plain int. Operands that come from doubles and 32-bit
// integers stay far inside the x87's exponent range through the few
// operations of a statement, so no result here overflows or underflows
// before it is rounded to a double.
#pragma once

#include <cstdint>

namespace bmarks {

struct Extended {
    enum class Kind : std::uint8_t { zero, finite, infinity, nan };
    Kind kind;
    bool negative;
    int exponent;               // finite: the value lies in [2^exponent, 2^(exponent+1))
    std::uint64_t significand;  // finite: top bit set; value = significand x 2^(exponent - 63)
};

Extended to_extended(double value);
Extended to_extended(std::int32_t value);

// The double nearest to the value, ties to even. A finite value beyond the
// double range raises overflow and gives an infinity.
double to_double(const Extended& value);

// The four operations, each rounded once to a 64-bit significand. An invalid
// operation (infinity minus infinity, zero times infinity, 0/0, infinity
// over infinity) raises invalid and gives a NaN; a finite nonzero value over
// zero raises division by zero and gives an infinity. The exceptions are
// raised as the floating-point unit raises them: they trap where traps are
// enabled and set the exception flags otherwise.
Extended add(const Extended& a, const Extended& b);
Extended subtract(const Extended& a, const Extended& b);
Extended multiply(const Extended& a, const Extended& b);
Extended divide(const Extended& a, const Extended& b);

inline Extended operator+(const Extended& a, const Extended& b) { return add(a, b); }
inline Extended operator-(const Extended& a, const Extended& b) { return subtract(a, b); }
inline Extended operator*(const Extended& a, const Extended& b) { return multiply(a, b); }
inline Extended operator/(const Extended& a, const Extended& b) { return divide(a, b); }

}  // namespace bmarks
