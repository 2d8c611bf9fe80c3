/*
 * Recomputes modules 7 and 11 from their formulas, recording each argument on its way into a
 * standard function. Each replay is then compared with what the real module leaves in MAIN. The
 * vectors are built on the first request and shared by later ones.
 */
#include "bench/kernel_arguments.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/suite.h"

namespace bench {

namespace {

using bmarks::KERNEL_STATE;
using bmarks::MAIN;

// One statement of module 7 for the variable `v`, recording its arguments.
double module_7_statement(double v, double x, double y, KernelArguments& arguments) {
    const double T1 = KERNEL_STATE.T1;
    const double T3 = KERNEL_STATE.T3;
    arguments.sin.push_back(v);
    arguments.cos.push_back(v);
    arguments.cos.push_back(x + y);
    arguments.cos.push_back(x - y);
    const double quotient = ((std::sin(v) * std::cos(v)) * T3) / ((std::cos(x + y) + std::cos(x - y)) - 1.0);
    arguments.atan.push_back(quotient);
    return std::atan(quotient) * T1;
}

void stop_unless(bool same, const char* what) {
    if (same) return;
    std::fprintf(stderr, "kernel_bench: the replay of %s does not end where the module ends\n", what);
    std::abort();
}

KernelArguments replay() {
    KernelArguments arguments;
    // The loops below read T1 to T3, N7 and N11, so these must be set first.
    set_kernel_counts();

    double x = 0.5;
    double y = 0.5;
    for (std::int32_t i = 0; i < MAIN.N7; ++i) {
        x = module_7_statement(x, x, y, arguments);
        // This statement takes the x just computed, not the one the iteration began with.
        y = module_7_statement(y, x, y, arguments);
    }
    bmarks::module_7();
    stop_unless(x == MAIN.X && y == MAIN.Y, "module 7");

    x = 0.75;
    for (std::int32_t i = 0; i < MAIN.N11; ++i) {
        arguments.log.push_back(x);
        const double quotient = std::log(x) / KERNEL_STATE.T2;
        arguments.exp.push_back(quotient);
        const double power = std::exp(quotient);
        arguments.sqrt.push_back(power);
        x = std::sqrt(power);
    }
    // Both modules leave a result in MAIN.X, so module 7 has to be compared before this call.
    bmarks::module_11();
    stop_unless(x == MAIN.X, "module 11");
    return arguments;
}

}  // namespace

const KernelArguments& kernel_arguments() {
    static const KernelArguments arguments = replay();
    return arguments;
}

}  // namespace bench
