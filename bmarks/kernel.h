// The benchmark's variables and its kernel: the outer iteration and the
// three procedures it calls.
#pragma once

#include <cstdint>

namespace bmarks {

// The block of variables shared by the main program and the procedures.
struct KernelState {
    double T1;
    double T2;
    double T3;
    double E1[4];  // E1(1) to E1(4)
    std::int32_t J;
    std::int32_t K;
    std::int32_t L;
};
extern KernelState KERNEL_STATE;

// The main program's variables, the kernel's among them.
struct MainProgram {
    std::int32_t NPASS;
    std::int32_t MAX_PASS;
    std::int32_t INNER;
    std::int32_t OUTER;
    std::int32_t KOUNT;
    std::int32_t ISAVE;
    std::int32_t N2, N3, N4, N6, N7, N8, N9, N11;
    std::int32_t I;
    double BEGIN_TIME;
    double END_TIME;
    double DIF_TIME;
    double KILOMORV;
    double DIF_SAVE;
    double MORV_SAVE;
    double ERROR;
    double MORV_ERR;
    double PERCENT_ERR;
    double X;
    double Y;
    double Z;
};
extern MainProgram MAIN;

// The procedures' own variables: SUB1's loop index, SUB2's working copies.
struct ProcedureVariables {
    std::int32_t SUB1_I;
    double SUB2_X1;
    double SUB2_Y1;
};
extern ProcedureVariables PROCEDURES;

// One outer iteration: the eight modules over INNER.
void outer_iteration();

void SUB1(double (&E)[4]);
void SUB2(double& X, double& Y, double& Z);
void SUB3();

}  // namespace bmarks
