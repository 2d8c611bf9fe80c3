// Field editing: the texts of the integer fields Iw.m and the real fields
// Fw.d. The caller places them into their widths.
#include "console/fields.h"

#include <algorithm>
#include <cstring>

#include "console/build_rules.h"
#include "console/decimal.h"

namespace console {

namespace {

// A field shows at most this many significant digits, zeros after them.
constexpr int most_shown_digits = 16;

constexpr std::uint64_t sign_bit = 0x8000000000000000;
constexpr std::uint64_t exponent_bits = 0x7FF0000000000000;
constexpr std::uint64_t fraction_bits = 0x000FFFFFFFFFFFFF;
constexpr std::uint64_t quiet_bit = 0x0008000000000000;
// The coprocessor's default NaN: negative, only the top fraction bit set.
constexpr std::uint64_t indefinite_nan = 0xFFF8000000000000;

// Infinities and NaNs are told apart by their bits alone, so that editing a
// signaling NaN raises no floating-point exception.
const char* non_finite_text(std::uint64_t bits) {
    if ((bits & fraction_bits) == 0) return "1#INF";
    if (bits == indefinite_nan) return "1#IND";
    if ((bits & quiet_bit) != 0) return "1#QNAN";
    return "1#SNAN";
}

int filled_with_points(const char* text, int width, char* out) {
    int length = static_cast<int>(std::strlen(text));
    std::memcpy(out, text, static_cast<std::size_t>(length));
    const int filled = std::min(width, field_text_capacity);
    while (length < filled) out[length++] = '.';
    return length;
}

// The text of 0.D x 10^exponent with `decimals` digits after the point.
int composed(const DecimalSignificand& significand, bool negative, int decimals, char* out) {
    int length = 0;
    if (negative) out[length++] = '-';
    int next = 0;
    const auto next_digit = [&] { return next < significand.length ? significand.digits[next++] : '0'; };
    for (int i = 0; i < significand.exponent; ++i) out[length++] = next_digit();
    // No zero in front of the point, unless the field would show no digit.
    if (significand.exponent <= 0 && decimals == 0) out[length++] = '0';
    out[length++] = '.';
    for (int i = 0; i < decimals; ++i) out[length++] = i < -significand.exponent ? '0' : next_digit();
    return length;
}

}  // namespace

int edit_integer(std::int32_t value, int minimum_digits, char* out) {
    const auto magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char digits[10];
    const int digit_count = unsigned_decimal(magnitude, digits);
    int length = 0;
    if (value < 0) out[length++] = '-';
    for (int i = digit_count; i < minimum_digits; ++i) out[length++] = '0';
    std::memcpy(out + length, digits, static_cast<std::size_t>(digit_count));
    return length + digit_count;
}

int edit_real(const double& value, int width, int decimals, char* out) {
    // Its bytes, not a copy of the double (see fields.h).
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & exponent_bits) == exponent_bits) return filled_with_points(non_finite_text(bits), width, out);

    bool negative = (bits & sign_bit) != 0;
    DecimalSignificand significand{};
    if ((bits & ~sign_bit) == 0) {
        significand.digits[0] = '0';
        significand.length = 1;
        significand.exponent = 0;
        negative = false;
    } else {
        significand = decimal_significand(value, build_rules.significand_digits);
    }

    const int shown_digits = significand.exponent + decimals;
    if (shown_digits < 0) {
        significand.length = 0;
        significand.exponent = -decimals;
        negative = false;
    } else {
        const int kept = std::min(shown_digits, most_shown_digits);
        if (significand.length > kept) round_half_up(significand, kept);
        // Trailing zeros are dropped, so no digit left means nothing shown.
        if (significand.length == 0) negative = false;
    }
    return composed(significand, negative, decimals, out);
}

}  // namespace console
