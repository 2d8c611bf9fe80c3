#include "bmarks/extended.h"

#include <bit>
#include <cfenv>
#include <cstring>

#include "bmarks/compiler.h"

#if COMPILER_HAS_UNSIGNED128

namespace bmarks {

namespace {

// Every exact intermediate fits in 128 bits: a sum of two aligned
// significands, a product of two, or a quotient with its guard bits.
using Wide = compiler::Unsigned128;

constexpr int double_bias = 1023;
constexpr int double_fraction_bits = 52;
constexpr std::uint64_t double_fraction_mask = (std::uint64_t{1} << double_fraction_bits) - 1;
constexpr std::uint64_t double_sign = std::uint64_t{1} << 63;

Extended zero(bool negative) { return {Extended::Kind::zero, negative, 0, 0}; }
Extended infinity(bool negative) { return {Extended::Kind::infinity, negative, 0, 0}; }
Extended not_a_number() { return {Extended::Kind::nan, true, 0, 0}; }

Extended invalid_operation() {
    std::feraiseexcept(FE_INVALID);
    return not_a_number();
}

int leading_zeros(Wide value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0) return std::countl_zero(high);
    return 64 + std::countl_zero(static_cast<std::uint64_t>(value));
}

// value >> shift, rounded to nearest, ties to even; 1 <= shift <= 127.
Wide shift_right_rounded(Wide value, int shift) {
    const Wide kept = value >> shift;
    const Wide rest = value & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) return kept + 1;
    return kept;
}

// The exact value magnitude x 2^scale (magnitude not zero), rounded to a
// 64-bit significand.
Extended rounded(bool negative, int scale, Wide magnitude) {
    int shift = 127 - leading_zeros(magnitude) - 63;
    Wide significand;
    if (shift > 0) {
        significand = shift_right_rounded(magnitude, shift);
        if (significand >> 64 != 0) {  // rounded up to the next power of two
            significand >>= 1;
            ++shift;
        }
    } else {
        significand = magnitude << -shift;
    }
    return {Extended::Kind::finite, negative, scale + shift + 63, static_cast<std::uint64_t>(significand)};
}

bool is_nan(const Extended& value) { return value.kind == Extended::Kind::nan; }

// True when |a| < |b|, both finite.
bool smaller_magnitude(const Extended& a, const Extended& b) {
    if (a.exponent != b.exponent) return a.exponent < b.exponent;
    return a.significand < b.significand;
}

}  // namespace

Extended to_extended(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits & double_sign) != 0;
    const int biased = static_cast<int>((bits >> double_fraction_bits) & 0x7FF);
    const std::uint64_t fraction = bits & double_fraction_mask;
    if (biased == 0x7FF) return fraction == 0 ? infinity(negative) : not_a_number();
    if (biased == 0) {
        if (fraction == 0) return zero(negative);
        // A subnormal double: fraction x 2^-1074, normalised here.
        const int shift = std::countl_zero(fraction);
        return {Extended::Kind::finite, negative, -1011 - shift, fraction << shift};
    }
    const std::uint64_t significand = (fraction | (std::uint64_t{1} << double_fraction_bits)) << 11;
    return {Extended::Kind::finite, negative, biased - double_bias, significand};
}

Extended to_extended(std::int32_t value) {
    if (value == 0) return zero(false);
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                                             : static_cast<std::uint64_t>(value);
    const int shift = std::countl_zero(magnitude);
    return {Extended::Kind::finite, negative, 63 - shift, magnitude << shift};
}

double to_double(const Extended& value) {
    std::uint64_t bits = value.negative ? double_sign : 0;
    switch (value.kind) {
    case Extended::Kind::zero:
        break;
    case Extended::Kind::infinity:
        bits |= std::uint64_t{0x7FF} << double_fraction_bits;
        break;
    case Extended::Kind::nan:
        bits |= (std::uint64_t{0xFFF} << 51);
        break;
    case Extended::Kind::finite: {
        if (value.exponent >= 1 - double_bias) {
            auto significand = static_cast<std::uint64_t>(shift_right_rounded(value.significand, 11));
            int exponent = value.exponent;
            if (significand >> (double_fraction_bits + 1) != 0) {
                significand >>= 1;
                ++exponent;
            }
            if (exponent > double_bias) {
                std::feraiseexcept(FE_OVERFLOW | FE_INEXACT);
                bits |= std::uint64_t{0x7FF} << double_fraction_bits;
                break;
            }
            bits |= static_cast<std::uint64_t>(exponent + double_bias) << double_fraction_bits;
            bits |= significand & double_fraction_mask;
        } else {
            // Subnormal: steps of 2^-1074. A carry into bit 52 gives the
            // smallest normal double, whose exponent field is 1.
            const int shift = 11 + (1 - double_bias - value.exponent);
            if (shift <= 127) bits |= static_cast<std::uint64_t>(shift_right_rounded(value.significand, shift));
        }
        break;
    }
    }
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

Extended add(const Extended& a, const Extended& b) {
    using Kind = Extended::Kind;
    if (is_nan(a) || is_nan(b)) return not_a_number();
    if (a.kind == Kind::infinity || b.kind == Kind::infinity) {
        if (a.kind == Kind::infinity && b.kind == Kind::infinity && a.negative != b.negative)
            return invalid_operation();
        return a.kind == Kind::infinity ? a : b;
    }
    if (a.kind == Kind::zero && b.kind == Kind::zero) return zero(a.negative && b.negative);
    if (a.kind == Kind::zero) return b;
    if (b.kind == Kind::zero) return a;

    const Extended& large = smaller_magnitude(a, b) ? b : a;
    const Extended& small = smaller_magnitude(a, b) ? a : b;
    // The larger significand at bits 63 to 126 leaves room for a carry; the
    // smaller one is aligned below it, its lost bits kept as a sticky bit,
    // which lies below the rounding point whenever bits are lost.
    const Wide large_bits = Wide{large.significand} << 63;
    const int distance = large.exponent - small.exponent;
    Wide small_bits = 1;
    if (distance < 127) {
        const Wide aligned = Wide{small.significand} << 63;
        small_bits = aligned >> distance;
        if ((small_bits << distance) != aligned) small_bits |= 1;
    }
    const int scale = large.exponent - 126;
    if (a.negative == b.negative) return rounded(large.negative, scale, large_bits + small_bits);
    const Wide difference = large_bits - small_bits;
    if (difference == 0) return zero(false);  // x - x is +0 when rounding to nearest
    return rounded(large.negative, scale, difference);
}

Extended subtract(const Extended& a, const Extended& b) {
    Extended negated = b;
    negated.negative = !b.negative;
    return add(a, negated);
}

Extended multiply(const Extended& a, const Extended& b) {
    using Kind = Extended::Kind;
    const bool negative = a.negative != b.negative;
    if (is_nan(a) || is_nan(b)) return not_a_number();
    if (a.kind == Kind::infinity || b.kind == Kind::infinity) {
        if (a.kind == Kind::zero || b.kind == Kind::zero) return invalid_operation();
        return infinity(negative);
    }
    if (a.kind == Kind::zero || b.kind == Kind::zero) return zero(negative);
    const Wide product = Wide{a.significand} * b.significand;
    return rounded(negative, a.exponent + b.exponent - 126, product);
}

Extended divide(const Extended& a, const Extended& b) {
    using Kind = Extended::Kind;
    const bool negative = a.negative != b.negative;
    if (is_nan(a) || is_nan(b)) return not_a_number();
    if (a.kind == Kind::infinity) {
        if (b.kind == Kind::infinity) return invalid_operation();
        return infinity(negative);
    }
    if (b.kind == Kind::infinity) return zero(negative);
    if (b.kind == Kind::zero) {
        if (a.kind == Kind::zero) return invalid_operation();
        std::feraiseexcept(FE_DIVBYZERO);
        return infinity(negative);
    }
    if (a.kind == Kind::zero) return zero(negative);
    // The quotient of the significands to at least 66 bits, then one more
    // bit that is set when the division left a remainder: enough below the
    // rounding point to round the exact quotient correctly.
    const Wide divisor = b.significand;
    const Wide dividend = Wide{a.significand} << 64;
    Wide quotient = dividend / divisor;
    Wide remainder = dividend % divisor;
    for (int bit = 0; bit < 2; ++bit) {
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    quotient = (quotient << 1) | (remainder != 0 ? 1 : 0);
    return rounded(negative, a.exponent - b.exponent - 67, quotient);
}

}  // namespace bmarks

#endif  // COMPILER_HAS_UNSIGNED128
