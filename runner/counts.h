// The counts a run is given: the limits that keep the benchmark's integer
// products exact in both builds, and the calibration that finds counts for
// a first pass of a chosen length from short probe runs.
#pragma once

#include <optional>

namespace runner {

struct Counts {
    long long inner = 0;
    long long outer = 0;
};

// The second pass runs OUTER x 2 INNER outer-iteration units, a 32-bit
// product in the program: beyond it the rate of the 32-bit build comes from
// a wrapped product and the checked build stops.
constexpr long long largest_product = 2147483647;
bool products_fit(const Counts& counts);

// Calibrated counts keep INNER at this value and raise OUTER (a smaller
// INNER only when the whole pass needs less): the checked build runs
// INNER up to 1,194,373 through both passes, and a fixed INNER keeps the
// work of one outer iteration the same on every machine.
constexpr long long calibrated_inner = 1000;

// INNER x OUTER of at least `product`, INNER as above; OUTER stops at the
// largest that fits.
Counts split_product(long long product);

// What a probe run showed: whether it ended at a pass that lasted no clock
// step at all, and otherwise the second pass's seconds and rate.
struct Probe {
    bool within_clock_step = false;
    double second_seconds = 0;
    double second_rate = 0;
};

// A probe's second pass must last this long for its rate to stand for the
// machine: a hundredth of a second of clock is then 2 %.
constexpr double probe_seconds = 0.5;
constexpr Counts first_probe{10, 1};

// The next probe after `done`, or nothing when `probe` is long enough.
// Throws std::runtime_error when the counts would leave the range that
// fits and the clock still shows too little.
std::optional<Counts> next_probe(const Counts& done, const Probe& probe);

// Counts whose first pass lasts at least `seconds` at `rate` kilomorvs per
// second, with a margin of 10 % for the probe's own error; `clamped` tells
// that the largest counts that fit give a shorter pass.
struct Choice {
    Counts counts;
    bool clamped = false;
};
Choice counts_for(double rate, double seconds);

}  // namespace runner
