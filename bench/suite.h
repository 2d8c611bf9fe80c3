// What the benchmarks of the suite share: the counts they run with and the
// way every one of them reports its time per step.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bmarks/kernel.h"
#include "bmarks/modules.h"

namespace bench {

// Every module loop and every part of the floor runs the counts that an
// outer iteration computes at this inner count, so that the parts see the
// same values as the modules they stand for.
inline constexpr std::int32_t inner_count = 100;

// T1, T2, T3 and the eight counts, set by the kernel's own statements.
inline void set_kernel_counts() {
    bmarks::MAIN.INNER = inner_count;
    bmarks::set_constants_and_counts();
}

// The time of one step (an iteration of a module loop, an application of a
// part), reported as the counter "per_step" in seconds. Every benchmark of
// the suite reports it, so that its output has one column layout.
inline void report_steps(benchmark::State& state, double steps_per_iteration) {
    state.counters["per_step"] = benchmark::Counter(
        steps_per_iteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench
