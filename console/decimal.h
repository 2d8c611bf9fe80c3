// Decimal digits for the console's fields: the digits of an unsigned 32-bit
// number, and the exact decimal significand of a double, rounded half up to
// a given number of significant digits.
#pragma once

#include <cstdint>

namespace console {

// Writes the decimal digits of `value` into `out`, without leading zeros,
// and returns their number. The value 0 has no digits: it writes nothing and
// returns 0.
int unsigned_decimal(std::uint32_t value, char* out);

// Writes `value` (below 10^9) as exactly nine digits, zeros in front.
void nine_decimals(std::uint32_t value, char* out);

// The most significant digits a significand is rounded to.
constexpr int max_significand_digits = 17;

// A value's magnitude as 0.D x 10^exponent: the digit characters of D, the
// first not "0" and the last not "0" (D may be empty after rounding away).
struct DecimalSignificand {
    // One more than the most kept: the digit that decides the rounding.
    char digits[max_significand_digits + 1];
    int length;
    int exponent;
};

// The significand of the finite, nonzero double `value` (its sign is
// ignored), rounded half up from the exact binary value to `digit_count`
// significant digits (1 to max_significand_digits).
DecimalSignificand decimal_significand(double value, int digit_count);

// Keeps the first `keep` digits of `significand` (none are dropped when it
// has no more than `keep`): when the first digit dropped is 5 to 9 the kept
// digits go up by one, a carry out of the first digit giving "1" and one
// more in the exponent (also when none are kept). Trailing zeros are dropped
// afterwards. `keep` is a count from 0 up; a negative count is taken as 0.
void round_half_up(DecimalSignificand& significand, int keep);

}  // namespace console
