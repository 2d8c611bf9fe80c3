// The table a measurement prints: every run's passes, the summary over the
// runs, and the report of every run that is not valid.
#pragma once

#include <string>

#include "runner/measurement.h"

namespace runner {

std::string table_of(const Measurement& measurement);

// The rows of the CSV file: one for each pass of each copy of each run.
std::string csv_of(const Measurement& measurement);

}  // namespace runner
