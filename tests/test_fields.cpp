// Field editing: integer and real fields as they stand in their widths, and
// the exact decimal significand that real fields are rounded from.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "bmarks/switch.h"
#include "console/decimal.h"
#include "console/fields.h"

namespace {

// A field's text placed into its width: right-justified behind blanks, or
// the width in asterisks when the text is longer.
std::string in_width(const std::string& text, int width) {
    const int length = static_cast<int>(text.size());
    if (length > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width - length), ' ') + text;
}

std::string integer_text(std::int32_t value, int minimum_digits) {
    char out[console::field_text_capacity];
    return std::string(out, static_cast<std::size_t>(console::edit_integer(value, minimum_digits, out)));
}

std::string real_text(double value, int width, int decimals) {
    char out[console::field_text_capacity];
    return std::string(out, static_cast<std::size_t>(console::edit_real(value, width, decimals, out)));
}

double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// The expectation of the build under test.
const char* per_build(const char* dmorv32_text, const char* dmorv_text) {
    return checked_build ? dmorv_text : dmorv32_text;
}

struct IntegerCase {
    std::int32_t value;
    int width;
    int minimum_digits;
    std::string shown;
};

TEST(IntegerField, ShowsEveryValueInItsWidth) {
    const IntegerCase cases[] = {
        {1, 3, 2, " 01"},
        {2, 3, 2, " 02"},
        {0, 3, 2, " 00"},
        {100, 3, 2, "100"},
        {1000, 3, 2, "***"},
        {-1, 3, 2, "-01"},
        {-10, 3, 2, "-10"},
        {-100, 3, 2, "***"},
        {0, 3, 0, "   "},  // the value 0 has no digits of its own
        {0, 10, 1, "         0"},
        {5, 10, 1, "         5"},
        {2147483647, 10, 1, "2147483647"},
        {-999999999, 10, 1, "-999999999"},
        {-1000000000, 10, 1, "**********"},
        {std::numeric_limits<std::int32_t>::min(), 10, 1, "**********"},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(in_width(integer_text(c.value, c.minimum_digits), c.width), c.shown)
            << "I" << c.width << "." << c.minimum_digits << " of " << c.value;
    }
}

TEST(IntegerField, MostNegativeValueHasElevenCharacters) {
    EXPECT_EQ(integer_text(std::numeric_limits<std::int32_t>::min(), 1), "-2147483648");
    EXPECT_EQ(integer_text(-7, 4), "-0007");
}

struct RealCase {
    double value;
    int width;
    int decimals;
    std::string shown;
};

void expect_real_fields(const RealCase* begin, const RealCase* end) {
    for (const RealCase* c = begin; c != end; ++c) {
        EXPECT_EQ(in_width(real_text(c->value, c->width, c->decimals), c->width), c->shown)
            << "F" << c->width << "." << c->decimals << " of " << std::hexfloat << c->value;
    }
}

TEST(RealField, ShowsTheProgramsValuesInF12_2) {
    const RealCase cases[] = {
        {0.0, 12, 2, "         .00"},
        {-0.0, 12, 2, "         .00"},
        {0.5, 12, 2, "         .50"},
        {-0.5, 12, 2, "        -.50"},
        {0.004, 12, 2, "         .00"},
        {-0.004, 12, 2, "         .00"},
        {0.005, 12, 2, "         .01"},
        {-0.006, 12, 2, "        -.01"},
        {0.125, 12, 2, "         .13"},
        {2.75, 12, 2, "        2.75"},
        {1818.1818181818182, 12, 2, "     1818.18"},
        {-3.31, 12, 2, "       -3.31"},
        {99.995, 12, 2, "      100.00"},
        {999999999.99, 12, 2, "999999999.99"},
        {999999999.995, 12, 2, "************"},
        {1.0E9, 12, 2, "************"},
        {-99999999.99, 12, 2, "-99999999.99"},
        {-99999999.995, 12, 2, "************"},
        {1.115, 12, 2, "        1.12"},
        {2.675, 12, 2, per_build("        2.67", "        2.68")},
        {1.005, 12, 2, per_build("        1.00", "        1.01")},
        {DBL_TRUE_MIN, 12, 2, "         .00"},
        {-DBL_TRUE_MIN, 12, 2, "         .00"},
        {DBL_MAX, 12, 2, "************"},
    };
    expect_real_fields(std::begin(cases), std::end(cases));
}

// A value that is not finite, given by its bit pattern. The pattern is
// copied into the argument as it stands: a signalling NaN that went through
// an x87 register (returned from a function, say) would arrive quiet.
struct NonFiniteCase {
    std::uint64_t bits;
    int width;
    int decimals;
    std::string shown;
};

std::string real_text_of_bits(std::uint64_t bits, int width, int decimals) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    char out[console::field_text_capacity];
    return std::string(out, static_cast<std::size_t>(console::edit_real(value, width, decimals, out)));
}

TEST(RealField, InfinitiesAndNaNsHaveTextsOfTheirOwn) {
    const NonFiniteCase cases[] = {
        {0x7FF0000000000000, 12, 2, "1#INF......."},
        {0xFFF0000000000000, 12, 2, "1#INF......."},
        {0xFFF8000000000000, 12, 2, "1#IND......."},
        {0x7FF8000000000000, 12, 2, "1#QNAN......"},
        {0xFFF8000000000001, 12, 2, "1#QNAN......"},
        {0x7FFFFFFFFFFFFFFF, 12, 2, "1#QNAN......"},
        {0x7FF0000000000001, 12, 2, "1#SNAN......"},
        {0xFFF4000000000000, 12, 2, "1#SNAN......"},
        {0x7FF0000000000000, 5, 2, "1#INF"},
        {0x7FF0000000000000, 4, 2, "****"},
    };
    for (const NonFiniteCase& c : cases) {
        EXPECT_EQ(in_width(real_text_of_bits(c.bits, c.width, c.decimals), c.width), c.shown)
            << "F" << c.width << "." << c.decimals << " of the bits " << std::hex << c.bits;
    }
}

TEST(RealField, OtherWidthsAndDecimals) {
    const RealCase cases[] = {
        {0.0, 5, 0, "   0."},    // no digit shown: a lone zero before the point
        {0.3, 5, 0, "   0."},
        {-0.3, 5, 0, "   0."},
        {0.5, 5, 0, "   1."},
        {2.5, 5, 0, "   3."},
        {-2.5, 5, 0, "  -3."},
        {0.00005, 8, 4, "   .0001"},
        {0.05, 8, 4, "   .0500"},
        {1.0E22, 30, 2, "    10000000000000000000000.00"},
        // At most 16 digits are shown, in either build.
        {123456789012345678.0, 30, 2, "         123456789012345700.00"},
        {0.1, 25, 20, "    .10000000000000000000"},
    };
    expect_real_fields(std::begin(cases), std::end(cases));
}

TEST(RealField, LargestValueFillsItsIntegerPart) {
    const std::string expected = "1797693134862316" + std::string(293, '0') + ".00";
    EXPECT_EQ(real_text(DBL_MAX, 12, 2), expected);
    EXPECT_EQ(real_text(-DBL_MAX, 12, 2), "-" + expected);
}

struct SignificandCase {
    double value;
    int digit_count;
    std::string digits;
    int exponent;
};

std::string digits_of(const console::DecimalSignificand& significand) {
    return std::string(significand.digits, static_cast<std::size_t>(significand.length));
}

TEST(DecimalSignificand, IsRoundedHalfUpFromTheExactValue) {
    const SignificandCase cases[] = {
        {0.1, 17, "10000000000000001", 0},
        {0.1, 16, "1", 0},
        {-0.1, 17, "10000000000000001", 0},
        {123.0, 17, "123", 3},
        {0.125, 1, "1", 0},
        {0.125, 2, "13", 0},  // an exact tie goes up
        // 1000000000000000.25 is exact: a tie at the 18th digit.
        {1000000000000000.25, 17, "10000000000000003", 16},
        {1000000000000000.25, 16, "1", 16},
        // 1000000000000000.5: a tie at the 17th digit.
        {1000000000000000.5, 17, "10000000000000005", 16},
        {1000000000000000.5, 16, "1000000000000001", 16},
        {2.675, 17, "26749999999999998", 1},
        {2.675, 16, "2675", 1},
        {1.005, 17, "10049999999999999", 1},
        {1.005, 16, "1005", 1},
        {99.995, 17, "99995000000000005", 2},
        {9007199254740992.0, 17, "9007199254740992", 16},
        // Carries out of the first digit.
        {1.0E24, 17, "99999999999999998", 24},
        {1.0E24, 16, "1", 25},
        {1.0E-14, 17, "1", -13},
        {std::nextafter(1.0, 0.0), 17, "99999999999999989", 0},
        {std::nextafter(1.0, 0.0), 16, "9999999999999999", 0},
        // The ends of the range.
        {DBL_TRUE_MIN, 17, "49406564584124654", -323},
        {DBL_TRUE_MIN, 16, "4940656458412465", -323},
        {from_bits(0x000FFFFFFFFFFFFF), 17, "22250738585072009", -307},
        {DBL_MIN, 17, "22250738585072014", -307},
        {DBL_MIN, 16, "2225073858507201", -307},
        {from_bits(0x001FFFFFFFFFFFFF), 17, "44501477170144023", -307},
        {DBL_MAX, 17, "17976931348623157", 309},
        {DBL_MAX, 16, "1797693134862316", 309},
    };
    for (const SignificandCase& c : cases) {
        const console::DecimalSignificand significand = console::decimal_significand(c.value, c.digit_count);
        EXPECT_EQ(digits_of(significand), c.digits) << std::hexfloat << c.value << " to " << c.digit_count;
        EXPECT_EQ(significand.exponent, c.exponent) << std::hexfloat << c.value << " to " << c.digit_count;
    }
}

// An independent reference: with more digits than any double's exact
// expansion has (at most 767), the C library prints the exact value, so no
// rounding of its own comes in; the half-up rounding is then done on text.
console::DecimalSignificand reference_significand(double value, int digit_count) {
    char text[900];
    std::snprintf(text, sizeof text, "%.800e", std::fabs(value));
    std::string digits = std::string(1, text[0]) + std::string(text + 2, 800);
    const char* exponent_text = std::strchr(text, 'e');
    int exponent = std::atoi(exponent_text + 1) + 1;
    const bool up = digits[static_cast<std::size_t>(digit_count)] >= '5';
    digits.resize(static_cast<std::size_t>(digit_count));
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits[0] = '1';  // the zeros after it are dropped below
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    console::DecimalSignificand reference{};
    digits.copy(reference.digits, digits.size());
    reference.length = static_cast<int>(digits.size());
    reference.exponent = exponent;
    return reference;
}

TEST(DecimalSignificand, AgreesWithTheExactExpansionOverTheWholeRange) {
    std::mt19937_64 random(20240611);
    auto check = [](std::uint64_t bits) {
        const double value = from_bits(bits);
        if (value == 0.0 || !std::isfinite(value)) return;
        for (const int digit_count : {16, 17}) {
            const console::DecimalSignificand expected = reference_significand(value, digit_count);
            const console::DecimalSignificand got = console::decimal_significand(value, digit_count);
            ASSERT_EQ(digits_of(got), digits_of(expected)) << std::hex << bits << " to " << std::dec << digit_count;
            ASSERT_EQ(got.exponent, expected.exponent) << std::hex << bits << " to " << std::dec << digit_count;
        }
    };
    // Every binary exponent, with the smallest, the largest and random
    // fractions; then random doubles of either sign.
    for (std::uint64_t exponent = 0; exponent < 0x7FF; ++exponent) {
        const std::uint64_t fractions[] = {0, 1, 0x000FFFFFFFFFFFFF, random() & 0x000FFFFFFFFFFFFF};
        for (const std::uint64_t fraction : fractions) check(exponent << 52 | fraction);
    }
    for (int i = 0; i < 20000; ++i) {
        check(random());
    }
    // Subnormals whose integer part, the bare fraction, fills one limb of
    // nine digits or spills just over into a second.
    for (const std::uint64_t fraction : {999999999u, 1000000000u, 1000000001u, 1999999999u, 2000000000u}) {
        check(fraction);
    }
}

TEST(DecimalSignificand, RoundingKeepsDigitsAndCarriesHalfUp) {
    struct Case {
        const char* digits;
        int keep;
        const char* kept;
        int exponent;  // from 5
    };
    const Case cases[] = {
        {"12345", 3, "123", 5},
        {"12355", 3, "124", 5},
        {"12350", 3, "124", 5},   // a tie goes up
        {"19996", 4, "2", 5},     // 2000, its zeros dropped
        {"99951", 3, "1", 6},     // 1000: a carry out of the first digit
        {"5", 0, "1", 6},         // none kept, and still a carry
        {"4", 0, "", 5},
        {"5", -1, "1", 6},        // a negative count is taken as 0
        {"4999", -3, "", 5},
        {"120", 5, "12", 5},      // nothing dropped but the trailing zero
        {"123", 3, "123", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.digits) + " keeping " + std::to_string(c.keep));
        // Nines after the digits: what lies beyond the length is not a digit.
        console::DecimalSignificand significand{};
        std::fill(std::begin(significand.digits), std::end(significand.digits), '9');
        const std::string digits = c.digits;
        digits.copy(significand.digits, digits.size());
        significand.length = static_cast<int>(digits.size());
        significand.exponent = 5;
        console::round_half_up(significand, c.keep);
        EXPECT_EQ(digits_of(significand), c.kept);
        EXPECT_EQ(significand.exponent, c.exponent);
    }
}

TEST(UnsignedDecimal, WritesDigitsWithoutAndWithLeadingZeros) {
    char out[10];
    const std::pair<std::uint32_t, std::string> unpadded[] = {
        {0, ""}, {7, "7"}, {10, "10"}, {999999999, "999999999"}, {4294967295u, "4294967295"}};
    for (const auto& [value, digits] : unpadded) {
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(console::unsigned_decimal(value, out))), digits);
    }
    console::nine_decimals(42, out);
    EXPECT_EQ(std::string(out, 9), "000000042");
    console::nine_decimals(0, out);
    EXPECT_EQ(std::string(out, 9), "000000000");
}

}  // namespace
