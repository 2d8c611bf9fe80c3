// What the console does differently in the two deliverables, as one constant
// table. The console reads it and never asks which build it is part of; the
// program's start-up chooses the table of its own deliverable.
#pragma once

namespace console {

struct BuildRules {
    // Each read holds back the Ctrl-Z and NUL bytes at the end of what the
    // system returned; the next read begins with them.
    bool holds_back_end_bytes;
    // A real field is rounded from this many significant digits of its value.
    int significand_digits;
    // A floating-point fault ends the run with 128 plus the fault's number
    // (1 invalid operation, 3 division by zero, 4 overflow); otherwise with 1.
    bool fault_status_names_fault;
    // The message of the division-by-zero report.
    const char* divide_by_zero_message;
    // A failure report begins with the source file and the statement in
    // progress, when there is one.
    bool names_statement_in_progress;
    // The x87 unit computes with a 64-bit significand, as the build's own
    // control word sets it at start-up.
    bool extended_working_precision;
    // Every end of the run verifies that the start of the data area is
    // untouched.
    bool checks_null_area;
};

// The rules of the program this console is part of, defined by its start-up.
extern const BuildRules build_rules;

}  // namespace console
