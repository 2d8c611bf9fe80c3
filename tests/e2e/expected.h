// What a run of a built program is expected to write, worked out from the
// program's rules for given answers and clock readings: the console text on
// standard output (records, line controls, the figures of the passes edited
// as the report edits them) and the failure report on standard error.
#pragma once

#include <cstdint>
#include <string>

#include "tests/e2e/process.h"

namespace e2e {

// The precision at which a build evaluates the clock and the statistics:
// the significand of every intermediate result, rounded to nearest even.
enum class WorkingPrecision {
    double_precision,    // 53 bits: every operation rounded to double
    extended_precision,  // 64 bits: the x87's extended format
};

// One of the two deliverables and the rules in which they differ.
struct Build {
    const char* name;
    std::string program;  // path of the built program
    bool checked;         // the checked build (dmorv)
    WorkingPrecision precision;
};

const Build& dmorv32();
const Build& dmorv();

// Texts of the prompts without their line-control character.
extern const std::string inner_prompt;
extern const std::string outer_prompt;

// Edits a value as an integer field Iw.m and a real field F12.2.
std::string integer_field(std::int32_t value, int width, int min_digits);
std::string real_field(const Build& build, double value);

// The figures of a run as the driver computes them from the four clock
// readings that the clock gives.
struct Figures {
    std::int32_t inner[2];  // inner count of each pass
    double elapsed[2];
    double rate[2];
    double time_error;
    double rate_error;
    double percent_error;
};
Figures figures(const Build& build, const Clock& clock, std::int32_t inner, std::int32_t outer);

// How the console was connected and what was typed at it.
struct Dialogue {
    bool shared_unit;         // standard input and output both on the terminal
    std::string inner_typed;  // typed at the inner-count prompt (echoed on a terminal)
    std::string outer_typed;
};

// The point the run had reached when it ended.
enum class Reached {
    nothing,       // not even the first prompt was written
    inner_answer,  // the inner-count prompt, waiting for its answer
    outer_answer,  // both prompts
    pass_1_rate,   // pass 1's header and separator row, before its result
    pass_2_rate,   // pass 1 complete, pass 2's header and separator row
    percentage,    // both passes complete, before the summary
    end,           // the whole report, summary and warning included
};

// Standard output up to that point, without the line end that closing the
// console may add after the last record.
std::string console_text(const Build& build, const Dialogue& dialogue, Reached reached, const Clock& clock,
                         std::int32_t inner, std::int32_t outer);

// What the terminal shows of the typed text: the end-of-input key is not
// echoed, everything else is.
std::string terminal_echo(const std::string& typed);

// The failure report for an error code, in the statement given (the checked
// build names it in front of the report), and the exit status it ends with.
std::string failure_report(const Build& build, const std::string& code, int statement);
int failure_status(const Build& build, const std::string& code);

}  // namespace e2e
