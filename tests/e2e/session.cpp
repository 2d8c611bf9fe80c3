/*
 * Turns a connection into the matching process run: redirected programs get their input in one
 * block, a terminal program gets prompt-and-answer steps. session_dialogue takes the same
 * connection and answers, so the expected console text can be built to match the run. Tests skip a
 * run when not_compared_under_wine gives a reason.
 */
#include "tests/e2e/session.h"

#include <vector>

namespace e2e {

const char* not_compared_under_wine(Connection connection) {
    if (!under_wine) return nullptr;
    switch (connection) {
    case Connection::terminal:
        return "a terminal under Wine goes through Wine's own console emulation (cursor escapes, Ctrl-Z "
               "handled by Wine), so its bytes are not compared; the platform's unit tests of its console "
               "test cover the one shared unit";
    case Connection::closed_input:
        return "under Wine a closed standard handle is taken for a disk file: every run gets an explicit "
               "standard input";
    default:
        return nullptr;
    }
}

Result run_session(const Build& build, Connection connection, const std::string& inner_typed,
                   const std::string& outer_typed, const Clock& clock, int time_limit_seconds) {
    const Launch launch{build.program, clock, time_limit_seconds};
    // Nothing is put between the answers: "10\n" and "5\n" give "10\n5\n", but "10" and "5\n"
    // would read as 105.
    const std::string answers = inner_typed + outer_typed;
    switch (connection) {
    case Connection::pipe:
        return run_redirected(launch, Input::pipe, answers, Output::pipe);
    case Connection::files:
        return run_redirected(launch, Input::file, answers, Output::file);
    case Connection::terminal: {
        std::vector<Step> steps = {{inner_prompt, inner_typed}};
        // Without an outer answer there is one step, so steps_done can reach only 1.
        if (!outer_typed.empty()) steps.push_back({outer_prompt, outer_typed});
        return run_on_terminal(launch, steps);
    }
    case Connection::closed_input:
        // The caller's clock and answers are dropped here; the time limit still applies.
        return run_redirected(Launch{build.program, machine_clock(), time_limit_seconds}, Input::closed, "", Output::pipe);
    case Connection::directory_input:
        return run_redirected(launch, Input::directory, "", Output::pipe);
    case Connection::full_output:
        return run_redirected(launch, Input::pipe, answers, Output::full_device);
    case Connection::read_only_output:
        return run_redirected(launch, Input::pipe, answers, Output::read_only_file);
    }
    // Reached only by a value outside the enumerators, since every case returns.
    return Result{};
}

Dialogue session_dialogue(Connection connection, const std::string& inner_typed, const std::string& outer_typed) {
    return Dialogue{connection == Connection::terminal, inner_typed, outer_typed};
}

}  // namespace e2e
