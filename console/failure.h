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

// Registers the end of the run: from here on every report and the normal end
// close the console output before the process ends. Called once at start-up.
void register_end_of_run();

// The end of the run: closes the console output, then ends the process with
// `status`. Used by the normal end (status 0) and by every failure report.
[[noreturn]] void end_run(int status);

// The floating-point environment of the run: invalid operation, division by
// zero and overflow end the run with their report, the other exceptions are
// masked. Set once at start-up.
void set_floating_point_environment();

// For a platform that cannot trap: reports a fault that the exception flags
// show after a division that may fault.
void check_floating_point_flags();

}  // namespace console
