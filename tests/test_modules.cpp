// Each module of the outer iteration on its own: run from a known state with
// a chosen count, the variables it leaves are compared bit for bit with
// values worked out apart from the kernel's code.
//
// Where the literals come from: the double-precision modules (2, 3 and 8)
// were evaluated with Python floats, which are IEEE doubles, one rounded
// operation after another in the operand order of each build; the values of
// modules 7 and 11 are checked against the formulas evaluated here with the
// C library's own functions, and against values computed with 200-bit
// arithmetic (mpmath), each statement's result rounded to a double.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bmarks/checked.h"
#include "bmarks/kernel.h"
#include "bmarks/modules.h"

namespace {

using bmarks::KERNEL_STATE;
using bmarks::MAIN;
using bmarks::PROCEDURES;

// The three constants by their IEEE bit patterns: 0.499975, 0.50025, 2.0.
const double T1 = std::bit_cast<double>(std::uint64_t{0x3FDFFF972474538F});
const double T2 = std::bit_cast<double>(std::uint64_t{0x3FE0020C49BA5E35});
const double T3 = 2.0;

// The values below hold where every operation rounds to double; a target
// whose intermediates are wider may give other last bits.
constexpr bool double_operations = FLT_EVAL_METHOD == 0;

std::string hex(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Bit for bit: tells 0.0 from -0.0 and shows both values in hexadecimal.
::testing::AssertionResult same_bits(double actual, double expected) {
    if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "is " << hex(actual) << ", expected " << hex(expected);
}

void expect_e1(const double (&expected)[4]) {
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(same_bits(KERNEL_STATE.E1[i], expected[i])) << "E1(" << i + 1 << ")";
}

// Marks that a module must overwrite or leave alone.
constexpr double E1_before[4] = {0.25, 0.5, 0.125, -7.0};

class Module : public ::testing::Test {
protected:
    void SetUp() override {
        KERNEL_STATE = {};
        MAIN = {};
        PROCEDURES = {};
        KERNEL_STATE.T1 = T1;
        KERNEL_STATE.T2 = T2;
        KERNEL_STATE.T3 = T3;
        for (int i = 0; i < 4; ++i) KERNEL_STATE.E1[i] = E1_before[i];
        KERNEL_STATE.J = 77;
        KERNEL_STATE.K = -5;
        KERNEL_STATE.L = 1000;
        MAIN.X = 9.0;
        MAIN.Y = -9.0;
        MAIN.Z = 4.5;
        MAIN.I = 555;
        PROCEDURES.SUB1_I = 42;
        PROCEDURES.SUB2_X1 = -3.0;
        PROCEDURES.SUB2_Y1 = -4.0;
    }
};

// The module loop's index after a count: one past it, or 1 for none.
std::int32_t index_after(std::int32_t count) { return count > 0 ? count + 1 : 1; }

TEST_F(Module, ConstantsAndCountsComeFromTheInnerCount) {
    KERNEL_STATE.T1 = KERNEL_STATE.T2 = KERNEL_STATE.T3 = 0.0;
    MAIN.INNER = 3;
    bmarks::set_constants_and_counts();
    EXPECT_TRUE(same_bits(KERNEL_STATE.T1, T1));
    EXPECT_TRUE(same_bits(KERNEL_STATE.T2, T2));
    EXPECT_TRUE(same_bits(KERNEL_STATE.T3, 2.0));
    EXPECT_EQ(MAIN.ISAVE, 3);
    EXPECT_EQ(MAIN.N2, 36);
    EXPECT_EQ(MAIN.N3, 42);
    EXPECT_EQ(MAIN.N4, 1035);
    EXPECT_EQ(MAIN.N6, 630);
    EXPECT_EQ(MAIN.N7, 96);
    EXPECT_EQ(MAIN.N8, 2697);
    EXPECT_EQ(MAIN.N9, 1848);
    EXPECT_EQ(MAIN.N11, 279);
}

struct ArrayCase {
    std::int32_t count;
    double unchecked[4];  // the 32-bit build's operand order
    double checked[4];  // the checked build's
};

// From E1 = (1, -1, -1, -1). One iteration by hand: E1(1) = (1 - 1 - 1 + 1)
// x T1 = 0, E1(2) = (0 - 1 + 1 - 1) x T1 = -T1; the two orders part from
// the third iteration on.
const ArrayCase module_2_cases[] = {
    {0, {1.0, -1.0, -1.0, -1.0}, {1.0, -1.0, -1.0, -1.0}},
    {1,
     {0.0, -0x1.fff972474538fp-2, -0x1.7ffcb91e4438cp-1, -0x1.1ffaacddef0d7p+0},
     {0.0, -0x1.fff972474538fp-2, -0x1.7ffcb91e4438cp-1, -0x1.1ffaacddef0d7p+0}},
    {2,
     {-0x1.000d1b061650bp-4, -0x1.dff0d86257528p-2, -0x1.77f8d4f8eb693p-1, -0x1.21f587b1d00fep+0},
     {-0x1.000d1b061650bp-4, -0x1.dff0d86257528p-2, -0x1.77f8d4f8eb693p-1, -0x1.21f587b1d00fep+0}},
    {3,
     {-0x1.101bd8ec19c80p-4, -0x1.dde803a47a35ap-2, -0x1.7774e07860fe7p-1, -0x1.2210671ca29d0p+0},
     {-0x1.101bd8ec19c78p-4, -0x1.dde803a47a359p-2, -0x1.7774e07860fe7p-1, -0x1.2210671ca29d0p+0}},
    {12,
     {-0x1.11b2fb7e32874p-4, -0x1.dd763954fdfe0p-2, -0x1.7748b2cc75871p-1, -0x1.21e46b7df37c6p+0},
     {-0x1.11b2fb7e3285cp-4, -0x1.dd763954fdfdfp-2, -0x1.7748b2cc7586fp-1, -0x1.21e46b7df37c6p+0}},
};

TEST_F(Module, TwoIteratesTheArrayInItsBuildsOrder) {
    if (!double_operations) GTEST_SKIP() << "intermediates wider than double";
    for (const ArrayCase& c : module_2_cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        MAIN.N2 = c.count;
        bmarks::module_2();
        expect_e1(checked_build ? c.checked : c.unchecked);
        EXPECT_EQ(MAIN.I, index_after(c.count));
    }
}

// From E1 = (0.1, 0.7, -0.3, 1.9), each count a call of SUB1 (six steps).
const ArrayCase module_3_cases[] = {
    {0, {0.1, 0.7, -0.3, 1.9}, {0.1, 0.7, -0.3, 1.9}},
    {1,
     {-0x1.819d50198754dp-1, 0x1.205fe515d7856p+0, -0x1.61ea5f1f32a8dp-4, 0x1.cb11125f1ea07p+0},
     {-0x1.819d50198754bp-1, 0x1.205fe515d7855p+0, -0x1.61ea5f1f32a7bp-4, 0x1.cb11125f1ea05p+0}},
    {2,
     {-0x1.8186ae93e77d4p-1, 0x1.2052e5c186ab9p+0, -0x1.60d4e18ef95e4p-4, 0x1.cb0a189570805p+0},
     {-0x1.8186ae93e77d3p-1, 0x1.2052e5c186ab6p+0, -0x1.60d4e18ef95e2p-4, 0x1.cb0a189570802p+0}},
    {3,
     {-0x1.81700d6a6908dp-1, 0x1.2045e6a54c0edp+0, -0x1.5fbf878532873p-4, 0x1.cb031e9311cbep+0},
     {-0x1.81700d6a6908ep-1, 0x1.2045e6a54c0e7p+0, -0x1.5fbf87853283ep-4, 0x1.cb031e9311cbdp+0}},
};

TEST_F(Module, ThreeCallsTheArrayProcedureInItsBuildsOrder) {
    if (!double_operations) GTEST_SKIP() << "intermediates wider than double";
    for (const ArrayCase& c : module_3_cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        const double start[4] = {0.1, 0.7, -0.3, 1.9};
        for (int i = 0; i < 4; ++i) KERNEL_STATE.E1[i] = start[i];
        MAIN.N3 = c.count;
        bmarks::module_3();
        expect_e1(checked_build ? c.checked : c.unchecked);
        EXPECT_EQ(MAIN.I, index_after(c.count));
        EXPECT_EQ(PROCEDURES.SUB1_I, c.count > 0 ? 7 : 42) << "SUB1's own index";
    }
}

TEST_F(Module, FourAlternatesJBetweenZeroAndOne) {
    // From J = 1: 1 -> 2 -> 1 -> 0 in the first iteration, 0 -> 3 -> 0 -> 1
    // in the second.
    const struct {
        std::int32_t count, J;
    } cases[] = {{-1, 1}, {0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {345, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        MAIN.N4 = c.count;
        bmarks::module_4();
        EXPECT_EQ(KERNEL_STATE.J, c.J);
        EXPECT_EQ(MAIN.I, index_after(c.count));
        EXPECT_EQ(KERNEL_STATE.K, -5);
        EXPECT_EQ(KERNEL_STATE.L, 1000);
        expect_e1(E1_before);
    }
}

TEST_F(Module, SixKeepsItsIntegersAndStoresSixIntoTheFirstTwoElements) {
    // J x (K - J) x (L - K) = 1, L x K - (L - J) x K = 2, (L - K) x (K + J)
    // = 3; then E1(L - 1) = E1(2) <- 1 + 2 + 3 and E1(K - 1) = E1(1) <- 1 x
    // 2 x 3.
    for (std::int32_t count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        SetUp();
        MAIN.N6 = count;
        bmarks::module_6();
        EXPECT_EQ(KERNEL_STATE.J, 1);
        EXPECT_EQ(KERNEL_STATE.K, 2);
        EXPECT_EQ(KERNEL_STATE.L, 3);
        EXPECT_EQ(MAIN.I, index_after(count));
        if (count == 0) {
            expect_e1(E1_before);
        } else {
            expect_e1({6.0, 6.0, E1_before[2], E1_before[3]});
        }
    }
}

// Module 7's two statements, evaluated here in the order the formulas give:
// the sine and cosine products times T3, divided by the sum of the two
// cosines less one, the arc tangent of that times T1; Y's statement sees the
// new X. The functions are the C library's, as the kernel's are.
void module_7_by_formula(std::int32_t count, double& X, double& Y) {
    X = 0.5;
    Y = 0.5;
    for (std::int32_t i = 0; i < count; ++i) {
        const double sine_cosine_x = std::sin(X) * std::cos(X);
        const double cosines_x = std::cos(X + Y) + std::cos(X - Y);
        X = std::atan((sine_cosine_x * T3) / (cosines_x - 1.0)) * T1;
        const double sine_cosine_y = std::sin(Y) * std::cos(Y);
        const double cosines_y = std::cos(X + Y) + std::cos(X - Y);
        Y = std::atan((sine_cosine_y * T3) / (cosines_y - 1.0)) * T1;
    }
}

TEST_F(Module, SevenFollowsItsTrigonometricFormulas) {
    // 200-bit values, each statement rounded to a double. In the first
    // iteration X = T1 x atan(sin 1 / cos 1) = T1 exactly, in theory.
    const struct {
        std::int32_t count;
        double X, Y;
    } cases[] = {
        {0, 0.5, 0.5},
        {1, 0x1.fff972474538fp-2, 0x1.fff7205a78c6fp-2},
        {2, 0x1.fff2126560342p-2, 0x1.ffeec8b638612p-2},
        {3, 0x1.ffea5aed1f304p-2, 0x1.ffe6a9e7ead09p-2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        MAIN.N7 = c.count;
        bmarks::module_7();
        double X = 0.0, Y = 0.0;
        module_7_by_formula(c.count, X, Y);
        if (double_operations) {
            EXPECT_TRUE(same_bits(MAIN.X, X)) << "X";
            EXPECT_TRUE(same_bits(MAIN.Y, Y)) << "Y";
        }
        EXPECT_NEAR(MAIN.X, c.X, 1e-15);
        EXPECT_NEAR(MAIN.Y, c.Y, 1e-15);
        EXPECT_EQ(MAIN.I, index_after(c.count));
        EXPECT_TRUE(same_bits(MAIN.Z, 4.5)) << "Z";
    }
}

TEST_F(Module, EightStoresTheProceduresValueIntoZ) {
    // SUB2(1, 1): X1 = 2 x T1, Y1 = (X1 + 1) x T1, Z = (X1 + Y1) / 2.
    for (std::int32_t count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        SetUp();
        MAIN.N8 = count;
        bmarks::module_8();
        EXPECT_TRUE(same_bits(MAIN.X, 1.0)) << "X";
        EXPECT_TRUE(same_bits(MAIN.Y, 1.0)) << "Y";
        EXPECT_EQ(MAIN.I, index_after(count));
        if (count == 0) {
            EXPECT_TRUE(same_bits(MAIN.Z, 1.0)) << "Z";
            EXPECT_TRUE(same_bits(PROCEDURES.SUB2_X1, -3.0));
            EXPECT_TRUE(same_bits(PROCEDURES.SUB2_Y1, -4.0));
        } else if (double_operations) {
            EXPECT_TRUE(same_bits(PROCEDURES.SUB2_X1, 0x1.fff972474538fp-1)) << "X1";
            EXPECT_TRUE(same_bits(PROCEDURES.SUB2_Y1, 0x1.fff62b75a49cep-1)) << "Y1";
            EXPECT_TRUE(same_bits(MAIN.Z, 0x1.fff7cede74eaep-1)) << "Z";
        }
    }
}

TEST(Procedures, TwoReadsItsFirstTwoArgumentsAndWritesTheThird) {
    if (!double_operations) GTEST_SKIP() << "intermediates wider than double";
    // Unequal arguments, so that swapping them shows: X1 = 2 x T1, Y1 =
    // (X1 + 1.7) x T1, Z = (X1 + Y1) / 2, each rounded once.
    KERNEL_STATE.T1 = T1;
    KERNEL_STATE.T3 = T3;
    double X = 0.3, Y = 1.7, Z = 0.0;
    bmarks::SUB2(X, Y, Z);
    EXPECT_TRUE(same_bits(X, 0.3));
    EXPECT_TRUE(same_bits(Y, 1.7));
    EXPECT_TRUE(same_bits(PROCEDURES.SUB2_X1, 0x1.fff972474538fp-1)) << "X1";
    EXPECT_TRUE(same_bits(PROCEDURES.SUB2_Y1, 0x1.599389ba7e6b9p+0)) << "Y1";
    EXPECT_TRUE(same_bits(Z, 0x1.2cc8216f10840p+0)) << "Z";
}

TEST_F(Module, NineRotatesTheFirstThreeElements) {
    for (std::int32_t count : {0, 1, 2, 3, 616}) {
        SCOPED_TRACE(count);
        SetUp();
        MAIN.N9 = count;
        bmarks::module_9();
        if (count == 0) {
            expect_e1({1.0, 2.0, 3.0, E1_before[3]});
        } else if (count % 2 == 1) {
            expect_e1({2.0, 3.0, 2.0, E1_before[3]});
        } else {
            expect_e1({3.0, 2.0, 3.0, E1_before[3]});
        }
        EXPECT_EQ(KERNEL_STATE.J, 1);
        EXPECT_EQ(KERNEL_STATE.K, 2);
        EXPECT_EQ(KERNEL_STATE.L, 3);
        EXPECT_EQ(MAIN.I, index_after(count));
    }
}

TEST_F(Module, ElevenFollowsItsStandardFunctions) {
    // 200-bit values of sqrt(exp(ln(X) / T2)) from X = 0.75, each step
    // rounded to a double.
    const struct {
        std::int32_t count;
        double X;
    } cases[] = {
        {0, 0.75},
        {1, 0x1.800e22544a929p-1},
        {2, 0x1.801c435ebffa9p-1},
        {3, 0x1.802a631f6d438p-1},
        {93, 0x1.850d0b5554a45p-1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        MAIN.N11 = c.count;
        bmarks::module_11();
        // The formula in its own order, with the C library's functions.
        double X = 0.75;
        for (std::int32_t i = 0; i < c.count; ++i) X = std::sqrt(std::exp(std::log(X) / T2));
        if (double_operations) {
            EXPECT_TRUE(same_bits(MAIN.X, X));
        }
        EXPECT_NEAR(MAIN.X, c.X, 1e-15);
        EXPECT_EQ(MAIN.I, index_after(c.count));
        EXPECT_TRUE(same_bits(MAIN.Y, -9.0)) << "Y";
    }
}

}  // namespace
