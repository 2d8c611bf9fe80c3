// The three procedures of the kernel. They live in a file of their own and
// are kept out of line, so that every module iteration makes a genuine call
// with its arguments passed by reference.
#include "bmarks/checked.h"
#include "bmarks/compiler.h"
#include "bmarks/kernel.h"

namespace bmarks {

ProcedureVariables PROCEDURES;

GENUINE_CALL void SUB1(double (&E)[4]) {
    check_stack();
    enter(309);
    const KernelState& S = KERNEL_STATE;
    PROCEDURES.SUB1_I = 1;
    for (std::int32_t index = 1; index <= 6;) {
        if constexpr (checked_build) {
            statement(310); E[0] = (((E[1] + E[2]) - E[3]) + E[0]) * S.T1;
            statement(311); E[1] = (((E[1] - E[2]) + E[3]) + E[0]) * S.T1;
            statement(312); E[2] = (((E[0] - E[1]) + E[2]) + E[3]) * S.T1;
            statement(313); E[3] = (((-E[0] + E[1]) + E[2]) + E[3]) / S.T3;
        } else {
            statement(310); E[0] = (((E[1] + E[2]) + E[0]) - E[3]) * S.T1;
            statement(311); E[1] = (((E[1] + E[0]) - E[2]) + E[3]) * S.T1;
            statement(312); E[2] = (((E[0] - E[1]) + E[3]) + E[2]) * S.T1;
            statement(313); E[3] = (((-E[0] + E[3]) + E[1]) + E[2]) / S.T3;
        }
        statement(314);
        index = int_add(index, 1);
        PROCEDURES.SUB1_I = index;
    }
    statement(315);
    leave();
}

GENUINE_CALL void SUB2(double& X, double& Y, double& Z) {
    check_stack();
    const KernelState& S = KERNEL_STATE;
    double& X1 = PROCEDURES.SUB2_X1;
    double& Y1 = PROCEDURES.SUB2_Y1;
    enter(325); X1 = X;
    statement(326); Y1 = Y;
    if constexpr (checked_build) {
        statement(327); X1 = (X1 + Y1) * S.T1;
        statement(328); Y1 = (X1 + Y1) * S.T1;
        statement(329); Z = (X1 + Y1) / S.T3;
    } else {
        // Each statement may take the value that the previous one has just
        // computed as it holds it, instead of reading it back.
        statement(327);
        const double x1 = (X1 + Y1) * S.T1;
        X1 = x1;
        statement(328);
        const double y1 = (x1 + Y1) * S.T1;
        Y1 = y1;
        statement(329); Z = (X1 + y1) / S.T3;
    }
    statement(330);
    leave();
}

GENUINE_CALL void SUB3() {
    check_stack();
    KernelState& S = KERNEL_STATE;
    enter(340);
    {
        const double value = element(S.E1, S.K, 0);
        element(S.E1, S.J, 0) = value;
    }
    statement(341);
    {
        const double value = element(S.E1, S.L, 0);
        element(S.E1, S.K, 0) = value;
    }
    statement(342);
    {
        const double value = element(S.E1, S.J, 0);
        element(S.E1, S.L, 0) = value;
    }
    statement(343);
    leave();
}

}  // namespace bmarks
