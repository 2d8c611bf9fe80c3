#include "runner/measure.h"

#include <stdexcept>

namespace runner {

namespace {

// What the progress line says while one run goes.
struct Stage {
    Progress& progress;
    std::string what;
    double expected = 0;
    Ticker ticker() {
        if (!progress.enabled()) return nullptr;
        return [this](double elapsed) { progress.show(what, elapsed, expected); };
    }
};

// Whether a probe run is one whose pass ended within one step of the
// clock: its division by an elapsed time of 0 failed.
bool within_clock_step(const CopyRun& copy) {
    if (!copy.report.failure) return false;
    const std::string& code = copy.report.failure->code;
    return (code == "M6103" || code == "M6101") && copy.report.passes.size() <= 2 &&
           (copy.report.passes.empty() || !copy.report.passes.back().has_result);
}

std::string report_text(const CopyRun& copy) {
    std::string text;
    for (const std::string& problem : copy.problems) text += "  " + problem + "\n";
    return text + "its output:\n" + copy.output + "\n" + copy.error;
}

// Probe runs from small counts up, until the second pass lasts long
// enough to give the rate; then the counts for the first-pass length.
std::optional<Counts> calibrate(const Plan& plan, Measurement& m, Progress& progress) {
    Counts probe = first_probe;
    std::vector<int> processor(plan.processors.begin(), plan.processors.begin() + 1);
    for (int number = 1;; ++number) {
        Stage stage{progress, "calibrating, probe " + std::to_string(number) + " (INNER " +
                                  std::to_string(probe.inner) + " x OUTER " + std::to_string(probe.outer) + ")"};
        const std::optional<Run> run = perform_run(plan.program, probe, processor, stage.ticker());
        if (!run) return std::nullopt;
        const CopyRun& copy = run->copies.front();
        ProbeRecord record{probe, within_clock_step(copy), 0, 0};
        if (!record.within_clock_step) {
            // A short probe draws the warning and so is not valid as a run;
            // anything else that is wrong stops the calibration.
            std::vector<std::string> others;
            for (const std::string& problem : copy.problems) {
                if (problem != warning_problem) others.push_back(problem);
            }
            const std::optional<double> rate =
                copy.report.passes.size() == 2 ? pass_rate(copy.report.passes[1]) : std::nullopt;
            if (!others.empty() || !rate) {
                throw CalibrationFailed{"the probe run with INNER " + std::to_string(probe.inner) + " and OUTER " +
                                        std::to_string(probe.outer) + " failed:\n" + report_text(copy)};
            }
            record.second_seconds = *copy.report.passes[1].seconds;
            record.second_rate = *rate;
        }
        m.probes.push_back(record);
        std::optional<Counts> next;
        try {
            next = next_probe(probe, Probe{record.within_clock_step, record.second_seconds, record.second_rate});
        } catch (const std::runtime_error& error) {
            throw CalibrationFailed{error.what()};
        }
        if (!next) {
            const Choice choice = counts_for(record.second_rate, plan.seconds);
            m.clamped = choice.clamped;
            return choice.counts;
        }
        probe = *next;
    }
}

double run_seconds(const Run& run) {
    double longest = 0;
    for (const CopyRun& copy : run.copies) {
        if (copy.report.passes.size() == 2 && copy.report.passes[0].seconds && copy.report.passes[1].seconds) {
            const double total = *copy.report.passes[0].seconds + *copy.report.passes[1].seconds;
            if (total > longest) longest = total;
        }
    }
    return longest;
}

}  // namespace

bool measure(const Plan& plan, Measurement& m, Progress& progress) {
    m.copies = static_cast<int>(plan.processors.size());
    m.repeat = plan.repeat;
    m.calibrated = !plan.counts;
    m.seconds = plan.seconds;
    double expected = 0;
    if (plan.counts) {
        m.counts = *plan.counts;
    } else {
        const std::optional<Counts> counts = calibrate(plan, m, progress);
        if (!counts) return false;
        m.counts = *counts;
        const double rate = m.probes.back().second_rate;
        if (rate > 0) expected = 3.0 * static_cast<double>(m.counts.inner * m.counts.outer) * 100.0 / rate;
    }
    const std::vector<int> first(plan.processors.begin(), plan.processors.begin() + 1);
    // One run: its progress label, the processors of its copies, the list
    // it goes to. The next run is expected to last as long as this one.
    auto one_run = [&](const std::string& what, const std::vector<int>& processors, std::vector<Run>& into) {
        Stage stage{progress, what, expected};
        std::optional<Run> run = perform_run(plan.program, m.counts, processors, stage.ticker());
        if (!run) return false;
        if (run_seconds(*run) > 0) expected = run_seconds(*run);
        into.push_back(std::move(*run));
        return true;
    };
    for (int k = 1; k <= plan.repeat; ++k) {
        const std::string what = "run " + std::to_string(k) + " of " + std::to_string(plan.repeat);
        // All copies together first, then one copy alone for the scaling
        // efficiency.
        if (m.copies == 1) {
            if (!one_run(what, plan.processors, m.runs)) return false;
            continue;
        }
        if (!one_run(what + ", " + std::to_string(m.copies) + " copies together", plan.processors, m.runs) ||
            !one_run(what + ", one copy alone", first, m.single_runs)) {
            return false;
        }
    }
    progress.clear();
    return true;
}

}  // namespace runner
