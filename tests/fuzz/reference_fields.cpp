/*
 * Works out the expected text of integer and real fields, right-justified in their width. A real
 * value is expanded into its exact decimal digits, rounded to the significant digits asked for,
 * rounded again to the decimals shown, and then laid out around the point. Infinities and NaNs are
 * told apart by their bits and skip that path.
 */
#include "tests/fuzz/reference_fields.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace reference {

namespace {

std::string in_width(const std::string& text, int width) {
    const auto w = static_cast<std::size_t>(width);
    // A text that does not fit loses all its characters: 1234 in width 3 becomes ***.
    if (text.size() > w) return std::string(w, '*');
    return std::string(w - text.size(), ' ') + text;
}

// The magnitude of a finite nonzero double as 0.D x 10^exponent, D every
// digit of its exact value. Every double's exact expansion has fewer than
// 800 significant digits, so the library's expansion to 800 is exact.
struct Digits {
    std::string digits;
    int exponent;
};

Digits exact_digits(double magnitude) {
    static char text[900];
    std::snprintf(text, sizeof text, "%.800e", magnitude);
    // d.ddd...e±x
    std::string mantissa(text, std::strchr(text, 'e'));
    // The point moves in front of the first digit, so the exponent grows by one: 2.5e+00 has
    // exponent 1.
    Digits exact{mantissa.substr(0, 1) + mantissa.substr(2), std::atoi(std::strchr(text, 'e') + 1) + 1};
    return exact;
}

void drop_trailing_zeros(Digits& number) {
    while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
}

// Keeps the first `keep` digits, half up on the first digit dropped.
void round_half_up(Digits& number, std::size_t keep) {
    if (number.digits.size() <= keep) return;
    const bool up = number.digits[keep] >= '5';
    number.digits.resize(keep);
    if (up) {
        std::size_t i = keep;
        // The carry turns nines into zeros on its way left. If it runs off the front, a new 1
        // raises the exponent: 9.996 kept to 3 digits goes from 999 to 1000 with exponent 2, which
        // is 10.0.
        for (; i > 0; --i) {
            if (number.digits[i - 1] != '9') break;
            number.digits[i - 1] = '0';
        }
        if (i == 0) {
            number.digits.insert(number.digits.begin(), '1');
            ++number.exponent;
        } else {
            ++number.digits[i - 1];
        }
    }
    drop_trailing_zeros(number);
}

std::string non_finite(std::uint64_t bits) {
    const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
    if (fraction == 0) return "1#INF";
    if (bits == 0xFFF8000000000000ull) return "1#IND";
    if ((fraction >> 51) == 1) return "1#QNAN";
    return "1#SNAN";
}

}  // namespace

std::string integer_field(std::int32_t value, int width, int minimum_digits) {
    char text[32];
    // With a minimum of 0 digits the value 0 prints nothing, which leaves the field blank.
    std::snprintf(text, sizeof text, "%.*d", minimum_digits, static_cast<int>(value));
    return in_width(text, width);
}

std::string real_field(double value, int width, int decimals, int significand_digits) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (std::isnan(value) || std::isinf(value)) {
        std::string text = non_finite(bits);
        text.resize(static_cast<std::size_t>(width), '.');
        return text;
    }
    bool negative = std::signbit(value);
    Digits number{"0", 0};
    if (value == 0) {
        negative = false;
    } else {
        number = exact_digits(std::fabs(value));
        round_half_up(number, static_cast<std::size_t>(significand_digits));
        drop_trailing_zeros(number);
    }
    // The number of digits down to the last decimal. For 0.005 with 2 decimals it is -2 + 2 = 0:
    // no digit is kept, but the dropped 5 rounds up to a 1 with exponent -1, shown as .01.
    const int shown = number.exponent + decimals;
    if (shown < 0) {
        // The value is below a tenth of the last place and cannot round up, so only zeros appear,
        // without a sign.
        number = {"", -decimals};
        negative = false;
    } else {
        round_half_up(number, static_cast<std::size_t>(std::min(shown, 16)));
        if (number.digits.empty()) negative = false;
    }
    std::string text = negative ? "-" : "";
    std::size_t next = 0;
    const auto digit = [&] { return next < number.digits.size() ? number.digits[next++] : '0'; };
    for (int i = 0; i < number.exponent; ++i) text += digit();
    if (number.exponent <= 0 && decimals == 0) text += '0';
    text += '.';
    for (int i = 0; i < decimals; ++i) text += i < -number.exponent ? '0' : digit();
    return in_width(text, width);
}

}  // namespace reference
