// Decimal digits for the console's fields. A double is m x 2^b with an
// integer m; its exact decimal value is the integer m x 2^b when b >= 0, and
// the integer m x 5^-b shifted -b places to the right of the point when
// b < 0. That integer is built in base 10^9, so every digit is exact and the
// rounding depends on nothing but the digits (no library conversion, whose
// rounding would be half even and follow the rounding mode).
#include "console/decimal.h"

#include <algorithm>
#include <bit>

namespace console {

namespace {

// The one digit loop: the last `count` decimal digits of `value`, zeros in
// front when it has fewer.
void fixed_decimals(std::uint32_t value, int count, char* out) {
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

constexpr std::uint32_t limb_base = 1000000000;  // nine decimal digits a limb
constexpr int limb_digits = 9;

// The largest exact integer is (2^53 - 1) x 5^1074, of 767 digits.
constexpr int limb_capacity = 86;

// A nonnegative integer in base 10^9, least significant limb first; its top
// limb is never 0.
struct DecimalInteger {
    std::uint32_t limbs[limb_capacity];
    int count;
};

// Factors small enough that a limb times one, plus the carry, fits 64 bits.
constexpr int two_step = 29;   // 2^29
constexpr int five_step = 13;  // 5^13 = 1220703125

void multiply(DecimalInteger& number, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < number.count; ++i) {
        const std::uint64_t product = std::uint64_t{number.limbs[i]} * factor + carry;
        number.limbs[i] = static_cast<std::uint32_t>(product % limb_base);
        carry = product / limb_base;
    }
    while (carry != 0) {
        number.limbs[number.count++] = static_cast<std::uint32_t>(carry % limb_base);
        carry /= limb_base;
    }
}

std::uint32_t power_of_five(int exponent) {
    std::uint32_t power = 1;
    for (int i = 0; i < exponent; ++i) power *= 5;
    return power;
}

}  // namespace

int unsigned_decimal(std::uint32_t value, char* out) {
    int count = 0;
    for (std::uint32_t rest = value; rest != 0; rest /= 10) ++count;
    fixed_decimals(value, count, out);
    return count;
}

void nine_decimals(std::uint32_t value, char* out) { fixed_decimals(value, limb_digits, out); }

void round_half_up(DecimalSignificand& significand, int keep) {
    // A count of digits to keep is never negative; the callers' own rules
    // keep it so, and a negative one would index in front of the digits.
    if (keep < 0) keep = 0;
    if (keep < significand.length) {
        const bool up = significand.digits[keep] >= '5';
        significand.length = keep;
        if (up) {
            // The nines in front of the dropped digit become zeros, which
            // are dropped anyway; the digit before them goes up.
            int last = keep;
            while (last > 0 && significand.digits[last - 1] == '9') --last;
            if (last == 0) {
                significand.digits[0] = '1';
                significand.length = 1;
                ++significand.exponent;
            } else {
                ++significand.digits[last - 1];
                significand.length = last;
            }
        }
    }
    while (significand.length > 0 && significand.digits[significand.length - 1] == '0') --significand.length;
}

DecimalSignificand decimal_significand(double value, int digit_count) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & 0x000FFFFFFFFFFFFF;
    int binary_exponent = -1074;  // subnormals: no hidden bit
    if (biased_exponent != 0) {
        mantissa |= std::uint64_t{1} << 52;
        binary_exponent = biased_exponent - 1075;
    }

    DecimalInteger number{};
    number.limbs[0] = static_cast<std::uint32_t>(mantissa % limb_base);
    number.limbs[1] = static_cast<std::uint32_t>(mantissa / limb_base);
    number.count = number.limbs[1] != 0 ? 2 : 1;
    int point_shift = 0;  // the value is number x 10^point_shift
    if (binary_exponent >= 0) {
        for (int rest = binary_exponent; rest > 0; rest -= two_step)
            multiply(number, std::uint32_t{1} << std::min(rest, two_step));
    } else {
        for (int rest = -binary_exponent; rest > 0; rest -= five_step)
            multiply(number, power_of_five(std::min(rest, five_step)));
        point_shift = binary_exponent;
    }

    // Only the leading digit_count + 1 digits decide the result: the last of
    // them alone tells whether the rest is at least half a unit.
    char leading[3 * limb_digits];
    int top = number.count - 1;
    const int top_digits = unsigned_decimal(number.limbs[top], leading);
    int taken = top_digits;
    while (taken <= digit_count && top > 0) {
        nine_decimals(number.limbs[--top], leading + taken);
        taken += limb_digits;
    }

    DecimalSignificand significand{};
    significand.length = std::min(taken, digit_count + 1);
    std::copy(leading, leading + significand.length, significand.digits);
    significand.exponent = top_digits + limb_digits * (number.count - 1) + point_shift;
    round_half_up(significand, digit_count);
    return significand;
}

}  // namespace console
