/*
 * Runs the program inside the test process: it queues the clock readings, clears the program's
 * global state, and turns the exception that stands for the process's end into a status next to
 * the captured output.
 */
#include "tests/program_runner.h"

#include "bmarks/kernel.h"
#include "bmarks/program.h"
#include "console/failure.h"
#include "console/tracking.h"

namespace fake {

RunResult run_program(const std::vector<Reading>& clock) {
    for (const Reading& reading : clock)
        script().clock.push_back(time_of_day(reading.hour, reading.minute, reading.second, reading.hundredth));
    bmarks::KERNEL_STATE = {};
    bmarks::MAIN = {};
    bmarks::PROCEDURES = {};
    // A new process: no report written yet, no statement in progress.
    console::reset_end_of_run_state();
    console::tracking = {};
    // Stays -1 if the program returns without ProcessEnded.
    int status = -1;
    try {
        bmarks::run_program();
    } catch (const ProcessEnded& ended) {
        status = ended.status;
    }
    return {status, script().written(1), script().written(2)};
}

std::string crlf(const std::string& text) { return "\r\n" + text; }

}  // namespace fake
