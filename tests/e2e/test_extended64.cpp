// The harness's own arithmetic with a 64-bit significand, against values
// worked out by hand and, where long double is the x87's extended format,
// against the x87 itself.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "tests/e2e/extended64.h"

#if defined(__SIZEOF_INT128__)

namespace {

using e2e::Extended64;

// Every bit of a value with a 64-bit significand, as two doubles: the
// nearest double, and the rest (at most 11 bits, so exact in a double).
template <class Real>
std::pair<double, double> all_bits(Real value) {
    const double nearest = static_cast<double>(value);
    if (!std::isfinite(nearest)) return {nearest, 0.0};
    return {nearest, static_cast<double>(value - Real(nearest))};
}

TEST(Extended64, RoundsOnceToSixtyFourBitsTiesToEven) {
    const double one = 1.0;
    const double unit = std::ldexp(1.0, -63);  // the last bit of 1 in 64 bits
    struct Case {
        const char* what;
        Extended64 value;
        double nearest;
        double rest;
    };
    const Case cases[] = {
        // 1 + unit/2 lies halfway between 1 and 1 + unit: the even one is 1.
        {"1 + unit/2", Extended64(one) + Extended64(unit / 2), 1.0, 0.0},
        // 1 + 3 unit/2 lies halfway between 1 + unit and 1 + 2 unit.
        {"1 + 3 unit/2", Extended64(one) + Extended64(3 * unit / 2), 1.0, 2 * unit},
        // A bit far below the last one decides a tie: above it rounds up,
        // below it down.
        {"1 + (unit/2 + 2^-100)", Extended64(one) + Extended64(unit / 2 + std::ldexp(1.0, -100)), 1.0, unit},
        {"1 + (unit/2 - 2^-100)", Extended64(one) + Extended64(unit / 2 - std::ldexp(1.0, -100)), 1.0, 0.0},
        // Below 1 the last bit is unit/2, halfway is 1 - unit/4: a little
        // beyond it the value is 1 - unit/2, whose nearest double is 1.
        {"1 - (unit/4 + 2^-100)", Extended64(one) - Extended64(unit / 4 + std::ldexp(1.0, -100)), 1.0, -unit / 2},
        {"1 - (unit/4 - 2^-100)", Extended64(one) - Extended64(unit / 4 - std::ldexp(1.0, -100)), 1.0, 0.0},
        // The same with the small bit 63 places below unit/4, beyond the
        // reach of the larger operand's 128 bits.
        {"1 - (unit/4 + 2^-128)",
         Extended64(one) - (Extended64(unit / 4) + Extended64(std::ldexp(1.0, -128))), 1.0, -unit / 2},
        // 1/3 = 0.0101... in binary: the 64 bits from 2^-2 on end in 0 and
        // the next ones are 1010..., so the last bit rounds up and the value
        // is 1/3 + 2^-65/3; the double 1/3 is 1/3 - 2^-54/3, and what lies
        // between them is (2^-54 + 2^-65)/3 = 683 x 2^-65.
        {"1/3", Extended64(1.0) / Extended64(3.0), 1.0 / 3.0, 683 * std::ldexp(1.0, -65)},
        // (2^32 + 1)^2 = 2^64 + 2^33 + 1: the 1 is half of the last bit (2),
        // and 2^64 + 2^33 is the even neighbour.
        {"(2^32 + 1)^2", Extended64(4294967297.0) * Extended64(4294967297.0), 18446744082299486208.0, 0.0},
        // (2^32 + 1)(2^32 + 3) = 2^64 + 2^34 + 3: halfway between + 2 and + 4,
        // and + 4 is the even one.
        {"(2^32 + 1)(2^32 + 3)", Extended64(4294967297.0) * Extended64(4294967299.0), 18446744090889420800.0, 4.0},
        {"7 - 7", Extended64(7.0) - Extended64(7.0), 0.0, 0.0},
        {"-5 as an integer", Extended64(std::int32_t{-5}), -5.0, 0.0},
        {"-2^31 as an integer", Extended64(std::int32_t{-2147483647 - 1}), -2147483648.0, 0.0},
        // 2^62 + 1 needs 63 bits: more than a double has, not more than here.
        {"2^62 + 1 as an integer", Extended64(std::int64_t{4611686018427387905}), 4611686018427387904.0, 1.0},
        // Past the end of the range of doubles, and the exact specials.
        {"2^1000 x 2^100", Extended64(std::ldexp(1.0, 1000)) * Extended64(std::ldexp(1.0, 100)), INFINITY, 0.0},
        {"1 / 0", Extended64(1.0) / Extended64(0.0), INFINITY, 0.0},
        {"-1 / infinity", Extended64(-1.0) / Extended64(INFINITY), -0.0, 0.0},
    };
    for (const Case& c : cases) {
        const auto [nearest, rest] = all_bits(c.value);
        EXPECT_EQ(nearest, c.nearest) << c.what;
        EXPECT_EQ(std::signbit(nearest), std::signbit(c.nearest)) << c.what;
        EXPECT_EQ(rest, c.rest) << c.what;
    }
}

TEST(Extended64, NaNsComeOutOfInvalidOperations) {
    EXPECT_TRUE(std::isnan(static_cast<double>(Extended64(0.0) / Extended64(0.0))));
    EXPECT_TRUE(std::isnan(static_cast<double>(Extended64(INFINITY) - Extended64(INFINITY))));
    EXPECT_TRUE(std::isnan(static_cast<double>(Extended64(INFINITY) * Extended64(0.0))));
}

// Where long double is the x87's extended format it is the reference: two
// operations in a row on random doubles of random signs and magnitudes,
// every bit of the result compared.
TEST(Extended64, AgreesWithTheX87OnChainsOfOperations) {
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is not the x87's extended format here";
    } else {
        std::mt19937_64 random(20261222);
        std::uniform_int_distribution<int> exponent(-40, 40);
        std::uniform_real_distribution<double> fraction(1.0, 2.0);
        const auto operand = [&] {
            // Some operands are small integers, as the clock's fields are;
            // none is 0, so that every result is finite.
            if (random() % 4 == 0) return static_cast<double>(static_cast<int>(random() % 100) + 1);
            const double magnitude = std::ldexp(fraction(random), exponent(random));
            return random() % 2 ? -magnitude : magnitude;
        };
        const auto apply = [](int operation, auto a, auto b) {
            switch (operation) {
            case 0: return a + b;
            case 1: return a - b;
            case 2: return a * b;
            default: return a / b;
            }
        };
        int disagreements = 0;
        for (int i = 0; i < 200000 && disagreements < 10; ++i) {
            const double a = operand(), b = operand(), c = operand();
            const int first = static_cast<int>(random() % 4), second = static_cast<int>(random() % 4);
            const long double x87 = apply(second, apply(first, static_cast<long double>(a), static_cast<long double>(b)),
                                          static_cast<long double>(c));
            const Extended64 ours = apply(second, apply(first, Extended64(a), Extended64(b)), Extended64(c));
            const auto expected = all_bits(x87);
            const auto got = all_bits(ours);
            if (got != expected) {
                ++disagreements;
                ADD_FAILURE() << std::hexfloat << "(" << a << " op" << first << " " << b << ") op" << second << " "
                              << c << ": x87 " << expected.first << " + " << expected.second << ", here "
                              << got.first << " + " << got.second;
            }
        }
    }
}

}  // namespace

#endif
