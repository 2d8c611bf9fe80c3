// What the program asks of its compiler beyond standard C++. The statement
// marks, the integer operations performed as written, the genuine calls and
// the inlined modules all rest on these few forms; a port to another compiler
// changes this file alone.
#pragma once

#include <cstdint>

// A call that really happens: the function stays out of line and the caller
// may assume nothing of what it does. g++ can say so in one attribute; clang
// has no such attribute and keeps the call out of line only.
#if defined(__clang__)
#define GENUINE_CALL [[gnu::noinline]]
#else
#define GENUINE_CALL [[gnu::noipa]]
#endif

// A function whose body belongs to its caller's.
#define ALWAYS_INLINE [[gnu::always_inline]]

namespace compiler {

// No load or store may move across this point, and every variable in memory
// is read afresh after it; it emits no instruction.
ALWAYS_INLINE inline void memory_barrier() { __asm__ volatile("" ::: "memory"); }

// The value passes through a register the compiler cannot see into, so an
// operation that produced it cannot be merged with the ones that use it.
ALWAYS_INLINE inline void opaque(std::int32_t& value) { __asm__("" : "+r"(value)); }

// The exact result of a 32-bit operation; true when it does not fit.
ALWAYS_INLINE inline bool add_overflows(std::int32_t a, std::int32_t b, std::int32_t& result) {
    return __builtin_add_overflow(a, b, &result);
}
ALWAYS_INLINE inline bool sub_overflows(std::int32_t a, std::int32_t b, std::int32_t& result) {
    return __builtin_sub_overflow(a, b, &result);
}
ALWAYS_INLINE inline bool mul_overflows(std::int32_t a, std::int32_t b, std::int32_t& result) {
    return __builtin_mul_overflow(a, b, &result);
}

// The address of the frame of the function this is inlined into.
ALWAYS_INLINE inline std::uintptr_t frame_address() {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

// Two 64-bit words that go to memory in one 16-byte store.
using WordPair [[gnu::vector_size(16)]] = std::uint64_t;

// An unsigned integer of 128 bits, where the compiler has one (the 64-bit
// targets): the exact intermediates of the driver's own extended arithmetic.
#if defined(__SIZEOF_INT128__)
#define COMPILER_HAS_UNSIGNED128 1
using Unsigned128 = unsigned __int128;
#else
#define COMPILER_HAS_UNSIGNED128 0
#endif

}  // namespace compiler
