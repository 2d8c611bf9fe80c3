/*
 * Sums up a series of values and measures how far intervals coincide, working only on the
 * arguments.
 */
#include "runner/stats.h"

#include <algorithm>

namespace runner {

std::optional<Spread> spread_of(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    Spread spread;
    spread.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    spread.smallest = values.front();
    spread.largest = values.back();
    // A zero median gives 0 instead of a division by zero; 90, 100 and 110 give 20.
    spread.percent = spread.median != 0 ? (spread.largest - spread.smallest) / spread.median * 100 : 0;
    return spread;
}

double overlap_of(const std::vector<Interval>& intervals) {
    if (intervals.empty()) return 0;
    double latest_start = intervals.front().start, earliest_end = intervals.front().end;
    double shortest = intervals.front().end - intervals.front().start;
    for (const Interval& interval : intervals) {
        latest_start = std::max(latest_start, interval.start);
        earliest_end = std::min(earliest_end, interval.end);
        shortest = std::min(shortest, interval.end - interval.start);
    }
    // An interval without length cannot be divided by, so the answer is simply whether all meet.
    if (shortest <= 0) return earliest_end >= latest_start ? 1 : 0;
    // For 0 to 10 and 4 to 12 this is 6 / 8 = 0.75.
    return (earliest_end - latest_start) / shortest;
}

}  // namespace runner
