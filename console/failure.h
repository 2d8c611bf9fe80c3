// Every failure the program can meet, and the one way a run ends.
#pragma once

namespace console {

// The failures, in the order of the run time's table of reports.
enum class Failure {
    invalid_integer,         // F6101
    integer_input_overflow,  // F6100
    multiple_radix,          // F6302
    illegal_radix,           // F6303
    repeat_not_positive,     // F6502
    multiple_repeat,         // F6503
    invalid_number,          // F6504
    end_of_file,             // F6501
    read_failed,             // F6500
    terminal_overflow,       // F6407
    no_space_left,           // F6422
    write_refused,           // F6421
    fp_invalid,              // M6101
    fp_divide_by_zero,       // M6103
    fp_overflow,             // M6104
    integer_overflow,        // F6099, checked build only
    subscript_out_of_range,  // F6096, checked build only
    stack_overflow,          // R6000, checked build only
    null_pointer_assignment, // R6001, checked build only
    no_floating_point,       // R6002, checked build only
};

// Writes the failure report on standard error and ends the run with the
// failure's exit status. Safe to call from a floating-point fault handler.
[[noreturn]] void report_failure(Failure failure);

// Puts the end of the run into its starting state: no report written yet and
// no end under way, so that the first report, or the normal end, closes the
// console output before the process ends. Called once at start-up; a fresh
// process already starts so, a second run in the same process does not.
void reset_end_of_run_state();

// The end of the run: closes the console output, then ends the process with
// `status`. Used by the normal end (status 0) and by every failure report.
[[noreturn]] void end_run(int status);

}  // namespace console
