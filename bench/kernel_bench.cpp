// The kernel as the program runs it: one outer iteration at INNER = 1 and at
// INNER = 100, and the loop of each module alone, per iteration.
#include <cstdint>

#include "bench/suite.h"

namespace {

using bmarks::KERNEL_STATE;
using bmarks::MAIN;

void outer_iteration(benchmark::State& state) {
    MAIN.INNER = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) bmarks::outer_iteration();
    bench::report_steps(state, 1);
}

// A module runs as in the outer iteration: its own assignments, then its
// loop over its count at the suite's inner count. The time per step is the
// time of one iteration of its loop.
template <typename Module>
void run_module(benchmark::State& state, const std::int32_t& count, Module module) {
    bench::set_kernel_counts();
    for (auto _ : state) module();
    bench::report_steps(state, count);
}

void module_2(benchmark::State& state) {
    run_module(state, MAIN.N2, [] { bmarks::module_2(); });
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

void module_4(benchmark::State& state) {
    run_module(state, MAIN.N4, [] { bmarks::module_4(); });
}

void module_6(benchmark::State& state) {
    run_module(state, MAIN.N6, [] { bmarks::module_6(); });
}

void module_7(benchmark::State& state) {
    run_module(state, MAIN.N7, [] { bmarks::module_7(); });
}

void module_8(benchmark::State& state) {
    run_module(state, MAIN.N8, [] { bmarks::module_8(); });
}

void module_9(benchmark::State& state) {
    run_module(state, MAIN.N9, [] { bmarks::module_9(); });
}

void module_11(benchmark::State& state) {
    run_module(state, MAIN.N11, [] { bmarks::module_11(); });
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("OuterIteration", outer_iteration)
        ->ArgName("INNER")
        ->Arg(1)
        ->Arg(bench::inner_count)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Module/2", module_2)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Module/3", module_3)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Module/4", module_4)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Module/6", module_6)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Module/7", module_7)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Module/8", module_8)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Module/9", module_9)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Module/11", module_11)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
