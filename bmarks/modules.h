// The eight modules of the outer iteration, one function each. They are
// inlined into the outer iteration, which performs them in order; the
// benchmark suite also times each one on its own.
//
// Every statement stores its result into its program-lifetime variable and
// every later statement reads it back (the statement marks see to it), the
// procedures are genuine calls, and each standard function is called afresh
// wherever a formula applies it. Nothing here may be hoisted, merged across
// iterations or vectorised: the rate is only honest if all the work is done.
#pragma once

#include <cmath>
#include <cstdint>

#include "bmarks/checked.h"
#include "bmarks/compiler.h"
#include "bmarks/kernel.h"

#define KERNEL_STEP ALWAYS_INLINE inline

namespace bmarks {

// A module loop: its count is read once, the main program's I runs from 1,
// and the body runs count times (none when the count is not positive). The
// first test runs under the loop's head statement, the later steps and tests
// under the number of the loop's last statement.
template <typename Body>
KERNEL_STEP void module_loop(std::int16_t head, std::int16_t last, const std::int32_t& count_variable, Body body) {
    statement(head);
    const std::int32_t count = count_variable;
    MAIN.I = 1;
    for (std::int64_t index = 1; index <= count; ++index) {
        body();
        statement(last);
        MAIN.I = static_cast<std::int32_t>(static_cast<std::uint32_t>(index + 1));
    }
}

// The constants and the eight counts, recomputed in every outer iteration.
KERNEL_STEP void set_constants_and_counts() {
    KernelState& S = KERNEL_STATE;
    MainProgram& M = MAIN;
    statement(83); S.T1 = 0.499975;
    statement(84); S.T2 = 0.50025;
    statement(85); S.T3 = 2.0;
    statement(92); M.ISAVE = M.INNER;
    statement(93); M.N2 = int_mul(12, M.INNER);
    statement(94); M.N3 = int_mul(14, M.INNER);
    statement(95); M.N4 = int_mul(345, M.INNER);
    statement(96); M.N6 = int_mul(210, M.INNER);
    statement(97); M.N7 = int_mul(32, M.INNER);
    statement(98); M.N8 = int_mul(899, M.INNER);
    statement(99); M.N9 = int_mul(616, M.INNER);
    statement(100); M.N11 = int_mul(93, M.INNER);
}

// Module 2: array elements as simple variables.
KERNEL_STEP void module_2() {
    KernelState& S = KERNEL_STATE;
    double (&E1)[4] = S.E1;
    statement(105); E1[0] = 1.0;
    statement(106); E1[1] = -1.0;
    statement(107); E1[2] = -1.0;
    statement(108); E1[3] = -1.0;
    module_loop(125, 130, MAIN.N2, [&] {
        if constexpr (checked_build) {
            statement(126); E1[0] = (((E1[0] + E1[1]) + E1[2]) - E1[3]) * S.T1;
            statement(127); E1[1] = (((E1[0] + E1[1]) - E1[2]) + E1[3]) * S.T1;
            statement(128); E1[2] = (((E1[0] - E1[1]) + E1[2]) + E1[3]) * S.T1;
            statement(129); E1[3] = (((-E1[0] + E1[1]) + E1[2]) + E1[3]) * S.T1;
        } else {
            // A statement may take the element that the previous one has
            // just computed as it holds it, instead of reading it back.
            statement(126);
            const double first = (((E1[1] + E1[2]) + E1[0]) - E1[3]) * S.T1;
            E1[0] = first;
            statement(127);
            const double second = (((first + E1[1]) - E1[2]) + E1[3]) * S.T1;
            E1[1] = second;
            statement(128); E1[2] = (((E1[0] - second) + E1[3]) + E1[2]) * S.T1;
            statement(129); E1[3] = (((-E1[0] + E1[3]) + E1[1]) + E1[2]) * S.T1;
        }
    });
}

// Module 3: an array as a procedure argument.
KERNEL_STEP void module_3() {
    module_loop(135, 137, MAIN.N3, [&] {
        statement(136); SUB1(KERNEL_STATE.E1); enter(136);
    });
}

// Module 4: conditional jumps.
KERNEL_STEP void module_4() {
    KernelState& S = KERNEL_STATE;
    statement(143); S.J = 1;
    module_loop(144, 157, MAIN.N4, [&] {
        statement(145);
        if (int_sub(S.J, 1) == 0) {
            statement(146); S.J = 2;
        } else {
            statement(147); statement(148); S.J = 3;
        }
        statement(149);
        if (int_sub(S.J, 2) > 0) {
            statement(150); S.J = 0;
        } else {
            statement(151); statement(152); S.J = 1;
        }
        statement(153);
        if (int_sub(S.J, 1) < 0) {
            statement(154); S.J = 1;
        } else {
            statement(155); statement(156); S.J = 0;
        }
    });
}

// Module 6: integer arithmetic and computed subscripts.
KERNEL_STEP void module_6() {
    KernelState& S = KERNEL_STATE;
    statement(164); S.J = 1;
    statement(165); S.K = 2;
    statement(166); S.L = 3;
    module_loop(167, 173, MAIN.N6, [&] {
        statement(168); S.J = int_mul(int_mul(int_sub(S.L, S.K), int_sub(S.K, S.J)), S.J);
        statement(169); S.K = int_sub(int_mul(S.L, S.K), int_mul(int_sub(S.L, S.J), S.K));
        statement(170); S.L = int_mul(int_sub(S.L, S.K), int_add(S.K, S.J));
        statement(171);
        const std::int32_t sum = int_add(int_add(S.J, S.K), S.L);
        element(S.E1, S.L, -1) = static_cast<double>(sum);
        statement(172);
        const std::int32_t product = int_mul(int_mul(S.J, S.K), S.L);
        element(S.E1, S.K, -1) = static_cast<double>(product);
    });
}

// Module 7: trigonometric functions.
KERNEL_STEP void module_7() {
    KernelState& S = KERNEL_STATE;
    MainProgram& M = MAIN;
    statement(181); M.X = 0.5;
    statement(182); M.Y = 0.5;
    module_loop(183, 188, M.N7, [&] {
        statement(184);
        {
            const double x = M.X;
            const double y = M.Y;
            M.X = std::atan(((std::sin(x) * std::cos(x)) * S.T3) / ((std::cos(x + y) + std::cos(x - y)) - 1.0)) *
                  S.T1;
        }
        statement(186);
        {
            const double x = M.X;
            const double y = M.Y;
            M.Y = std::atan(((std::sin(y) * std::cos(y)) * S.T3) / ((std::cos(x + y) + std::cos(x - y)) - 1.0)) *
                  S.T1;
        }
    });
}

// Module 8: procedure calls with simple variables.
KERNEL_STEP void module_8() {
    MainProgram& M = MAIN;
    statement(194); M.X = 1.0;
    statement(195); M.Y = 1.0;
    statement(196); M.Z = 1.0;
    module_loop(197, 199, M.N8, [&] {
        statement(198); SUB2(M.X, M.Y, M.Z); enter(198);
    });
}

// Module 9: array references.
KERNEL_STEP void module_9() {
    KernelState& S = KERNEL_STATE;
    statement(204); S.J = 1;
    statement(205); S.K = 2;
    statement(206); S.L = 3;
    statement(207); S.E1[0] = 1.0;
    statement(208); S.E1[1] = 2.0;
    statement(209); S.E1[2] = 3.0;
    module_loop(210, 212, MAIN.N9, [&] {
        statement(211); SUB3(); enter(211);
    });
}

// Module 11: standard functions.
KERNEL_STEP void module_11() {
    KernelState& S = KERNEL_STATE;
    MainProgram& M = MAIN;
    statement(231); M.X = 0.75;
    module_loop(232, 234, M.N11, [&] {
        statement(233); M.X = std::sqrt(std::exp(std::log(M.X) / S.T2));
    });
}

}  // namespace bmarks

#undef KERNEL_STEP
