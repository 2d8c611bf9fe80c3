// Reading what one run of the benchmark wrote: the records of its report on
// standard output, taken line by line as they arrive, and the failure
// report on standard error.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace runner {

// One timed pass as its records show it. A field filled with asterisks (or
// an infinity) has no value. The times are those at which the pass's
// separator row and its first result line arrived: the clock readings of
// the pass lie between them.
struct Pass {
    std::optional<long long> number;
    std::optional<long long> outer;
    std::optional<long long> inner;
    bool has_result = false;  // its elapsed-time record arrived
    std::optional<double> seconds;
    std::optional<double> rate;
    double started_at = -1;  // -1: not seen
    double ended_at = -1;
};

struct Failure {
    std::string position;  // "DMORV.CPP(256)", empty without a position prefix
    std::string code;      // "M6103"
    std::string context;   // "MATH", "READ(CON)", "$DEBUG", ... or empty
    std::string message;   // "floating-point error: divide by zero"
};

struct Report {
    bool inner_prompt = false;
    bool outer_prompt = false;
    std::vector<Pass> passes;
    bool has_summary = false;
    std::optional<double> time_error;
    std::optional<double> rate_error;
    std::optional<double> percent_error;
    bool warning = false;
    std::optional<Failure> failure;
    std::vector<std::string> unknown_lines;  // lines of either stream not understood
};

// Splits standard output into lines (LF ends a line, a CR before it is
// dropped), each stamped with the arrival time of its first byte, and reads
// every complete line into the report.
class ReportReader {
public:
    void add_output(const std::string& bytes, double seconds);
    void add_error(const std::string& bytes);
    // Reads the unfinished last line and the error text; call once, when
    // the run has ended.
    Report finish();

private:
    void read_line(const std::string& line, double seconds);
    Report report_;
    std::string line_;
    double line_started_ = -1;
    std::string error_;
};

// The value of a numeric field of the report, blanks around it allowed:
// nothing for asterisks, an infinity or a NaN text, or anything else that
// is not a number.
std::optional<double> real_field(const std::string& text);
std::optional<long long> integer_field(const std::string& text);

// Reads a failure report ("DMORV.CPP(48) : run-time error F6101: READ(CON)"
// CR LF "- invalid INTEGER"); lines that belong to none go to `unknown`.
std::optional<Failure> read_failure(const std::string& text, std::vector<std::string>& unknown);

}  // namespace runner
