// The figures a series of runs is summed up by, and the test that the
// copies of one run timed their passes at the same time.
#pragma once

#include <optional>
#include <vector>

namespace runner {

struct Spread {
    double median = 0;
    double smallest = 0;
    double largest = 0;
    double percent = 0;  // (largest - smallest) in per cent of the median
};
// Nothing for no values.
std::optional<Spread> spread_of(std::vector<double> values);

struct Interval {
    double start = 0;
    double end = 0;
};

// The share of the shortest interval during which every interval ran:
// 1 when all cover the same time, 0 or less when two do not meet at all.
double overlap_of(const std::vector<Interval>& intervals);

// A sum of rates of copies stands for the machine only when every copy's
// pass ran for this share of the time together with all the others.
constexpr double overlap_needed = 0.9;

}  // namespace runner
