// What the checked build adds to the program's statements: statement
// tracking, checked integer arithmetic and checked subscripts of E1. In the
// unchecked build each helper is the plain operation (integer results wrap
// in 32 bits) and the statement marks only keep the statements apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bmarks/compiler.h"
#include "bmarks/switch.h"
#include "console/failure.h"
#include "console/tracking.h"

namespace bmarks {

// The source file that the position prefix names.
inline constexpr const char* source_file_name = "DMORV.CPP";

// Marks the start of a statement. Every statement stores its results into
// its program-lifetime variables before the next one starts, and every later
// statement reads them back: the compiler may neither keep a variable in a
// register across the mark nor move work from one statement to another.
// The checked build also records the statement number.
inline void statement(std::int16_t number) {
    if constexpr (checked_build) console::tracking.statement = number;
    compiler::memory_barrier();
}

// Entry of a routine and return from a call: the current source file is set
// again, and the statement number. Where the state is two 64-bit halves
// both go out in one 16-byte store, which costs less than two.
inline void enter(std::int16_t number) {
    using State = console::TrackingState;
    constexpr bool one_store = sizeof(State) == 16 && offsetof(State, statement) == 8 && sizeof(void*) == 8;
    if constexpr (checked_build && one_store) {
        const compiler::WordPair state = {reinterpret_cast<std::uintptr_t>(source_file_name), static_cast<std::uint32_t>(number)};
        std::memcpy(static_cast<void*>(&console::tracking), &state, sizeof state);
        compiler::memory_barrier();
    } else {
        if constexpr (checked_build) console::tracking.source_file = source_file_name;
        statement(number);
    }
}

// The end of a routine, just before it returns.
inline void leave() { statement(0); }

[[noreturn]] inline void integer_overflow() {
    console::report_failure(console::Failure::integer_overflow);
}

// An integer result of the unchecked build, performed as the statement
// writes it: the compiler may not merge the operation with the ones around
// it (it would turn L x K - (L - J) x K into J x K and skip two of them).
inline std::int32_t performed(std::uint32_t result) {
    auto value = static_cast<std::int32_t>(result);
    compiler::opaque(value);
    return value;
}

inline std::int32_t int_add(std::int32_t a, std::int32_t b) {
    if constexpr (checked_build) {
        std::int32_t sum;
        if (compiler::add_overflows(a, b, sum)) integer_overflow();
        return sum;
    } else {
        return performed(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    }
}

inline std::int32_t int_sub(std::int32_t a, std::int32_t b) {
    if constexpr (checked_build) {
        std::int32_t difference;
        if (compiler::sub_overflows(a, b, difference)) integer_overflow();
        return difference;
    } else {
        return performed(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    }
}

// A checked product fails when its magnitude is 2**31 or more, so a product
// of exactly -2**31 fails as well.
inline std::int32_t int_mul(std::int32_t a, std::int32_t b) {
    if constexpr (checked_build) {
        std::int32_t product;
        if (compiler::mul_overflows(a, b, product)) integer_overflow();
        if (product == INT32_MIN) integer_overflow();
        return product;
    } else {
        return performed(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
    }
}

// The element of E1 chosen by a variable subscript, the variable plus an
// offset. The checked build first tests that the variable fits in 16 bits,
// then that the subscript lies from 1 to 4.
inline double& element(double (&array)[4], std::int32_t variable, std::int32_t offset) {
    const std::int64_t subscript = std::int64_t{variable} + offset;
    if constexpr (checked_build) {
        if (variable < INT16_MIN || variable > INT16_MAX) integer_overflow();
        if (subscript < 1 || subscript > 4) console::report_failure(console::Failure::subscript_out_of_range);
    }
    return array[subscript - 1];
}

// The lowest address that a routine's frame may reach; set at start-up.
extern std::uintptr_t stack_lower_limit;

// The checked build tests at every routine's entry that its frame lies
// above the stack's lower limit.
ALWAYS_INLINE inline void check_stack() {
    if constexpr (checked_build) {
        if (compiler::frame_address() < stack_lower_limit)
            console::report_failure(console::Failure::stack_overflow);
    }
}

}  // namespace bmarks
