// Runs the whole program on the scripted platform: the answers, the clock
// readings and the kind of standard handles come from the test.
#pragma once

#include <string>
#include <vector>

#include "tests/fake_platform.h"

namespace fake {

struct RunResult {
    int status;
    std::string out;  // everything written to standard output
    std::string err;  // everything written to standard error
};

// A clock reading given as hours, minutes, seconds and hundredths.
struct Reading {
    int hour, minute, second, hundredth;
};

// Starts the program from a clean program state with the script as set up
// (answers in script().reads) and the clock readings, and runs it to its end.
RunResult run_program(const std::vector<Reading>& clock);

// The bytes of one record as the console receives them.
std::string crlf(const std::string& text);

}  // namespace fake
