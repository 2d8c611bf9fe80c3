// One run of a built program with its console connected one of the ways
// the tests use, answering its two prompts.
#pragma once

#include <string>

#include "tests/e2e/expected.h"
#include "tests/e2e/process.h"

namespace e2e {

enum class Connection {
    pipe,              // answers through a pipe, report to a pipe
    files,             // answers from a file, report to a file
    terminal,          // both on one pseudo-terminal, answers typed at the prompts
    closed_input,      // no standard input (the machine's own clock)
    directory_input,   // standard input is a directory
    full_output,       // report to /dev/full, answers through a pipe
    read_only_output,  // report to a file opened for reading only
};

// Why runs with the connection are not compared under Wine, or nullptr when
// they are.
const char* not_compared_under_wine(Connection connection);

// Redirected, the two answers are the input bytes one after the other; at a
// terminal each is typed once its prompt has appeared (an empty answer is
// not typed at all). A run still going after the time limit is stopped.
Result run_session(const Build& build, Connection connection, const std::string& inner_typed,
                   const std::string& outer_typed, const Clock& clock, int time_limit_seconds = 20);

// The dialogue such a session holds, for the console text it must show.
Dialogue session_dialogue(Connection connection, const std::string& inner_typed, const std::string& outer_typed);

}  // namespace e2e
