// One invocation's measurement as a whole: what was run, where, with which
// counts, every run, and the figures that sum them up. The record files
// (record.h), the CSV rows and the table are all written from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runner/counts.h"
#include "runner/process.h"
#include "runner/session.h"
#include "runner/stats.h"

namespace runner {

// The compiler that built a program, recorded when the runner was built
// in the same tree.
struct Build {
    std::string compiler;
    std::string version;
    std::string flags;
};

struct ProgramInfo {
    std::string path;  // absolute
    std::string name;  // as asked for: dmorv32, dmorv or the path
    bool checked = false;
    std::optional<Build> build;
};

// A probe of the calibration: its counts and what its second pass showed.
struct ProbeRecord {
    Counts counts;
    bool within_clock_step = false;
    double second_seconds = 0;
    double second_rate = 0;
};

struct Measurement {
    std::string started;  // UTC, ISO 8601
    Host host;
    ProgramInfo program;
    Counts counts;
    bool calibrated = false;
    double seconds = 0;  // first-pass length asked for, when calibrated
    bool clamped = false;  // the largest counts that fit give a shorter pass
    std::vector<ProbeRecord> probes;
    int copies = 1;
    int repeat = 0;
    std::vector<Run> runs;         // the runs of all copies together
    std::vector<Run> single_runs;  // one copy alone, when copies > 1

    // Over the runs: their second-pass rate (the machine rate with copies).
    std::vector<double> rates() const;
    std::optional<Spread> summary() const;
    std::optional<Spread> single_summary() const;
    // The machine rate over the number of copies times one copy's rate.
    std::optional<double> scaling_efficiency() const;
    bool valid() const;
};

}  // namespace runner
