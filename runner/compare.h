// Records of several machines or builds side by side: each one's median
// rate and spread, its ratio to the first, and whether the difference from
// the first lies outside the two records' own spread.
#pragma once

#include <string>
#include <vector>

#include "runner/record.h"

namespace runner {

struct Comparison {
    Summary summary;
    double ratio = 1;             // median over the first record's median
    bool outside_spread = false;  // its range of rates and the first's do not meet
};

std::vector<Comparison> compare(const std::vector<Summary>& summaries);

std::string comparison_table(const std::vector<Comparison>& comparisons);

// The same as a bar chart: a bar for each median, error bars from the
// smallest to the largest rate. Plain SVG 1.1.
std::string comparison_chart(const std::vector<Comparison>& comparisons);

}  // namespace runner
