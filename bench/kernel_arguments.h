// The arguments with which modules 7 and 11 apply the standard functions,
// so that the floor can time each function alone on the kernel's own values.
#pragma once

#include <vector>

namespace bench {

struct KernelArguments {
    // Module 7, per iteration: sine of X and of Y, cosine of X, X + Y, X - Y,
    // Y, X + Y, X - Y, and arc tangent of the two quotients.
    std::vector<double> sin, cos, atan;
    // Module 11, per iteration: logarithm of X, exponential of ln(X) / T2,
    // square root of that exponential.
    std::vector<double> log, exp, sqrt;
};

// The arguments of one run of module 7 and one run of module 11 at the
// suite's counts. They are replayed from the formulas, and the replay must
// end bit for bit where the modules themselves end; the suite stops if not.
const KernelArguments& kernel_arguments();

}  // namespace bench
