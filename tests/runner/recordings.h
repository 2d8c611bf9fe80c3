// The recorded reports of tests/runner/recordings, read back.
#pragma once

#include <string>

#include "runner/process.h"
#include "runner/report.h"

namespace runner_test {

struct Recording {
    std::string output;
    std::string error;
    int status = -1;
};

// CASE.PROGRAM, as record.sh names it.
Recording recording(const std::string& name);

// The recording read in pieces as the program writes them: every line
// control on its own and every text on its own, the n-th piece at second n.
runner::Report read_recording(const Recording& recorded);

runner::Ending ending_of(const Recording& recorded);

}  // namespace runner_test
