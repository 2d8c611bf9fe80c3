// The kernel as the program runs it: one outer iteration at INNER = 1 and at
// INNER = 100, and the loop of each module alone, per iteration.
#include <cstdint>

#include "bench/suite.h"

namespace {

using bmarks::KERNEL_STATE;
using bmarks::MAIN;

void outer_iteration(benchmark::State& state) {
    MAIN.INNER = static_cast<std::int32_t>(state.range(0));
    for ([[maybe_unused]] auto _ : state) bmarks::outer_iteration();
    bench::report_steps(state, 1);
}

// A module runs as in the outer iteration: its own assignments, then its
// loop over its count at the suite's inner count. The time per step is the
// time of one iteration of its loop.
template <typename Module>
void run_module(benchmark::State& state, const std::int32_t& count, Module module) {
    bench::set_kernel_counts();
    for ([[maybe_unused]] auto _ : state) module();
    bench::report_steps(state, count);
}

// Module 3 works on the elements that module 2 leaves; each run of its loop
// starts again from them (four stores per 1400 calls of SUB1).
void module_3(benchmark::State& state) {
    bench::set_kernel_counts();
    bmarks::module_2();
    double start[4];
    for (int i = 0; i < 4; ++i) start[i] = KERNEL_STATE.E1[i];
    run_module(state, MAIN.N3, [&] {
        for (int i = 0; i < 4; ++i) KERNEL_STATE.E1[i] = start[i];
        bmarks::module_3();
    });
}

// The modules that need nothing but their own assignments, with their counts.
struct ModuleLoop {
    const char* name;
    const std::int32_t* count;
    void (*run)();
};
const ModuleLoop module_loops[] = {
    {"Module/2", &MAIN.N2, [] { bmarks::module_2(); }},
    {"Module/4", &MAIN.N4, [] { bmarks::module_4(); }},
    {"Module/6", &MAIN.N6, [] { bmarks::module_6(); }},
    {"Module/7", &MAIN.N7, [] { bmarks::module_7(); }},
    {"Module/8", &MAIN.N8, [] { bmarks::module_8(); }},
    {"Module/9", &MAIN.N9, [] { bmarks::module_9(); }},
    {"Module/11", &MAIN.N11, [] { bmarks::module_11(); }},
};

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("OuterIteration", outer_iteration)
        ->ArgName("INNER")
        ->Arg(1)
        ->Arg(bench::inner_count)
        ->Unit(benchmark::kMicrosecond);
    for (const ModuleLoop& loop : module_loops) {
        benchmark::RegisterBenchmark(loop.name, [&loop](benchmark::State& state) {
            run_module(state, *loop.count, loop.run);
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("Module/3", module_3)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
