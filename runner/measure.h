// The steps of one measurement: calibration by probe runs, then the
// repeated runs, one copy alone and all copies together, with progress.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runner/measurement.h"
#include "runner/progress.h"

namespace runner {

struct Plan {
    std::string program;          // absolute path
    std::optional<Counts> counts;  // nothing: calibrate
    double seconds = 10;          // first-pass length to calibrate for
    int repeat = 3;
    std::vector<int> processors;  // one per copy
};

// Thrown when the calibration cannot find counts; the message says why.
struct CalibrationFailed {
    std::string message;
};

// Fills the counts, probes and runs of `measurement`; returns false when
// an interrupt stopped it (every copy is stopped then).
bool measure(const Plan& plan, Measurement& measurement, Progress& progress);

}  // namespace runner
