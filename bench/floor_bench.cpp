// The floor: the bare cost on this machine of the work the kernel must do,
// part by part. A part performs the same operations as a piece of the
// kernel, in the build's own evaluation order, on the suite's own
// program-lifetime variables and with the same barrier between statements
// (so every statement stores its result and the next one reads it back),
// but without the kernel's own bookkeeping. bench/floors.txt adds the parts
// up into the floor of each module.
//
// A standard function is timed alone on the arguments that the kernel passes
// it, in two ways: back to back, each call independent of the one before
// (module 7's sines and cosines do not wait for each other), and chained,
// each call waiting for the result of the one before through a link of one
// multiplication by zero and one addition (module 7's arc tangents and
// module 11's functions wait for the value before them). The link is timed
// alone as well, so that the floors can take it out again.
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/empty_procedure.h"
#include "bench/kernel_arguments.h"
#include "bench/suite.h"
#include "bmarks/checked.h"
#include "bmarks/compiler.h"

namespace {

using bmarks::MAIN;

// The barrier that separates the kernel's statements.
inline void hold() { compiler::memory_barrier(); }

// An integer operation that the compiler must perform as written: it may
// not merge it with the operations around it.
inline std::int32_t performed(std::uint32_t value) {
    std::int32_t result = static_cast<std::int32_t>(value);
    compiler::opaque(result);
    return result;
}
inline std::int32_t add(std::int32_t a, std::int32_t b) {
    return performed(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t sub(std::int32_t a, std::int32_t b) {
    return performed(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t mul(std::int32_t a, std::int32_t b) {
    return performed(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// The parts' own variables, laid out like the kernel's.
struct FloorVariables {
    double T1, T2, T3;
    double E[4];
    std::int32_t J, K, L;
    std::int32_t I;
    double X, Y, Z;
    double X1, Y1;
    double result;
    std::int32_t data;
};
FloorVariables V;

void set_constants() {
    V.T1 = 0.499975;
    V.T2 = 0.50025;
    V.T3 = 2.0;
}

// Runs `step` `count` times per benchmark iteration after `start`, and
// reports the time per step.
template <typename Start, typename Step>
void run_part(benchmark::State& state, std::int32_t count, Start start, Step step) {
    set_constants();
    bench::set_kernel_counts();
    for (auto _ : state) {
        start();
        for (std::int32_t i = 0; i < count; ++i) step(i);
    }
    bench::report_steps(state, count);
}

void nothing() {}

// The module loops' own step: the loop index stored into its variable.
void loop_step(benchmark::State& state) {
    run_part(state, MAIN.N8, nothing, [](std::int32_t i) {
        hold();
        V.I = i + 2;
    });
}

// A genuine call and return of a procedure with three arguments by reference.
void call(benchmark::State& state) {
    run_part(state, MAIN.N8, nothing, [](std::int32_t) { bench::empty_procedure(V.X, V.Y, V.Z); });
}

// Module 2's four statements: the dependent chain of loads, additions,
// multiplications and stores.
void module2_chain(benchmark::State& state) {
    double (&E)[4] = V.E;
    run_part(
        state, MAIN.N2,
        [&] {
            E[0] = 1.0;
            E[1] = E[2] = E[3] = -1.0;
        },
        [&](std::int32_t) {
            hold();
            if constexpr (checked_build) {
                E[0] = (((E[0] + E[1]) + E[2]) - E[3]) * V.T1;
                hold();
                E[1] = (((E[0] + E[1]) - E[2]) + E[3]) * V.T1;
                hold();
                E[2] = (((E[0] - E[1]) + E[2]) + E[3]) * V.T1;
                hold();
                E[3] = (((-E[0] + E[1]) + E[2]) + E[3]) * V.T1;
            } else {
                const double first = (((E[1] + E[2]) + E[0]) - E[3]) * V.T1;
                E[0] = first;
                hold();
                const double second = (((first + E[1]) - E[2]) + E[3]) * V.T1;
                E[1] = second;
                hold();
                E[2] = (((E[0] - second) + E[3]) + E[2]) * V.T1;
                hold();
                E[3] = (((-E[0] + E[3]) + E[1]) + E[2]) * V.T1;
            }
        });
}

// One of the six steps of SUB1: its four statements and its loop index.
void sub1_chain(benchmark::State& state) {
    double (&E)[4] = V.E;
    run_part(
        state, 6 * MAIN.N3,
        [&] {
            E[0] = 1.0;
            E[1] = E[2] = E[3] = -1.0;
        },
        [&](std::int32_t i) {
            hold();
            if constexpr (checked_build) {
                E[0] = (((E[1] + E[2]) - E[3]) + E[0]) * V.T1;
                hold();
                E[1] = (((E[1] - E[2]) + E[3]) + E[0]) * V.T1;
                hold();
                E[2] = (((E[0] - E[1]) + E[2]) + E[3]) * V.T1;
                hold();
                E[3] = (((-E[0] + E[1]) + E[2]) + E[3]) / V.T3;
            } else {
                E[0] = (((E[1] + E[2]) + E[0]) - E[3]) * V.T1;
                hold();
                E[1] = (((E[1] + E[0]) - E[2]) + E[3]) * V.T1;
                hold();
                E[2] = (((E[0] - E[1]) + E[3]) + E[2]) * V.T1;
                hold();
                E[3] = (((-E[0] + E[3]) + E[1]) + E[2]) / V.T3;
            }
            hold();
            V.I = i + 2;
        });
}

// Module 4's three tests, each a conditional jump on J and a store of its
// new value.
void module4_tests(benchmark::State& state) {
    run_part(
        state, MAIN.N4, [] { V.J = 1; },
        [](std::int32_t) {
            hold();
            if (V.J == 1) {
                hold();
                V.J = 2;
            } else {
                hold();
                V.J = 3;
            }
            hold();
            if (V.J > 2) {
                hold();
                V.J = 0;
            } else {
                hold();
                V.J = 1;
            }
            hold();
            if (V.J < 1) {
                hold();
                V.J = 1;
            } else {
                hold();
                V.J = 0;
            }
        });
}

// Module 6's five integer statements, every operation performed, and the
// two stores through computed subscripts.
void module6_integers(benchmark::State& state) {
    run_part(
        state, MAIN.N6,
        [] {
            V.J = 1;
            V.K = 2;
            V.L = 3;
        },
        [](std::int32_t) {
            hold();
            V.J = mul(mul(sub(V.L, V.K), sub(V.K, V.J)), V.J);
            hold();
            V.K = sub(mul(V.L, V.K), mul(sub(V.L, V.J), V.K));
            hold();
            V.L = mul(sub(V.L, V.K), add(V.K, V.J));
            hold();
            V.E[V.L - 2] = static_cast<double>(add(add(V.J, V.K), V.L));
            hold();
            V.E[V.K - 2] = static_cast<double>(mul(mul(V.J, V.K), V.L));
        });
}

// SUB2's five statements.
void sub2_body(benchmark::State& state) {
    run_part(
        state, MAIN.N8,
        [] {
            V.X = 1.0;
            V.Y = 1.0;
        },
        [](std::int32_t) {
            hold();
            V.X1 = V.X;
            hold();
            V.Y1 = V.Y;
            hold();
            if constexpr (checked_build) {
                V.X1 = (V.X1 + V.Y1) * V.T1;
                hold();
                V.Y1 = (V.X1 + V.Y1) * V.T1;
                hold();
                V.Z = (V.X1 + V.Y1) / V.T3;
            } else {
                const double x1 = (V.X1 + V.Y1) * V.T1;
                V.X1 = x1;
                hold();
                const double y1 = (x1 + V.Y1) * V.T1;
                V.Y1 = y1;
                hold();
                V.Z = (V.X1 + y1) / V.T3;
            }
        });
}

// SUB3's three copies through computed subscripts.
void sub3_copies(benchmark::State& state) {
    run_part(
        state, MAIN.N9,
        [] {
            V.J = 1;
            V.K = 2;
            V.L = 3;
            V.E[0] = 1.0;
            V.E[1] = 2.0;
            V.E[2] = 3.0;
        },
        [](std::int32_t) {
            hold();
            V.E[V.J - 1] = V.E[V.K - 1];
            hold();
            V.E[V.K - 1] = V.E[V.L - 1];
            hold();
            V.E[V.L - 1] = V.E[V.J - 1];
        });
}

// A value that a statement stores and the next one reads back: the wait
// that modules 7 and 11 add to their chains of function applications.
void store_reload(benchmark::State& state) {
    run_part(
        state, MAIN.N11, [] { V.X = 0.75; },
        [](std::int32_t) {
            hold();
            const double x = V.X;
            hold();
            V.X = x;
        });
}

// A standard function alone on the kernel's arguments, back to back. The
// function is a template argument so that each call is direct, as in the
// kernel.
template <double (*function)(double)>
void back_to_back(benchmark::State& state, const std::vector<double>* arguments) {
    set_constants();
    for (auto _ : state) {
        for (const double argument : *arguments) {
            V.result = function(argument);
            hold();
        }
    }
    bench::report_steps(state, static_cast<double>(arguments->size()));
}

// A standard function alone on the kernel's arguments, chained: each call
// waits for the result of the one before.
template <double (*function)(double)>
void chained(benchmark::State& state, const std::vector<double>* arguments) {
    set_constants();
    for (auto _ : state) {
        double result = 0.0;
        for (const double argument : *arguments) {
            result = function(argument + result * 0.0);
            V.result = result;
            hold();
        }
    }
    bench::report_steps(state, static_cast<double>(arguments->size()));
}

double identity(double x) { return x; }
double divided(double x) { return x / V.T2; }
double sine(double x) { return std::sin(x); }
double cosine(double x) { return std::cos(x); }
double arc_tangent(double x) { return std::atan(x); }
double logarithm(double x) { return std::log(x); }
double exponential(double x) { return std::exp(x); }
double square_root(double x) { return std::sqrt(x); }

// The checked build's tracking: one statement mark, and one routine entry
// (the source file and the statement), each after a store to a variable of
// the kernel, as the kernel's statements make them. The store alone is timed
// too, so that the floors can take it out again.
[[maybe_unused]] void data_store(benchmark::State& state) {
    run_part(state, MAIN.N8, nothing, [](std::int32_t i) {
        V.data = i;
        hold();
    });
}

[[maybe_unused]] void tracking_statement(benchmark::State& state) {
    run_part(state, MAIN.N8, nothing, [](std::int32_t i) {
        V.data = i;
        bmarks::statement(300);
    });
}

[[maybe_unused]] void tracking_entry(benchmark::State& state) {
    run_part(state, MAIN.N8, nothing, [](std::int32_t i) {
        V.data = i;
        bmarks::enter(300);
    });
}

[[maybe_unused]] const bool registered = [] {
    const bench::KernelArguments& arguments = bench::kernel_arguments();
    benchmark::RegisterBenchmark("Floor/loop_step", loop_step);
    benchmark::RegisterBenchmark("Floor/call", call);
    benchmark::RegisterBenchmark("Floor/module2_chain", module2_chain);
    benchmark::RegisterBenchmark("Floor/sub1_chain", sub1_chain);
    benchmark::RegisterBenchmark("Floor/module4_tests", module4_tests);
    benchmark::RegisterBenchmark("Floor/module6_integers", module6_integers);
    benchmark::RegisterBenchmark("Floor/sub2_body", sub2_body);
    benchmark::RegisterBenchmark("Floor/sub3_copies", sub3_copies);
    benchmark::RegisterBenchmark("Floor/store_reload", store_reload);
    benchmark::RegisterBenchmark("Floor/sin", back_to_back<sine>, &arguments.sin);
    benchmark::RegisterBenchmark("Floor/cos", back_to_back<cosine>, &arguments.cos);
    benchmark::RegisterBenchmark("Floor/atan", back_to_back<arc_tangent>, &arguments.atan);
    benchmark::RegisterBenchmark("Floor/log", back_to_back<logarithm>, &arguments.log);
    benchmark::RegisterBenchmark("Floor/exp", back_to_back<exponential>, &arguments.exp);
    benchmark::RegisterBenchmark("Floor/sqrt", back_to_back<square_root>, &arguments.sqrt);
    benchmark::RegisterBenchmark("Floor/link", chained<identity>, &arguments.exp);
    benchmark::RegisterBenchmark("Floor/divide_chained", chained<divided>, &arguments.exp);
    benchmark::RegisterBenchmark("Floor/atan_chained", chained<arc_tangent>, &arguments.atan);
    benchmark::RegisterBenchmark("Floor/log_chained", chained<logarithm>, &arguments.log);
    benchmark::RegisterBenchmark("Floor/exp_chained", chained<exponential>, &arguments.exp);
    benchmark::RegisterBenchmark("Floor/sqrt_chained", chained<square_root>, &arguments.sqrt);
    if constexpr (checked_build) {
        benchmark::RegisterBenchmark("Floor/data_store", data_store);
        benchmark::RegisterBenchmark("Floor/tracking_statement", tracking_statement);
        benchmark::RegisterBenchmark("Floor/tracking_entry", tracking_entry);
    }
    return true;
}();

}  // namespace
