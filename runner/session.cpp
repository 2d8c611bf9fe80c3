/*
 * Runs copies of the benchmark, feeds each its two counts and judges what comes back. While they
 * run, perform_run hands every piece of output to the reader of the copy that wrote it; only once
 * run_together has returned does it close the readers and turn each report into a list of
 * problems. An empty list is what makes a copy valid, and the rates of a run are summed only when
 * its copies are all valid and their passes overlapped. identify is a separate path: it starts a
 * program with empty input and compares the reply with the one expected.
 */
#include "runner/session.h"

#include "runner/stats.h"

#include <string>

namespace runner {

namespace {

std::string pass_name(std::size_t index) { return "pass " + std::to_string(index + 1); }

}  // namespace

// A printed rate wins; otherwise it is outer * inner * 100 / seconds, so 50 outer and 1000 inner
// loops in 2.5 s give 2000000. The counts become doubles before they are multiplied, so large ones
// cannot overflow an integer.
std::optional<double> pass_rate(const Pass& pass) {
    if (pass.rate) return pass.rate;
    if (!pass.seconds || *pass.seconds <= 0 || !pass.outer || !pass.inner) return std::nullopt;
    return static_cast<double>(*pass.outer) * static_cast<double>(*pass.inner) * 100.0 / *pass.seconds;
}

std::optional<double> second_rate(const CopyRun& copy) {
    // The size test guards the index below: a CopyRun that was never judged has no problems
    // either, and so counts as valid with no passes.
    if (!copy.valid() || copy.report.passes.size() != 2) return std::nullopt;
    return pass_rate(copy.report.passes[1]);
}

std::vector<std::string> problems_of(const Report& report, const Ending& ending, const Counts& counts) {
    std::vector<std::string> problems;
    if (!ending.exited) {
        // For a copy that did not exit by itself, status holds the signal number instead of an
        // exit status.
        problems.push_back("ended by signal " + std::to_string(ending.status));
    } else if (ending.status != 0) {
        problems.push_back("exit status " + std::to_string(ending.status));
    }
    if (report.failure) {
        std::string text = "failure report " + report.failure->code;
        if (!report.failure->message.empty()) text += " (" + report.failure->message + ")";
        if (!report.failure->position.empty()) text += " at " + report.failure->position;
        problems.push_back(text);
    }
    if (!report.inner_prompt || !report.outer_prompt) problems.push_back("the prompts are missing");
    // Both passes are looked for whatever the report holds, so an empty report names pass 1 and
    // pass 2 as missing.
    for (std::size_t i = 0; i < 2; ++i) {
        if (i >= report.passes.size()) {
            problems.push_back(pass_name(i) + " is missing");
            continue;
        }
        const Pass& pass = report.passes[i];
        // The second pass is expected to run twice the inner loops: with 1000 given, 1000 and then
        // 2000.
        const long long inner = i == 0 ? counts.inner : counts.inner * 2;
        // Only a count that is present and different is a problem; a field without a value passes
        // here.
        if ((pass.number && *pass.number != static_cast<long long>(i + 1)) ||
            (pass.outer && *pass.outer != counts.outer) || (pass.inner && *pass.inner != inner)) {
            problems.push_back(pass_name(i) + " ran other counts than those given");
        }
        if (!pass.has_result) {
            problems.push_back(pass_name(i) + " wrote no result");
        } else if (!pass.seconds || *pass.seconds <= 0) {
            // Testing the time first means the last branch is reached only with a time above zero,
            // when the rate and at least one count have no value.
            problems.push_back(pass_name(i) + " has no elapsed time above zero");
        } else if (!pass_rate(pass)) {
            problems.push_back(pass_name(i) + " has no rate");
        }
    }
    if (report.passes.size() > 2) problems.push_back("more than two passes");
    if (!report.has_summary) problems.push_back("the summary is missing");
    if (report.warning) problems.push_back(warning_problem);
    if (!report.unknown_lines.empty()) {
        problems.push_back("lines that are not part of the report: \"" + report.unknown_lines.front() + "\"");
    }
    return problems;
}

bool Run::valid() const {
    // A run without copies is not valid. For a single copy overlapped keeps its initial true, so
    // only the copy's own problems decide.
    if (copies.empty() || !overlapped) return false;
    for (const CopyRun& copy : copies) {
        if (!copy.valid()) return false;
    }
    return true;
}

std::optional<double> Run::machine_rate() const {
    if (!valid()) return std::nullopt;
    double sum = 0;
    for (const CopyRun& copy : copies) {
        const std::optional<double> rate = second_rate(copy);
        // One copy without a rate voids the whole sum, since a partial sum would understate the
        // machine.
        if (!rate) return std::nullopt;
        sum += *rate;
    }
    return sum;
}

// The inner count goes first because the program prompts for it first: 1000 inner and 50 outer
// loops give "1000", then "50", each ended by LF.
std::string answers_for(const Counts& counts) {
    return std::to_string(counts.inner) + "\n" + std::to_string(counts.outer) + "\n";
}

std::optional<Run> perform_run(const std::string& program, const Counts& counts, const std::vector<int>& processors,
                               const Ticker& ticker) {
    std::vector<Launch> launches;
    if (processors.empty()) {
        launches.push_back(Launch{program, answers_for(counts), -1});
    } else {
        for (int processor : processors) launches.push_back(Launch{program, answers_for(counts), processor});
    }
    // Launches, readers, copies and endings share one index. Readers and copies get their full
    // size before the start, because the callbacks index into them as output arrives.
    std::vector<ReportReader> readers(launches.size());
    Run run;
    run.copies.resize(launches.size());
    const Outcome outcome = run_together(
        launches,
        [&](const Piece& piece) {
            CopyRun& copy = run.copies[piece.copy];
            if (piece.stream == Stream::output) {
                // The raw bytes are kept beside the parsed report so that table_of can show an
                // invalid copy's output as it was written.
                copy.output += piece.bytes;
                readers[piece.copy].add_output(piece.bytes, piece.seconds);
            } else {
                copy.error += piece.bytes;
                readers[piece.copy].add_error(piece.bytes);
            }
        },
        [&](double elapsed) {
            if (ticker) ticker(elapsed);
        },
        ticker ? 0.25 : 0, 0);
    if (outcome.interrupted) return std::nullopt;
    for (std::size_t i = 0; i < run.copies.size(); ++i) {
        CopyRun& copy = run.copies[i];
        copy.processor = launches[i].processor;
        copy.ending = outcome.endings[i];
        // finish must come before problems_of: it reads the unfinished last line and the error
        // text, which can hold the failure report.
        copy.report = readers[i].finish();
        copy.problems = problems_of(copy.report, copy.ending, counts);
    }
    if (run.copies.size() > 1) {
        for (std::size_t pass = 0; pass < 2; ++pass) {
            std::vector<Interval> intervals;
            for (const CopyRun& copy : run.copies) {
                if (pass >= copy.report.passes.size()) break;
                const Pass& timed = copy.report.passes[pass];
                if (timed.started_at < 0 || timed.ended_at < 0) break;
                intervals.push_back(Interval{timed.started_at, timed.ended_at});
            }
            // A copy lacking this pass or one of its times ended the loop early. The run then
            // counts as not overlapped and no share is stored, so overlap can hold fewer than two
            // entries.
            if (intervals.size() != run.copies.size()) {
                run.overlapped = false;
                continue;
            }
            const double overlap = overlap_of(intervals);
            run.overlap.push_back(overlap);
            // With passes from 0 to 10 s and 0.5 to 10.5 s the share is 0.95 and the run stands; a
            // start 2 s late gives 0.8 and it does not.
            if (overlap < overlap_needed) run.overlapped = false;
        }
    }
    return run;
}

std::optional<Identity> identify(const std::string& program) {
    // The benchmark answers no input at once; anything still running after
    // this long is something else.
    constexpr double identify_seconds = 5;
    std::string output, error;
    const Outcome outcome = run_together(
        {Launch{program, "", -1}},
        [&](const Piece& piece) { (piece.stream == Stream::output ? output : error) += piece.bytes; }, nullptr, 0,
        identify_seconds);
    if (outcome.interrupted) return std::nullopt;
    Identity identity;
    identity.seen = output + error;
    std::vector<std::string> unknown;
    const std::optional<Failure> failure = read_failure(error, unknown);
    const Ending& ending = outcome.endings.front();
    // Every condition must hold: ended in time with status 1, exactly the first prompt on standard
    // output, and failure F6501 with no stray line on standard error.
    identity.benchmark = !outcome.timed_out && ending.exited && ending.status == 1 &&
                         output == "\r\nNumber of inner loops (suggest more than 3):  \r\n" && failure &&
                         failure->code == "F6501" && unknown.empty();
    identity.checked = identity.benchmark && !failure->position.empty();
    return identity;
}

}  // namespace runner
