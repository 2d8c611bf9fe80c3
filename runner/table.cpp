/*
 * Turns a finished measurement into text, as a table for reading or as CSV rows. Both take a pass
 * through pass_of, which gives null for one that is absent; seconds_of and rate_of turn that into
 * no value, shown as "-" in the table and as an empty field in the CSV. table_of puts the rows
 * first, then the summaries, and last the problems and raw output of whatever was not valid.
 * Everything is built in a string stream and returned, so writing it out is left to the caller.
 */
#include "runner/table.h"

#include <sstream>

#include "runner/text.h"

namespace runner {

namespace {

std::string yes_no(bool value) { return value ? "yes" : "no"; }

std::string processor_text(int processor) { return processor >= 0 ? std::to_string(processor) : "-"; }

// The pointer leads into the copy's own report, so it holds only while that copy lives and its
// passes are not changed.
const Pass* pass_of(const CopyRun& copy, std::size_t index) {
    return index < copy.report.passes.size() ? &copy.report.passes[index] : nullptr;
}

std::optional<double> seconds_of(const Pass* pass) { return pass ? pass->seconds : std::nullopt; }
// Going through pass_rate means a rate worked out from the counts appears here like a printed one.
std::optional<double> rate_of(const Pass* pass) { return pass ? pass_rate(*pass) : std::nullopt; }

void runs_rows(std::ostringstream& out, const std::vector<Run>& runs, const std::string& series) {
    // The widths here must match those of the rows and of the sum line below, or the columns no
    // longer stand under their headings. The series name fills the first column, which the rows
    // leave blank.
    out << column(series, -8) << column("run", 4) << column("copy", 5) << column("cpu", 5) << column("pass 1 s", 11)
        << column("pass 1 rate", 16) << column("pass 2 s", 11) << column("pass 2 rate", 16) << "  valid\n";
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        for (std::size_t c = 0; c < run.copies.size(); ++c) {
            const CopyRun& copy = run.copies[c];
            const Pass* first = pass_of(copy, 0);
            const Pass* second = pass_of(copy, 1);
            out << column("", 8) << column(std::to_string(r + 1), 4) << column(std::to_string(c + 1), 5)
                << column(processor_text(copy.processor), 5) << column(fixed(seconds_of(first), 2), 11)
                << column(fixed(rate_of(first), 2), 16) << column(fixed(seconds_of(second), 2), 11)
                << column(fixed(rate_of(second), 2), 16) << "  " << yes_no(copy.valid()) << "\n";
        }
        if (run.copies.size() > 1) {
            std::string overlap = "passes overlap";
            // A share of 0.95 shows as "95.0 %". A pass whose times were incomplete has no share,
            // so a single figure does not tell which pass it belongs to.
            for (double share : run.overlap) overlap += " " + fixed(share * 100, 1) + " %";
            if (!run.overlapped) overlap += ": NOT TOGETHER";
            // The empty columns carry the sum to its place under "pass 2 rate"; it shows as "-"
            // when the run is not valid.
            out << column("", 8) << column(std::to_string(r + 1), 4) << column("sum", 5) << column("", 5)
                << column("", 11) << column("", 16) << column("", 11) << column(fixed(run.machine_rate(), 2), 16)
                << "  " << yes_no(run.valid()) << "  (" << overlap << ")\n";
        }
    }
}

void spread_line(std::ostringstream& out, const std::string& what, const std::optional<Spread>& spread) {
    out << what << ": ";
    if (!spread) {
        out << "no valid run\n";
        return;
    }
    out << "median " << fixed(spread->median, 2) << ", smallest " << fixed(spread->smallest, 2) << ", largest "
        << fixed(spread->largest, 2) << ", spread " << fixed(spread->percent, 2) << " %\n";
}

void invalid_reports(std::ostringstream& out, const std::vector<Run>& runs, const std::string& series) {
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        // Reported apart from the copies' problems, because each copy can be valid while the run
        // is not.
        if (run.copies.size() > 1 && !run.overlapped) {
            out << "\n" << series << " run " << (r + 1) << ": the copies' timed passes did not run together\n";
        }
        for (std::size_t c = 0; c < run.copies.size(); ++c) {
            const CopyRun& copy = run.copies[c];
            if (copy.valid()) continue;
            out << "\n" << series << " run " << (r + 1) << ", copy " << (c + 1) << " is not valid:\n";
            for (const std::string& problem : copy.problems) out << "  " << problem << "\n";
            out << "  its report:\n";
            // The two streams were collected separately, so the error text follows all of the
            // output, whatever the order of arrival.
            std::string text = copy.output + copy.error;
            std::string line;
            // The added LF flushes a last line that has no ending. Text that does end in LF
            // therefore closes with one empty line: "a" CR LF prints "a" and then a blank one.
            for (char ch : text + "\n") {
                if (ch == '\r') continue;
                if (ch == '\n') {
                    out << "  | " << line << "\n";
                    line.clear();
                } else {
                    line += ch;
                }
            }
        }
    }
}

}  // namespace

std::string table_of(const Measurement& m) {
    std::ostringstream out;
    out << m.program.name << " (" << (m.program.checked ? "checked build" : "32-bit build") << ") on "
        << m.host.processor << ", INNER " << m.counts.inner << " x OUTER " << m.counts.outer;
    if (m.calibrated) out << " (calibrated for a first pass of " << fixed(m.seconds, 1) << " s)";
    if (m.clamped) out << " (the largest counts that keep the products in 32 bits: a shorter first pass)";
    out << ", " << m.repeat << (m.repeat == 1 ? " run" : " runs");
    if (m.copies > 1) out << " of " << m.copies << " copies together";
    out << "\nrates in double-precision kilomorvs/second\n\n";
    // Four copies head their rows "4 x", to set them apart from the "alone" rows; a single copy
    // needs no name.
    const std::string series = m.copies > 1 ? std::to_string(m.copies) + " x" : "";
    runs_rows(out, m.runs, series);
    if (m.copies > 1) {
        out << "\n";
        runs_rows(out, m.single_runs, "alone");
    }
    out << "\n";
    if (m.copies > 1) {
        spread_line(out, "machine rate (sum of the second-pass rates)", m.summary());
        spread_line(out, "one copy alone, second-pass rate", m.single_summary());
        out << "scaling efficiency: ";
        const std::optional<double> efficiency = m.scaling_efficiency();
        // The efficiency is a fraction: 0.95 with four copies prints "95.0 % of 4 x one copy".
        out << (efficiency ? fixed(*efficiency * 100, 1) + " % of " + std::to_string(m.copies) + " x one copy" : "-")
            << "\n";
    } else {
        spread_line(out, "second-pass rate", m.summary());
    }
    out << "every run valid: " << yes_no(m.valid()) << "\n";
    // Both calls write nothing when their runs are valid, so a good measurement ends with the line
    // above.
    invalid_reports(out, m.runs, m.copies > 1 ? "together" : "");
    invalid_reports(out, m.single_runs, "alone");
    return out.str();
}

std::string csv_of(const Measurement& m) {
    std::ostringstream out;
    out << "copies,run,copy,processor,pass,inner,outer,seconds,rate,valid\n";
    auto rows = [&](const std::vector<Run>& runs, int copies) {
        for (std::size_t r = 0; r < runs.size(); ++r) {
            for (std::size_t c = 0; c < runs[r].copies.size(); ++c) {
                const CopyRun& copy = runs[r].copies[c];
                // Always two rows for each copy: a pass that is absent still gets its row with the
                // counts asked for, and only its seconds and rate are empty.
                for (std::size_t p = 0; p < 2; ++p) {
                    const Pass* pass = pass_of(copy, p);
                    const long long inner = p == 0 ? m.counts.inner : 2 * m.counts.inner;
                    const std::optional<double> seconds = seconds_of(pass), rate = rate_of(pass);
                    // The last field needs the whole run to be valid, so a good copy beside a
                    // failed one gets 0 and its rate is not taken for a usable one.
                    out << copies << "," << (r + 1) << "," << (c + 1) << ","
                        << (copy.processor >= 0 ? std::to_string(copy.processor) : "") << "," << (p + 1) << ","
                        << inner << "," << m.counts.outer << "," << (seconds ? fixed(*seconds, 2) : "") << ","
                        << (rate ? fixed(*rate, 2) : "") << "," << (copy.valid() && runs[r].valid() ? 1 : 0)
                        << "\n";
                }
            }
        }
    };
    // The copies column tells the two series apart: 1 for the copies run alone, the full number
    // for those run together.
    rows(m.single_runs, 1);
    rows(m.runs, m.copies);
    return out.str();
}

}  // namespace runner
