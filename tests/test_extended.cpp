// Arithmetic with a 64-bit significand: values worked out by hand, and on
// x86 every operation compared bit for bit with the x87's extended format,
// for edge operands and many random ones, alone and in chains.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bmarks/compiler.h"
#include "bmarks/extended.h"

#if COMPILER_HAS_UNSIGNED128

namespace {

using bmarks::Extended;
using Kind = Extended::Kind;

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
constexpr bool x87_here = true;
#else
// Where long double has another format the comparisons still compile, and the fixture skips them
// at run time.
constexpr bool x87_here = false;
#endif

// What the tests compare. A finite value is significand / 2^63 x 2^exponent with the top bit set:
// 3 is 1.5 x 2^1, so its exponent is 1 and its two top bits are ones.
struct Fields {
    Kind kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// Only the fields that mean something for the kind are compared. The sign counts for zeros and
// infinities too, so -0 is not +0, while their exponent and significand are ignored.
bool operator==(const Fields& a, const Fields& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == Kind::nan) return true;  // the payload is not compared
    if (a.negative != b.negative) return false;
    if (a.kind != Kind::finite) return true;
    return a.exponent == b.exponent && a.significand == b.significand;
}

// GoogleTest prints Fields with this when a comparison fails. The stream is set back to decimal
// because std::hex would stay in force.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
    return out << "{kind " << static_cast<int>(f.kind) << (f.negative ? ", -" : ", +") << ", 2^" << f.exponent
               << ", 0x" << std::hex << f.significand << std::dec << "}";
}

Fields fields(const Extended& value) { return {value.kind, value.negative, value.exponent, value.significand}; }

// The x87 extended format: 64-bit significand with an explicit top bit,
// then the sign and a 15-bit exponent biased by 16383.
Fields fields(long double value) {
    // A long double takes more bytes than the ten that hold its value; the rest is padding and is
    // not looked at.
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t significand;
    std::memcpy(&significand, bytes, 8);
    // The x86 stores the low byte first, so byte 9 holds the sign and the upper exponent bits.
    const unsigned top = bytes[8] | (bytes[9] << 8);
    const bool negative = (top & 0x8000) != 0;
    const int biased = static_cast<int>(top & 0x7FFF);
    // The special kinds are sorted out before the exponent is used, since their biased exponents,
    // all ones or zero, are no powers of two.
    if (std::isnan(value)) return {Kind::nan, negative, 0, 0};
    if (std::isinf(value)) return {Kind::infinity, negative, 0, 0};
    if (value == 0) return {Kind::zero, negative, 0, 0};
    // 1.0 is stored with the biased exponent 16383 and so gets exponent 0.
    return {Kind::finite, negative, biased - 16383, significand};
}

// Comparing bits tells -0.0 from 0.0, which == does not.
std::uint64_t bits_of(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The significand of every power of two.
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

Extended x(double value) { return bmarks::to_extended(value); }

// --- values worked out by hand ----------------------------------------------------

TEST(Extended, ConversionsAreExact) {
    struct Case {
        double value;
        Fields expected;
    };
    // Subnormal doubles come out normalised, because the extended exponent reaches far lower: 3 x
    // 2^-1074 is 1.5 x 2^-1073. The 53 ones of DBL_MAX fill the top of the significand and leave
    // 64 - 53 = 11 zeros.
    const Case cases[] = {
        {1.0, {Kind::finite, false, 0, top_bit}},
        {-3.0, {Kind::finite, true, 1, top_bit | (top_bit >> 1)}},
        {0.75, {Kind::finite, false, -1, top_bit | (top_bit >> 1)}},
        {0.0, {Kind::zero, false, 0, 0}},
        {-0.0, {Kind::zero, true, 0, 0}},
        {std::ldexp(1.0, -1074), {Kind::finite, false, -1074, top_bit}},
        {std::ldexp(3.0, -1074), {Kind::finite, false, -1073, top_bit | (top_bit >> 1)}},
        {DBL_MAX, {Kind::finite, false, 1023, ~std::uint64_t{0} << 11}},
        {-INFINITY, {Kind::infinity, true, 0, 0}},
        {NAN, {Kind::nan, false, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fields(bmarks::to_extended(c.value)), c.expected);
        const double back = bmarks::to_double(bmarks::to_extended(c.value));
        // A NaN may come back with another payload, so it is asked only to be a NaN.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(back));
        } else {
            EXPECT_EQ(bits_of(back), bits_of(c.value));
        }
    }
    // The magnitude 2^31 does not fit an int32_t, so a conversion that negated the value in that
    // type would overflow.
    EXPECT_EQ(fields(bmarks::to_extended(std::int32_t{INT32_MIN})), (Fields{Kind::finite, true, 31, top_bit}));
    EXPECT_EQ(fields(bmarks::to_extended(std::int32_t{INT32_MAX})),
              (Fields{Kind::finite, false, 30, ~std::uint64_t{0} << 33}));
    EXPECT_EQ(fields(bmarks::to_extended(std::int32_t{0})), (Fields{Kind::zero, false, 0, 0}));
    // 100 is 1100100b, seven bits: the exponent is 6 and the shift to the top is 64 - 7 = 57.
    EXPECT_EQ(fields(bmarks::to_extended(std::int32_t{100})), (Fields{Kind::finite, false, 6, std::uint64_t{100} << 57}));
}

TEST(Extended, EachOperationRoundsOnceToNearestEven) {
    const double tiny = std::ldexp(1.0, -64);  // half a unit in the last place of 1
    struct Case {
        const char* name;
        Extended result;
        Fields expected;
    };
    // In the carry case, 1 - 2^-65 lies halfway between 1 and 1 - 2^-64, whose 64 bits are all
    // ones. The even neighbour is 1, so the rounding carries out of the top: the significand falls
    // back to its top bit and the exponent rises from -1 to 0. Adding 2^-64 is then a tie again
    // and leaves 1.
    const Case cases[] = {
        // 1 + 2^-64 lies halfway between 1 and 1 + 2^-63: to the even one.
        {"a tie rounds down to even", x(1.0) + x(tiny), {Kind::finite, false, 0, top_bit}},
        // (1 + 2^-63) + 2^-64: halfway again, now up to the even neighbour.
        {"a tie rounds up to even", (x(1.0) + x(2 * tiny)) + x(tiny), {Kind::finite, false, 0, top_bit | 2}},
        {"just above a tie", x(1.0) + x(tiny * (1 + 0x1p-52)), {Kind::finite, false, 0, top_bit | 1}},
        {"far below the last place", x(1.0) - x(0x1p-200), {Kind::finite, false, 0, top_bit}},
        // 1 - 2^-65 would be a tie under 1; a little more below it goes down.
        {"just below a tie under 1", x(1.0) - x(0x1p-65 * (1 + 0x1p-52)), {Kind::finite, false, -1, ~std::uint64_t{0}}},
        {"the carry of a rounding", x(1.0) - x(tiny / 2) + x(tiny), {Kind::finite, false, 0, top_bit}},
        {"exact cancellation is +0", x(5.0) - x(5.0), {Kind::zero, false, 0, 0}},
        {"-0 + -0", x(-0.0) + x(-0.0), {Kind::zero, true, 0, 0}},
        // 1/3 = 0.010101...b: 64 bits 1010...10, the rest 1010... > half.
        {"one third", x(1.0) / x(3.0), {Kind::finite, false, -2, 0xAAAAAAAAAAAAAAABu}},
        {"two thirds, negative", x(-2.0) / x(3.0), {Kind::finite, true, -1, 0xAAAAAAAAAAAAAAABu}},
        // (2^32 + 1)^2 = 2^64 + 2^33 + 1, and the last place is 2^1: a tie.
        {"a product's tie", x(4294967297.0) * x(4294967297.0), {Kind::finite, false, 64, top_bit | std::uint64_t{1} << 32}},
        // (2^33 + 1)(2^32 + 3) = 2^65 + 3 x 2^33 + 2^32 + 3, and the last
        // place is 2^2: the 3 is above half of it.
        {"a product rounded up", x(8589934593.0) * x(4294967299.0),
         {Kind::finite, false, 65, 0x80000001C0000001u}},
        {"a subnormal operand", x(0x1p-1074) * x(0x1p1000), {Kind::finite, false, -74, top_bit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fields(c.result), c.expected);
    }
}

TEST(Extended, RoundingToDoubleIsToNearestEvenOfTheExtendedValue) {
    struct Case {
        const char* name;
        Extended value;
        double expected;
    };
    // Twice DBL_MAX is an ordinary extended value and becomes infinite only as a double. Below
    // 2^-1022 the last place stays at 2^-1074: half of it is a tie with zero, one and a half a tie
    // between one and two places, which goes to two. In the last case three quarters of a place
    // round the largest subnormal up to 2^-1022.
    const Case cases[] = {
        {"halfway above 1: down to even", x(1.0) + x(0x1p-53), 1.0},
        {"halfway above 1 + 2^-52: up to even", x(1.0 + 0x1p-52) + x(0x1p-53), 1.0 + 0x1p-51},
        // Rounded twice: 1 + 2^-53 + 2^-65 is 1 + 2^-53 in 64 bits, which
        // is a tie for the double, so it goes down to 1.
        {"twice rounded", (x(1.0) + x(0x1p-53)) + x(0x1p-65), 1.0},
        {"above the double range", x(DBL_MAX) + x(DBL_MAX), INFINITY},
        {"below the normal range", x(0x1p-1022) * x(0.5), 0x1p-1023},
        {"a subnormal tie to even", x(0x1p-1074) * x(0.5), 0.0},
        {"a subnormal tie up to even", x(0x1p-1074) * x(1.5), 0x1p-1073},
        {"up into the normal range", x(0x1p-1022 - 0x1p-1074) + x(0x1p-1074) * x(0.75), 0x1p-1022},
    };
    // The table above is already computed, so the flags read after the loop come from to_double
    // alone.
    std::feclearexcept(FE_ALL_EXCEPT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bits_of(bmarks::to_double(c.value)), bits_of(c.expected));
    }
    // Raised by the case above the double range. The flag is sticky, so one look after the loop is
    // enough.
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Invalid operations and division by zero give the IEEE results and raise
// their exceptions, as the x87 does.
TEST(Extended, ExceptionsAreRaisedWithTheirResults) {
    struct Case {
        const char* name;
        // A function and not a result: the operation has to run after the flags are cleared, not
        // while the table is built.
        Extended (*operation)();
        Fields expected;
        int raised;
    };
    const Case cases[] = {
        {"1 / 0", [] { return x(1.0) / x(0.0); }, {Kind::infinity, false, 0, 0}, FE_DIVBYZERO},
        {"-1 / 0", [] { return x(-1.0) / x(0.0); }, {Kind::infinity, true, 0, 0}, FE_DIVBYZERO},
        {"1 / -0", [] { return x(1.0) / x(-0.0); }, {Kind::infinity, true, 0, 0}, FE_DIVBYZERO},
        {"0 / 0", [] { return x(0.0) / x(0.0); }, {Kind::nan, false, 0, 0}, FE_INVALID},
        {"inf - inf", [] { return x(INFINITY) - x(INFINITY); }, {Kind::nan, false, 0, 0}, FE_INVALID},
        {"inf + -inf", [] { return x(INFINITY) + x(-INFINITY); }, {Kind::nan, false, 0, 0}, FE_INVALID},
        {"inf x 0", [] { return x(INFINITY) * x(0.0); }, {Kind::nan, false, 0, 0}, FE_INVALID},
        {"0 x -inf", [] { return x(0.0) * x(-INFINITY); }, {Kind::nan, false, 0, 0}, FE_INVALID},
        {"inf / inf", [] { return x(INFINITY) / x(-INFINITY); }, {Kind::nan, false, 0, 0}, FE_INVALID},
        {"inf + inf", [] { return x(INFINITY) + x(INFINITY); }, {Kind::infinity, false, 0, 0}, 0},
        {"1 - inf", [] { return x(1.0) - x(INFINITY); }, {Kind::infinity, true, 0, 0}, 0},
        {"-2 x inf", [] { return x(-2.0) * x(INFINITY); }, {Kind::infinity, true, 0, 0}, 0},
        {"1 / inf", [] { return x(1.0) / x(-INFINITY); }, {Kind::zero, true, 0, 0}, 0},
        {"inf / 0", [] { return x(INFINITY) / x(0.0); }, {Kind::infinity, false, 0, 0}, 0},
        {"0 / -5", [] { return x(0.0) / x(-5.0); }, {Kind::zero, true, 0, 0}, 0},
        {"NaN + 1", [] { return x(NAN) + x(1.0); }, {Kind::nan, false, 0, 0}, 0},
        {"1 x NaN", [] { return x(1.0) * x(NAN); }, {Kind::nan, false, 0, 0}, 0},
        {"NaN / 0", [] { return x(NAN) / x(0.0); }, {Kind::nan, false, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags stay set until they are cleared, so without this a case would inherit those of
        // the one before.
        std::feclearexcept(FE_ALL_EXCEPT);
        const Extended result = c.operation();
        // The whole set is compared, so an exception too many fails as well as a missing one. A
        // quiet NaN operand passes through without raising invalid, and infinity / 0 is an exact
        // infinity, not a division by zero. Inexact and underflow are not looked at.
        EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), c.raised);
        EXPECT_EQ(fields(result), c.expected);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

// --- against the x87 ------------------------------------------------------------

// The x87 at 64-bit precision, rounding to nearest: what Linux gives a
// process on x86, checked rather than assumed.
bool x87_at_extended_precision() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned short control = 0;
    // Stores the control word of the x87, which holds its precision and its rounding mode.
    __asm__ volatile("fnstcw %0" : "=m"(control));
    // Bits 8 and 9 are the precision, both set for 64 bits, and bits 10 and 11 the rounding, both
    // clear for nearest. One mask tests the two together.
    return (control & 0x0F00) == 0x0300;
#else
    return false;
#endif
}

class AgainstTheX87 : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the body of the test from running, as does the failed
        // assertion below.
        if (!x87_here) GTEST_SKIP() << "no x87 extended format here";
        // With the x87 set to 53 bits every comparison would fail for a reason that has nothing to
        // do with Extended.
        ASSERT_TRUE(x87_at_extended_precision()) << "the x87 does not run at 64-bit precision";
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    // The flags belong to the thread and would otherwise be carried into the next test.
    void TearDown() override { std::feclearexcept(FE_ALL_EXCEPT); }
};

enum class Operation { add, subtract, multiply, divide };
// Operands::operation() picks from this array by index modulo 4, so its length and that number
// have to change together.
constexpr Operation operations[] = {Operation::add, Operation::subtract, Operation::multiply, Operation::divide};

Extended apply(Operation operation, const Extended& a, const Extended& b) {
    switch (operation) {
    case Operation::add: return a + b;
    case Operation::subtract: return a - b;
    case Operation::multiply: return a * b;
    case Operation::divide: return a / b;
    }
    // Reached only by a value outside the enumeration.
    return a;
}

// Through volatile operands, so that the compiler cannot fold the operation.
long double apply(Operation operation, long double a, long double b) {
    volatile long double left = a;
    volatile long double right = b;
    switch (operation) {
    case Operation::add: return left + right;
    case Operation::subtract: return left - right;
    case Operation::multiply: return left * right;
    case Operation::divide: return left / right;
    }
    return a;
}

const char* name_of(Operation operation) {
    switch (operation) {
    case Operation::add: return "+";
    case Operation::subtract: return "-";
    case Operation::multiply: return "x";
    case Operation::divide: return "/";
    }
    return "?";
}

// Doubles of every kind the driver could meet and the edges of the format.
std::vector<double> edge_operands() {
    // Both zeros, the ends of the subnormal and normal ranges, and the steps where ties arise:
    // 2^-53 is half a place of 1 as a double, 2^-64 as an extended value. There is no NaN among
    // them, but the infinities produce some, as in infinity - infinity.
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 2.0, 3.0, 0.1, 0.01, 100.0, 60.0, 3600.0, 86400.0,
                                  86399.99, 10.0, 1.0 + 0x1p-52, 1.0 - 0x1p-53, 0x1p-1074, -0x1p-1074,
                                  0x1p-1022, 0x1p-1022 - 0x1p-1074, DBL_MAX, -DBL_MAX, 0x1p-64, 0x1p-65,
                                  0x1p-53, 1.0 / 3.0, 2147483647.0, -2147483648.0, INFINITY, -INFINITY};
    return values;
}

// Random doubles: random bit patterns over the whole finite range, and
// neighbours of a value a random number of binary places below it, so that
// sums and differences reach every alignment and cancellation.
class Operands {
public:
    // The seed is fixed in each test, and the standard prescribes the generator's sequence, so a
    // failure can be repeated.
    explicit Operands(std::uint64_t seed) : random_(seed) {}
    double any() {
        for (;;) {
            const std::uint64_t bits = random_();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            // An exponent field of all ones means infinity or NaN. That is one pattern in 2048, so
            // the loop rarely goes round twice.
            if (std::isfinite(value)) return value;
        }
    }
    double near(double value) {
        // From -4 to 135, so the result may be somewhat larger than `value`, overlap its 64 bits
        // or lie wholly below them.
        const int places = static_cast<int>(random_() % 140) - 4;
        // The shift leaves 52 random bits; scaled by 2^-52 and added to 1 they give a significand
        // from 1 up to, not including, 2, without rounding.
        const double significand = 1.0 + static_cast<double>(random_() >> 12) * 0x1p-52;
        const double sign = (random_() & 1) != 0 ? -1.0 : 1.0;
        int exponent = 0;
        // frexp takes the significand from one half to one, so 1.0 has exponent 1 here and one
        // place below it means 2^0.
        std::frexp(value, &exponent);
        // Unlike any(), this can leave the finite range: near DBL_MAX it may give an infinity, and
        // near the bottom a subnormal or zero.
        return sign * std::ldexp(significand, exponent - places);
    }
    double any_or_near(double value) { return (random_() & 1) != 0 ? any() : near(value); }
    Operation operation() { return operations[random_() % 4]; }

private:
    std::mt19937_64 random_;
};

// Inexact and underflow are left out, so the two sides may differ in those without failing.
constexpr int unmasked = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// One operation both ways: the same extended value, the same double when
// rounded, and the same unmasked exceptions raised.
void expect_same(Operation operation, long double a, const Extended& a_soft, long double b, const Extended& b_soft,
                 long double* result = nullptr, Extended* result_soft = nullptr) {
    // Begins with clean flags, since the operation before this one may have left some set.
    std::feclearexcept(FE_ALL_EXCEPT);
    const long double hardware = apply(operation, a, b);
    // Stored through a volatile so that the rounding happens before the flags
    // are read.
    volatile double rounded_hardware = static_cast<double>(hardware);
    const double hardware_double = rounded_hardware;
    // Read after the rounding to double, so an overflow that happens only there is included.
    const int hardware_raised = std::fetestexcept(unmasked);
    // Cleared again, so that what the x87 raised is not taken for the work of the software.
    std::feclearexcept(FE_ALL_EXCEPT);
    const Extended soft = apply(operation, a_soft, b_soft);
    // Rounded before the flags are read, as on the hardware side, so both sets cover the same two
    // steps.
    const double soft_double = bmarks::to_double(soft);
    const int soft_raised = std::fetestexcept(unmasked);
    // The extended values come first: the double alone would hide differences in the low 11 bits.
    // These assertions leave this function only, so callers have to ask HasFatalFailure() before
    // they go on.
    ASSERT_EQ(fields(soft), fields(hardware))
        << static_cast<double>(a) << " " << name_of(operation) << " " << static_cast<double>(b);
    if (std::isnan(hardware_double)) {
        EXPECT_TRUE(std::isnan(soft_double));
    } else {
        ASSERT_EQ(bits_of(soft_double), bits_of(hardware_double))
            << static_cast<double>(a) << " " << name_of(operation) << " " << static_cast<double>(b);
    }
    ASSERT_EQ(soft_raised, hardware_raised)
        << static_cast<double>(a) << " " << name_of(operation) << " " << static_cast<double>(b);
    if (result) *result = hardware;
    // Written last, because in a chain this pointer leads to the very object that a_soft or b_soft
    // refers to; an earlier write would change an operand still in use.
    if (result_soft) *result_soft = soft;
}

TEST_F(AgainstTheX87, ConversionsAgree) {
    Operands random(1);
    std::vector<double> values = edge_operands();
    for (int i = 0; i < 10000; ++i) values.push_back(random.any());
    for (double value : values) {
        // Each double fits the extended format exactly, so both conversions must agree in every
        // bit without rounding.
        ASSERT_EQ(fields(bmarks::to_extended(value)), fields(static_cast<long double>(value))) << value;
    }
    // Zero, both signs and both ends of the range; INT32_MIN + 1 is the lowest value whose
    // negative still fits.
    for (std::int32_t value : {0, 1, -1, 100, 3600, INT32_MAX, INT32_MIN, INT32_MIN + 1, 65535, -65536}) {
        ASSERT_EQ(fields(bmarks::to_extended(value)), fields(static_cast<long double>(value))) << value;
    }
}

TEST_F(AgainstTheX87, EveryOperationOnEdgeOperandsAgrees) {
    const std::vector<double> values = edge_operands();
    // Thirty values on either side and four operations give 3600 comparisons, each pair in both
    // orders.
    for (Operation operation : operations) {
        for (double a : values) {
            for (double b : values) {
                expect_same(operation, a, bmarks::to_extended(a), b, bmarks::to_extended(b));
                // Stops at the first difference, which would otherwise be followed by many with
                // the same cause.
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST_F(AgainstTheX87, RandomOperationsAgree) {
    Operands random(20261222);
    for (int i = 0; i < 200000; ++i) {
        // Drawn in statements of their own: the order in which arguments are evaluated is not
        // fixed, and two draws in one call could change the sequence from compiler to compiler.
        const double a = random.any();
        const double b = random.any_or_near(a);
        expect_same(random.operation(), a, bmarks::to_extended(a), b, bmarks::to_extended(b));
        if (HasFatalFailure()) return;
    }
}

// Chains of three operations, each on the extended result of the one
// before: operands with all 64 significand bits in use, as a statement's
// intermediates are.
TEST_F(AgainstTheX87, ChainsOfOperationsAgree) {
    Operands random(86400);
    for (int i = 0; i < 100000; ++i) {
        const double first = random.any_or_near(1.0);
        // The same start for both chains, exact in either format. From here each side goes on with
        // its own result, without a detour through double.
        long double hardware = first;
        Extended soft = bmarks::to_extended(first);
        for (int step = 0; step < 3; ++step) {
            // Drawn near the running value about half the time, so that additions and subtractions
            // overlap or cancel. The cast to double only helps to choose the operand; the chain
            // itself keeps all 64 bits.
            const double operand = random.any_or_near(static_cast<double>(hardware));
            const Operation operation = random.operation();
            // The running value changes sides at each step, left, right, left for an even i and
            // the reverse for an odd one, because subtraction and division are not symmetric.
            if ((i + step) % 2 == 0) {
                expect_same(operation, hardware, soft, operand, bmarks::to_extended(operand), &hardware, &soft);
            } else {
                expect_same(operation, operand, bmarks::to_extended(operand), hardware, soft, &hardware, &soft);
            }
            if (HasFatalFailure()) return;
            // A chain ends at an infinity, a NaN or a zero: such a value no longer carries the
            // full significand these chains are meant to exercise.
            if (!std::isfinite(hardware) || hardware == 0) break;
        }
    }
}

}  // namespace

#endif  // COMPILER_HAS_UNSIGNED128
