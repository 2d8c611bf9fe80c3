// Runs of the benchmark as an operator makes them: the two answers through
// a pipe, the report read from standard output as it arrives, and every
// line of it judged.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runner/counts.h"
#include "runner/process.h"
#include "runner/report.h"

namespace runner {

// One copy's run: how it ended, what it wrote and what that says.
struct CopyRun {
    int processor = -1;
    Ending ending;
    std::string output;
    std::string error;
    Report report;
    std::vector<std::string> problems;  // empty for a valid run
    bool valid() const { return problems.empty(); }
};

// The rate of a pass: as the report shows it, or, when its field is full
// of asterisks, from the counts and the elapsed time.
std::optional<double> pass_rate(const Pass& pass);
// The second pass's rate of a valid copy run.
std::optional<double> second_rate(const CopyRun& copy);

// The problem of a run whose second pass drew the short-time warning.
constexpr const char* warning_problem = "short-time warning: the second pass took less than 10 seconds";

// Everything that makes a run invalid, in words: an unexpected status or a
// signal, a failure report, a missing or unreadable record, counts other
// than those given, the short-time warning, lines that are not the report.
std::vector<std::string> problems_of(const Report& report, const Ending& ending, const Counts& counts);

// N copies started together, one per processor listed.
struct Run {
    std::vector<CopyRun> copies;
    std::vector<double> overlap;  // per pass, when more than one copy ran
    bool overlapped = true;
    bool valid() const;
    std::optional<double> machine_rate() const;  // sum of the second-pass rates
};

// What a progress display is told while a run goes.
using Ticker = std::function<void(double elapsed)>;

// Runs copies of `program` with `counts`, one on each of `processors`
// (an empty list: one copy, not pinned). Returns nothing when interrupted,
// after every copy is stopped.
std::optional<Run> perform_run(const std::string& program, const Counts& counts, const std::vector<int>& processors,
                               const Ticker& ticker);

// The answers that give the program its counts.
std::string answers_for(const Counts& counts);

// The program's reply to no input at all: the first prompt, then the
// report of the end of the input. Whether it is the benchmark, and whether
// it is the checked build (its reports carry a position prefix).
struct Identity {
    bool benchmark = false;
    bool checked = false;
    std::string seen;  // what it wrote, for the message when it is not
};
std::optional<Identity> identify(const std::string& program);

}  // namespace runner
