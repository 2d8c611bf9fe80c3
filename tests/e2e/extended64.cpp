/*
 * Forms each sum, product or quotient of finite values as an integer of up to 128 bits with a
 * power-of-two scale, and hands it to rounded, which brings it back to 64 bits. What does not fit
 * in the integer is reduced to a sticky flag that only matters in a tie. The operators rely on bit
 * 63 being set in every nonzero significand; rounded and the constructor from double see to that.
 * Infinities, NaNs and zero divisors leave this path for double arithmetic.
 */
#include "tests/e2e/extended64.h"

#if defined(__SIZEOF_INT128__)

#include <bit>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace e2e {

namespace {

// Counts from bit 0: 1 gives 0 and 2^64 gives 64. Zero would give -1, so rounded returns before
// calling it.
int top_bit(unsigned __int128 value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0) return 127 - std::countl_zero(high);
    return 63 - std::countl_zero(static_cast<std::uint64_t>(value));
}

}  // namespace

Extended64 Extended64::rounded(bool negative, Wide magnitude, int scale, bool sticky) {
    Extended64 result;
    if (magnitude == 0) {
        if (sticky) throw std::logic_error("Extended64: a sticky remainder without a magnitude");
        // The default object is +0 whatever the sign passed in, so x - x gives +0.
        return result;
    }
    const int top = top_bit(magnitude);
    if (top <= 63) {
        if (sticky) throw std::logic_error("Extended64: no guard bit to round a sticky remainder");
        // Moving up to bit 63 loses nothing: 3 has its top bit at 1, so it moves up 62 and the
        // scale drops by 62.
        magnitude <<= 63 - top;
        scale -= 63 - top;
    } else {
        int shift = top - 63;
        Wide kept = magnitude >> shift;
        const Wide rest = magnitude & ((Wide{1} << shift) - 1);
        const Wide half = Wide{1} << (shift - 1);
        // With shift 1 a dropped 1 is exactly half: an odd kept goes up, an even one only if
        // sticky shows that the true value lies above the tie.
        if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
            ++kept;
            // Rounding up 64 one-bits gives 2^64, which needs 65 bits; halving it is exact and the
            // scale makes up for it.
            if ((kept >> 64) != 0) {
                kept >>= 1;
                ++shift;
            }
        }
        magnitude = kept;
        scale += shift;
    }
    result.negative_ = negative;
    result.scale_ = scale;
    result.significand_ = static_cast<std::uint64_t>(magnitude);
    return result;
}

Extended64::Extended64(double value) {
    if (!std::isfinite(value)) {
        finite_ = false;
        special_ = value;
        return;
    }
    negative_ = std::signbit(value);
    if (value == 0.0) return;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
    // The product lies in [2^63, 2^64) and is whole, since a double has only 53 significant bits.
    // For 1.0 the fraction is 0.5 and the exponent 1, giving 2^63 with scale -63.
    significand_ = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    scale_ = exponent - 64;
}

Extended64 Extended64::of_integer(std::int64_t value) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also handles the lowest int64_t, whose magnitude 2^63 has no
    // signed form.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return rounded(negative, magnitude, 0, false);
}

Extended64::operator double() const {
    if (!finite_) return special_;
    if (significand_ == 0) return negative_ ? -0.0 : 0.0;
    // 53 of the 64 bits, the 11 below them decide.
    std::uint64_t kept = significand_ >> 11;
    const std::uint64_t rest = significand_ & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) ++kept;  // 2^53 is still exact
    const double magnitude = std::ldexp(static_cast<double>(kept), scale_ + 11);
    return negative_ ? -magnitude : magnitude;
}

Extended64 Extended64::negated() const {
    Extended64 result = *this;
    // The sign of an infinity or NaN is in special_, so negative_ counts only for finite values.
    if (finite_) {
        result.negative_ = !negative_;
    } else {
        result.special_ = -special_;
    }
    return result;
}

Extended64 operator+(const Extended64& a, const Extended64& b) {
    if (!a.finite_ || !b.finite_) return Extended64(static_cast<double>(a) + static_cast<double>(b));
    if (a.significand_ == 0) return b;
    if (b.significand_ == 0) return a;
    // Normalised significands: the larger magnitude has the larger scale,
    // or the same scale and the larger significand.
    const bool a_larger =
        a.scale_ > b.scale_ || (a.scale_ == b.scale_ && a.significand_ >= b.significand_);
    const Extended64& large = a_larger ? a : b;
    const Extended64& small = a_larger ? b : a;
    using Wide = Extended64::Wide;
    // The larger one moves up 62 bits, leaving room for a carry; the smaller
    // lines up with it, and what falls off its end becomes the sticky bit.
    const Wide big = Wide{large.significand_} << 62;
    const int apart = large.scale_ - small.scale_;
    Wide little = 0;
    bool sticky = false;
    // Up to 62 apart the smaller operand fits whole; from 63 to 125 its low bits go into sticky;
    // beyond that all of it does, and it is nonzero because zeros returned above.
    if (apart <= 62) {
        little = Wide{small.significand_} << (62 - apart);
    } else if (apart - 62 < 64) {
        const int drop = apart - 62;
        little = Wide{small.significand_} >> drop;
        sticky = (small.significand_ & ((std::uint64_t{1} << drop) - 1)) != 0;
    } else {
        sticky = true;
    }
    const int scale = large.scale_ - 62;
    if (large.negative_ == small.negative_) return Extended64::rounded(large.negative_, big + little, scale, sticky);
    // Less a part of a unit that fell off: one unit less, and a remainder.
    Wide difference = big - little;
    // In small numbers, 8 - 2.25 has little 2 and sticky set: 8 - 2 - 1 = 5, and the remaining
    // 0.75 stays as sticky.
    if (sticky) difference -= 1;
    return Extended64::rounded(large.negative_, difference, scale, sticky);
}

Extended64 operator-(const Extended64& a, const Extended64& b) { return a + b.negated(); }

Extended64 operator*(const Extended64& a, const Extended64& b) {
    if (!a.finite_ || !b.finite_) return Extended64(static_cast<double>(a) * static_cast<double>(b));
    const bool negative = a.negative_ != b.negative_;
    // Zero is settled here because rounded would lose its sign.
    if (a.significand_ == 0 || b.significand_ == 0) return Extended64(negative ? -0.0 : 0.0);
    using Wide = Extended64::Wide;
    // Two 64-bit factors always fit in 128 bits, so nothing is left over for sticky.
    return Extended64::rounded(negative, Wide{a.significand_} * b.significand_, a.scale_ + b.scale_, false);
}

Extended64 operator/(const Extended64& a, const Extended64& b) {
    if (!a.finite_ || !b.finite_ || b.significand_ == 0) {
        return Extended64(static_cast<double>(a) / static_cast<double>(b));
    }
    const bool negative = a.negative_ != b.negative_;
    if (a.significand_ == 0) return Extended64(negative ? -0.0 : 0.0);
    using Wide = Extended64::Wide;
    // With both top bits set the ratio of the significands lies between 1/2 and 2, so the quotient
    // has 64 or 65 bits.
    const Wide numerator = Wide{a.significand_} << 64;
    Wide quotient = numerator / b.significand_;
    Wide remainder = numerator % b.significand_;
    int scale = a.scale_ - 64 - b.scale_;
    if ((quotient >> 64) == 0) {
        // A quotient of 64 bits: one bit more, so that a guard bit is there.
        remainder <<= 1;
        quotient <<= 1;
        // One more step of long division: the remainder was below the divisor, so its double holds
        // the divisor at most once. 1/3 takes this branch, 3/1 does not.
        if (remainder >= b.significand_) {
            quotient |= 1;
            remainder -= b.significand_;
        }
        scale -= 1;
    }
    // Any remainder lies below the guard bit and only tells a true tie from a value just above it.
    return Extended64::rounded(negative, quotient, scale, remainder != 0);
}

}  // namespace e2e

#endif
