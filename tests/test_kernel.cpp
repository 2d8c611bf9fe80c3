// The kernel's work: the state an outer iteration leaves, that it leaves the
// same state every time, and that every standard function is called as
// often as the formulas apply it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bmarks/checked.h"
#include "bmarks/kernel.h"
#include "console/failure.h"
#include "console/unit.h"
#include "tests/fake_platform.h"

// The standard functions are wrapped at link time for the whole test
// program (--wrap), so the kernel's calls can be counted; each forwards to
// the library's own.
namespace {
std::map<std::string, long> calls;

double counted(const char* name, double (*function)(double), double argument) {
    ++calls[name];
    return function(argument);
}
}  // namespace

// The linker's --wrap names: __wrap_f takes every call of f, __real_f is f.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
double __real_sin(double);
double __real_cos(double);
double __real_atan(double);
double __real_sqrt(double);
double __real_exp(double);
double __real_log(double);
double __wrap_sin(double x) { return counted("sin", __real_sin, x); }
double __wrap_cos(double x) { return counted("cos", __real_cos, x); }
double __wrap_atan(double x) { return counted("atan", __real_atan, x); }
double __wrap_sqrt(double x) { return counted("sqrt", __real_sqrt, x); }
double __wrap_exp(double x) { return counted("exp", __real_exp, x); }
double __wrap_log(double x) { return counted("log", __real_log, x); }
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

using bmarks::KERNEL_STATE;
using bmarks::MAIN;
using bmarks::PROCEDURES;

constexpr double T1 = 0.499975;
constexpr double T2 = 0.50025;
constexpr double T3 = 2.0;

void run_outer_iteration(std::int32_t inner) {
    KERNEL_STATE = {};
    MAIN = {};
    PROCEDURES = {};
    MAIN.INNER = inner;
    calls.clear();
    bmarks::outer_iteration();
}

// The references below hold their variables in volatile memory, so that,
// as in the kernel, every statement's result is rounded to a double when it
// is stored and read back as that double: kept in an x87 register instead,
// it would carry its 64-bit significand into the next statement.

// Module 2 followed by module 3, evaluated independently of the kernel in
// the operand order of the build, for the value of E1(4) they leave.
double e1_fourth_after_modules_2_and_3(std::int32_t inner) {
    volatile double e[4] = {1.0, -1.0, -1.0, -1.0};
    for (int i = 0; i < 12 * inner; ++i) {
        if constexpr (checked_build) {
            e[0] = (((e[0] + e[1]) + e[2]) - e[3]) * T1;
            e[1] = (((e[0] + e[1]) - e[2]) + e[3]) * T1;
            e[2] = (((e[0] - e[1]) + e[2]) + e[3]) * T1;
            e[3] = (((-e[0] + e[1]) + e[2]) + e[3]) * T1;
        } else {
            e[0] = (((e[1] + e[2]) + e[0]) - e[3]) * T1;
            e[1] = (((e[0] + e[1]) - e[2]) + e[3]) * T1;
            e[2] = (((e[0] - e[1]) + e[3]) + e[2]) * T1;
            e[3] = (((-e[0] + e[3]) + e[1]) + e[2]) * T1;
        }
    }
    for (int call = 0; call < 14 * inner; ++call) {
        for (int i = 0; i < 6; ++i) {
            if constexpr (checked_build) {
                e[0] = (((e[1] + e[2]) - e[3]) + e[0]) * T1;
                e[1] = (((e[1] - e[2]) + e[3]) + e[0]) * T1;
                e[2] = (((e[0] - e[1]) + e[2]) + e[3]) * T1;
                e[3] = (((-e[0] + e[1]) + e[2]) + e[3]) / T3;
            } else {
                e[0] = (((e[1] + e[2]) + e[0]) - e[3]) * T1;
                e[1] = (((e[1] + e[0]) - e[2]) + e[3]) * T1;
                e[2] = (((e[0] - e[1]) + e[3]) + e[2]) * T1;
                e[3] = (((-e[0] + e[3]) + e[1]) + e[2]) / T3;
            }
        }
    }
    return e[3];
}

double x_after_module_11(std::int32_t inner) {
    volatile double x = 0.75;
    for (int i = 0; i < 93 * inner; ++i) x = std::sqrt(std::exp(std::log(x) / T2));
    return x;
}

TEST(OuterIteration, WithNoInnerCountOnlyTheAssignmentsBeforeTheLoopsHappen) {
    for (std::int32_t inner : {0, -1, -5}) {
        SCOPED_TRACE(inner);
        run_outer_iteration(inner);
        EXPECT_EQ(MAIN.I, 1);
        EXPECT_EQ(KERNEL_STATE.J, 1);
        EXPECT_EQ(KERNEL_STATE.K, 2);
        EXPECT_EQ(KERNEL_STATE.L, 3);
        const double e1[4] = {1.0, 2.0, 3.0, -1.0};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(KERNEL_STATE.E1[i], e1[i]) << "E1(" << i + 1 << ")";
        EXPECT_EQ(MAIN.X, 0.75);
        EXPECT_EQ(MAIN.Y, 1.0);
        EXPECT_EQ(MAIN.Z, 1.0);
        EXPECT_EQ(MAIN.INNER, inner);
        EXPECT_EQ(PROCEDURES.SUB1_I, 0) << "SUB1 was called";
        EXPECT_TRUE(calls.empty());
    }
}

TEST(OuterIteration, LeavesTheStateOfItsLastStatements) {
    for (std::int32_t inner : {1, 3}) {
        SCOPED_TRACE(inner);
        run_outer_iteration(inner);
        const std::int32_t counts[] = {MAIN.N2, MAIN.N3, MAIN.N4, MAIN.N6, MAIN.N7, MAIN.N8, MAIN.N9, MAIN.N11};
        const std::int32_t factors[] = {12, 14, 345, 210, 32, 899, 616, 93};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(counts[i], factors[i] * inner);
        EXPECT_EQ(MAIN.I, 93 * inner + 1);
        EXPECT_EQ(MAIN.ISAVE, inner);
        EXPECT_EQ(MAIN.INNER, inner);
        EXPECT_EQ(PROCEDURES.SUB1_I, 7);
        EXPECT_EQ(KERNEL_STATE.T1, T1);
        EXPECT_EQ(KERNEL_STATE.T2, T2);
        EXPECT_EQ(KERNEL_STATE.T3, T3);
        EXPECT_EQ(KERNEL_STATE.J, 1);
        EXPECT_EQ(KERNEL_STATE.K, 2);
        EXPECT_EQ(KERNEL_STATE.L, 3);
        EXPECT_EQ(KERNEL_STATE.E1[0], 3.0);
        EXPECT_EQ(KERNEL_STATE.E1[1], 2.0);
        EXPECT_EQ(KERNEL_STATE.E1[2], 3.0);
        EXPECT_EQ(KERNEL_STATE.E1[3], e1_fourth_after_modules_2_and_3(inner));
        EXPECT_EQ(MAIN.Y, 1.0);
        const double x1 = (1.0 + 1.0) * T1;
        const double y1 = (x1 + 1.0) * T1;
        EXPECT_EQ(MAIN.Z, (x1 + y1) / T3);
        EXPECT_NEAR(MAIN.Z, 0.999937500625, 1e-12);
        EXPECT_EQ(PROCEDURES.SUB2_X1, x1);
        EXPECT_EQ(PROCEDURES.SUB2_Y1, y1);
        EXPECT_EQ(MAIN.X, x_after_module_11(inner));
        EXPECT_GT(MAIN.X, 0.75);
        EXPECT_LT(MAIN.X, 1.0);
    }
}

TEST(OuterIteration, CallsEachStandardFunctionAsOftenAsTheFormulasApplyIt) {
    for (std::int32_t inner : {1, 3}) {
        SCOPED_TRACE(inner);
        run_outer_iteration(inner);
        // Module 7: sine twice, cosine six times and arc tangent twice per
        // iteration; module 11: logarithm, exponential and square root once.
        EXPECT_EQ(calls["sin"], 2 * 32 * inner);
        EXPECT_EQ(calls["cos"], 6 * 32 * inner);
        EXPECT_EQ(calls["atan"], 2 * 32 * inner);
        EXPECT_EQ(calls["log"], 93 * inner);
        EXPECT_EQ(calls["exp"], 93 * inner);
        EXPECT_EQ(calls["sqrt"], 93 * inner);
        EXPECT_EQ(calls.size(), 6u);
    }
}

// The bits of every variable of the kernel's state, member by member (the
// padding between members holds nothing of it): doubles compare bit for
// bit, so that a different zero or NaN shows.
std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }
std::uint64_t bits_of(std::int32_t value) { return static_cast<std::uint32_t>(value); }

std::vector<std::uint64_t> state_bits() {
    const bmarks::KernelState& S = KERNEL_STATE;
    const bmarks::MainProgram& M = MAIN;
    const bmarks::ProcedureVariables& P = PROCEDURES;
    return {
        bits_of(S.T1), bits_of(S.T2), bits_of(S.T3), bits_of(S.E1[0]), bits_of(S.E1[1]), bits_of(S.E1[2]),
        bits_of(S.E1[3]), bits_of(S.J), bits_of(S.K), bits_of(S.L),
        bits_of(M.NPASS), bits_of(M.MAX_PASS), bits_of(M.INNER), bits_of(M.OUTER), bits_of(M.KOUNT),
        bits_of(M.ISAVE), bits_of(M.N2), bits_of(M.N3), bits_of(M.N4), bits_of(M.N6), bits_of(M.N7),
        bits_of(M.N8), bits_of(M.N9), bits_of(M.N11), bits_of(M.I), bits_of(M.BEGIN_TIME),
        bits_of(M.END_TIME), bits_of(M.DIF_TIME), bits_of(M.KILOMORV), bits_of(M.DIF_SAVE),
        bits_of(M.MORV_SAVE), bits_of(M.ERROR), bits_of(M.MORV_ERR), bits_of(M.PERCENT_ERR), bits_of(M.X),
        bits_of(M.Y), bits_of(M.Z),
        bits_of(P.SUB1_I), bits_of(P.SUB2_X1), bits_of(P.SUB2_Y1),
    };
}

TEST(OuterIteration, EverySecondIterationComputesBitForBitTheSameState) {
    for (std::int32_t inner : {1, 3}) {
        SCOPED_TRACE(inner);
        run_outer_iteration(inner);
        const std::vector<std::uint64_t> after_first = state_bits();
        bmarks::outer_iteration();
        EXPECT_EQ(state_bits(), after_first);
    }
}

TEST(OuterIteration, MoreInnerLoopsThanACountHoldsWrapOrStopTheRun) {
    // 899 x 2,388,748 is the first count to leave the 32-bit range.
    fake::reset();
    console::open_console();
    console::reset_end_of_run_state();
    if constexpr (checked_build) {
        EXPECT_THROW(bmarks::int_mul(899, 2388748), fake::ProcessEnded);
        EXPECT_NE(fake::script().written(2).find("run-time error F6099: $DEBUG\r\n- INTEGER overflow"),
                  std::string::npos);
    } else {
        EXPECT_LT(bmarks::int_mul(899, 2388748), 0);
        EXPECT_EQ(bmarks::int_mul(899, 2388748), static_cast<std::int32_t>(899u * 2388748u));
        EXPECT_EQ(bmarks::int_mul(2, 1073741824), INT32_MIN);
    }
}

}  // namespace
