// The record file against its documented layout, the figures of a
// many-copy measurement, and what `compare` makes of records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runner/compare.h"
#include "runner/measurement.h"
#include "runner/record.h"
#include "runner/table.h"
#include "tests/runner/recordings.h"

namespace {

using nlohmann::json;

// A copy's run made of a recorded report, its second-pass rate set to
// `rate` (the recording's is 833.33) and its passes timed at `start`.
runner::CopyRun copy_of(const char* name, int processor, double rate, double start) {
    // A recording stands for one finished run of the program. Its ending, its two output streams
    // and the report read from them go into the copy together, so that they agree with each other.
    const runner_test::Recording recorded = runner_test::recording(name);
    runner::CopyRun copy;
    copy.processor = processor;
    copy.ending = runner_test::ending_of(recorded);
    copy.output = recorded.output;
    copy.error = recorded.error;
    copy.report = runner_test::read_recording(recorded);
    // A complete recording has two passes. One that failed, such as divide_by_zero with its single
    // pass header, stays as it was read, because index 1 would lie past the end; `rate` and
    // `start` then have no effect, and callers pass 0.
    if (copy.report.passes.size() == 2) {
        // The first pass keeps the recorded rate of 416.67, which the record and CSV tests expect
        // whatever `rate` was given.
        copy.report.passes[1].rate = rate;
        copy.report.passes[0].started_at = start;
        // Two passes of 12 seconds with half a second between them: a start of 0.1 puts the second
        // pass at 12.6 to 24.6.
        copy.report.passes[0].ended_at = start + 12;
        copy.report.passes[1].started_at = start + 12.5;
        copy.report.passes[1].ended_at = start + 24.5;
    }
    // Judged last, on the report as changed above. The counts 10 and 5 are those of the complete
    // recordings and of two_copies(), so a complete copy has no problem with its counts.
    copy.problems = runner::problems_of(copy.report, copy.ending, runner::Counts{10, 5});
    return copy;
}

runner::Run run_of(std::vector<runner::CopyRun> copies) {
    runner::Run run;
    run.copies = std::move(copies);
    // A copy alone has nothing to overlap with, so its run leaves `overlap` unset. The
    // `overlapped` flag is not touched here; a test that wants a run apart clears it itself.
    if (run.copies.size() > 1) run.overlap = {0.95, 0.97};
    return run;
}

// Two copies on processors 2 and 5, three runs: the machine rates are
// 800 + 900 = 1700, 850 + 850 = 1700 and 1000 + 1000 = 2000; one copy alone
// 900, 1000 and 950. Median 1700, spread 300 / 1700; alone median 950;
// efficiency 1700 / (2 x 950).
runner::Measurement two_copies() {
    runner::Measurement m;
    m.started = "2026-12-22T10:00:00Z";
    m.host = runner::Host{"Test processor", 8, "Linux", "6.1.0"};
    m.program = runner::ProgramInfo{"/opt/dmorv/dmorv32", "dmorv32", false,
                                    runner::Build{"GNU", "12.2.0", "-O2 -std=c++20"}};
    m.counts = {10, 5};
    m.copies = 2;
    m.repeat = 3;
    // A row is a run and a column a copy: the first column goes to processor 2, the second to
    // processor 5.
    const double together[3][2] = {{800, 900}, {850, 850}, {1000, 1000}};
    for (const auto& rates : together) {
        // The second copy starts a tenth of a second after the first, so the two can be told apart
        // by their times as well as by processor and rate.
        m.runs.push_back(run_of({copy_of("complete.dmorv32", 2, rates[0], 0), copy_of("complete.dmorv32", 5, rates[1], 0.1)}));
    }
    // The copy alone uses processor 2 again, in a run of one, so that its machine rate is simply
    // its own second-pass rate.
    for (double rate : {900.0, 1000.0, 950.0}) m.single_runs.push_back(run_of({copy_of("complete.dmorv32", 2, rate, 0)}));
    return m;
}

TEST(Measurement, MachineRateIsTheSumOfTheCopiesAndEfficiencyIsAgainstOneCopyAlone) {
    const runner::Measurement m = two_copies();
    // One rate for each run, in the order of the runs and with equal ones kept: dropping the
    // second 1700 would move the median to 1850.
    EXPECT_EQ(m.rates(), (std::vector<double>{1700, 1700, 2000}));
    EXPECT_DOUBLE_EQ(m.summary()->median, 1700);
    EXPECT_DOUBLE_EQ(m.summary()->percent, 300.0 / 1700 * 100);
    EXPECT_DOUBLE_EQ(m.single_summary()->median, 950);
    // The efficiency sets median against median, so the 2000 of the third run and the 1000 of one
    // copy alone do not enter: 1700 / 1900 is about 0.895.
    EXPECT_DOUBLE_EQ(*m.scaling_efficiency(), 1700.0 / 1900);
    EXPECT_TRUE(m.valid());
}

TEST(Measurement, ARunWhoseCopiesDidNotOverlapOrFailedCountsForNothing) {
    runner::Measurement m = two_copies();
    // Both copies of this run stay valid; the flag alone takes its 2000 out of the rates and makes
    // the whole measurement invalid.
    m.runs[2].overlapped = false;  // the 2000 one
    EXPECT_EQ(m.rates(), (std::vector<double>{1700, 1700}));
    EXPECT_FALSE(m.valid());
    // Each case starts from a fresh measurement, since the changes would otherwise add up.
    m = two_copies();
    // One failed copy discards its whole run. The 800 of the other copy must not appear as a
    // machine rate, so 1700 and 2000 are left.
    m.runs[0].copies[1] = copy_of("divide_by_zero.dmorv32", 5, 0, 0);
    EXPECT_EQ(m.rates(), (std::vector<double>{1700, 2000}));
    EXPECT_FALSE(m.runs[0].machine_rate().has_value());
    EXPECT_FALSE(m.valid());
    m = two_copies();
    // This copy finished and has a rate, but its short-time warning makes it invalid. If it
    // counted, the median of 900, 3636.36 and 950 would still be 950; the 925 shows that it was
    // left out and that two rates give their mean.
    m.single_runs[1] = run_of({copy_of("complete_warning.dmorv32", 2, 3636.36, 0)});
    EXPECT_DOUBLE_EQ(m.single_summary()->median, 925);  // of 900 and 950
    EXPECT_FALSE(m.valid());
}

// The layout of version 1, as runner/RECORD.md gives it: every key with
// its type ("number?" may be null).
const std::pair<const char*, const char*> layout[] = {
    {"/layout", "string"},
    {"/layout_version", "integer"},
    {"/started", "string"},
    {"/host/processor", "string"},
    {"/host/processors", "integer"},
    {"/host/system", "string"},
    {"/host/kernel", "string"},
    {"/program/path", "string"},
    {"/program/name", "string"},
    {"/program/checked", "boolean"},
    {"/program/build/compiler", "string"},
    {"/program/build/version", "string"},
    {"/program/build/flags", "string"},
    {"/counts/inner", "integer"},
    {"/counts/outer", "integer"},
    {"/counts/calibrated", "boolean"},
    {"/counts/seconds", "number?"},
    {"/counts/clamped", "boolean"},
    {"/counts/probes", "array"},
    {"/copies", "integer"},
    {"/repeat", "integer"},
    {"/runs", "array"},
    {"/single_runs", "array"},
    {"/summary/rates", "string"},
    {"/summary/median", "number"},
    {"/summary/smallest", "number"},
    {"/summary/largest", "number"},
    {"/summary/spread_percent", "number"},
    {"/summary/runs", "integer"},
    {"/summary/valid_runs", "integer"},
    {"/summary/valid", "boolean"},
    {"/summary/single/median", "number"},
    {"/summary/scaling_efficiency", "number?"},
};
// These pointers start at one run, not at the record. The rate is null when a copy failed, and the
// overlap may be null because a copy alone has none.
const std::pair<const char*, const char*> run_layout[] = {
    {"/run", "integer"},       {"/copies", "array"},      {"/rate", "number?"},
    {"/overlap", "array?"},    {"/overlapped", "boolean"}, {"/valid", "boolean"},
};
// The nullable keys depend on how the copy ended: one that exits has a status and a null signal,
// and one with a failure report has a null summary.
const std::pair<const char*, const char*> copy_layout[] = {
    {"/copy", "integer"},    {"/processor", "integer?"}, {"/status", "integer?"}, {"/signal", "integer?"},
    {"/valid", "boolean"},   {"/problems", "array"},     {"/passes", "array"},    {"/summary", "object?"},
    {"/warning", "boolean"}, {"/failure", "object?"},    {"/output", "string"},   {"/error", "string"},
};
// A field that the report filled with asterisks, or never wrote, has no number, hence the nullable
// counts, times and rates.
const std::pair<const char*, const char*> pass_layout[] = {
    {"/pass", "integer"},    {"/inner", "integer?"}, {"/outer", "integer?"}, {"/seconds", "number?"},
    {"/rate", "number?"},    {"/rate_shown", "boolean"}, {"/started", "number?"}, {"/ended", "number?"},
};

// `type` is taken by value because the question mark is cut off below. It must not be empty, as
// back() needs a character.
bool has_type(const json& value, std::string type) {
    if (type.back() == '?') {
        if (value.is_null()) return true;
        type.pop_back();
    }
    if (type == "string") return value.is_string();
    // A value stored as floating point fails here even when it is whole: 8.0 is not an integer to
    // the library.
    if (type == "integer") return value.is_number_integer();
    // Integers pass as numbers too, so a rate that happens to be written without a fraction is
    // accepted.
    if (type == "number") return value.is_number();
    if (type == "boolean") return value.is_boolean();
    if (type == "array") return value.is_array();
    if (type == "object") return value.is_object();
    // A misspelt type in a layout table ends here and fails the test instead of passing unseen.
    return false;
}

template <std::size_t N>
void expect_layout(const json& value, const std::pair<const char*, const char*> (&keys)[N], const std::string& where) {
    // This looks for the listed keys and does not notice additional ones in the record.
    for (const auto& [pointer, type] : keys) {
        const json::json_pointer at(pointer);
        // The value is const, so indexing cannot create a missing key; the assertion leaves before
        // that is tried. It leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(value.contains(at)) << where << pointer;
        EXPECT_TRUE(has_type(value[at], type)) << where << pointer << " is " << value[at].type_name();
    }
}

TEST(Record, EveryKeyOfTheLayoutWithItsType) {
    // Written out and parsed again, so that the types are those a reader of the file gets. A NaN,
    // for example, is a number in memory but is dumped as null.
    const json record = json::parse(runner::record_of(two_copies()).dump());
    expect_layout(record, layout, "");
    // The sizes are asserted first because the loops below would pass without a single check on
    // empty arrays.
    ASSERT_EQ(record["runs"].size(), 3u);
    ASSERT_EQ(record["single_runs"].size(), 3u);
    for (const json& run : record["runs"]) {
        expect_layout(run, run_layout, "run");
        ASSERT_EQ(run["copies"].size(), 2u);
        for (const json& copy : run["copies"]) {
            expect_layout(copy, copy_layout, "copy");
            ASSERT_EQ(copy["passes"].size(), 2u);
            for (const json& pass : copy["passes"]) expect_layout(pass, pass_layout, "pass");
        }
    }
}

TEST(Record, TheValuesOfTheMeasurement) {
    const json record = runner::record_of(two_copies());
    EXPECT_EQ(record["layout"], "dmorv-run record");
    EXPECT_EQ(record["layout_version"], 1);
    EXPECT_EQ(record["host"]["processors"], 8);
    EXPECT_EQ(record["program"]["build"]["compiler"], "GNU");
    EXPECT_EQ(record["counts"]["inner"], 10);
    // The counts were given and no target time was set, which the record shows as null and not as
    // 0.
    EXPECT_TRUE(record["counts"]["seconds"].is_null());
    EXPECT_EQ(record["summary"]["median"], 1700.0);
    EXPECT_EQ(record["summary"]["largest"], 2000.0);
    EXPECT_EQ(record["summary"]["valid_runs"], 3);
    EXPECT_EQ(record["summary"]["single"]["median"], 950.0);
    // The second copy of the first run: processor 5, a rate of 900 and a start of 0.1.
    const json& copy = record["runs"][0]["copies"][1];
    EXPECT_EQ(copy["processor"], 5);
    EXPECT_EQ(copy["status"], 0);
    EXPECT_TRUE(copy["signal"].is_null());
    EXPECT_EQ(copy["passes"][0]["seconds"], 12.0);
    // The rate is the figure the report shows, already rounded to two places, not 5000 / 12 worked
    // out again.
    EXPECT_EQ(copy["passes"][0]["rate"], 416.67);
    // The second pass doubles the inner count, 2 x 10.
    EXPECT_EQ(copy["passes"][1]["inner"], 20);
    EXPECT_EQ(copy["passes"][1]["rate"], 900.0);
    // The start of 0.1 and the 12.5 that copy_of adds.
    EXPECT_EQ(copy["passes"][1]["started"], 12.6);
    // The first time less twice itself: 12 - 2 x 12.
    EXPECT_EQ(copy["summary"]["time_error"], -12.0);
    EXPECT_EQ(record["runs"][0]["rate"], 1700.0);
    EXPECT_EQ(record["runs"][0]["overlap"], json::array({0.95, 0.97}));
}

TEST(Record, AFailedCopyKeepsItsFailureAndProblems) {
    runner::Measurement m = two_copies();
    m.runs[0].copies[1] = copy_of("checked_overflow.dmorv", 5, 0, 0);
    // Held by value: record_of returns a temporary, and a reference into it would dangle after
    // this statement.
    const json copy = runner::record_of(m)["runs"][0]["copies"][1];
    EXPECT_FALSE(copy["valid"].get<bool>());
    EXPECT_EQ(copy["failure"]["code"], "F6099");
    EXPECT_EQ(copy["failure"]["position"], "DMORV.CPP(98)");
    // The way the program ended comes first in the list, before what is wrong with its report.
    EXPECT_EQ(copy["problems"][0], "exit status 1");
    EXPECT_TRUE(copy["summary"].is_null());
    // The other copy's 800 is still in the record, but the run as a whole has no rate.
    EXPECT_TRUE(runner::record_of(m)["runs"][0]["rate"].is_null());
}

TEST(Record, CompareReadsTheSummaryBackAndRefusesWhatIsNotARecord) {
    const json record = runner::record_of(two_copies());
    const runner::Summary summary = runner::summary_of_record(record, "a.json");
    EXPECT_EQ(summary.median, 1700);
    EXPECT_EQ(summary.smallest, 1700);
    EXPECT_EQ(summary.largest, 2000);
    EXPECT_EQ(summary.copies, 2);
    EXPECT_EQ(summary.host, "Test processor");
    EXPECT_TRUE(summary.valid);

    json other = record;
    // Each refused record is a copy of the good one with a single change, so that nothing else can
    // be the cause.
    other["layout"] = "something else";
    // The exception must be the runner's own kind. Those of nlohmann::json derive from
    // std::exception and not from std::runtime_error, so one that slipped through would fail these
    // expectations.
    EXPECT_THROW(runner::summary_of_record(other, "b.json"), std::runtime_error);
    json later = record;
    // A later layout version is refused outright, though every key that is needed is still there.
    later["layout_version"] = 2;
    EXPECT_THROW(runner::summary_of_record(later, "c.json"), std::runtime_error);
    json empty = record;
    empty["summary"].erase("median");
    EXPECT_THROW(runner::summary_of_record(empty, "d.json"), std::runtime_error);
    // The top level is an array, so there are no keys to look up at all.
    EXPECT_THROW(runner::summary_of_record(json::array(), "e.json"), std::runtime_error);
    json text = record;
    // A number written as a string is refused and not converted.
    text["summary"]["smallest"] = "1700";
    EXPECT_THROW(runner::summary_of_record(text, "f.json"), std::runtime_error);
}

TEST(Compare, RatioToTheFirstAndWhetherTheRangesMeet) {
    const std::vector<runner::Summary> summaries = {
        {"a", "", "", 1, 1000, 950, 1050, 10, true},
        {"b", "", "", 1, 1500, 1400, 1600, 13.3, true},
        {"c", "", "", 1, 1040, 1050, 1100, 4.8, true},  // touches a's largest
        {"d", "", "", 1, 500, 400, 949, 109.8, true},
    };
    // The first summary is the reference for all four: the ratio divides the medians, 1500 / 1000
    // for b and 500 / 1000 for d.
    const std::vector<runner::Comparison> comparisons = runner::compare(summaries);
    ASSERT_EQ(comparisons.size(), 4u);
    EXPECT_DOUBLE_EQ(comparisons[0].ratio, 1.0);
    // The first is compared with itself, and its range naturally meets itself.
    EXPECT_FALSE(comparisons[0].outside_spread);
    EXPECT_DOUBLE_EQ(comparisons[1].ratio, 1.5);
    EXPECT_TRUE(comparisons[1].outside_spread);
    EXPECT_DOUBLE_EQ(comparisons[2].ratio, 1.04);
    // The ranges include their ends: c begins at 1050, exactly where a stops, and that counts as
    // meeting.
    EXPECT_FALSE(comparisons[2].outside_spread);
    EXPECT_DOUBLE_EQ(comparisons[3].ratio, 0.5);
    // d ends at 949, one below a's smallest of 950, so a range lying wholly underneath is outside
    // as well.
    EXPECT_TRUE(comparisons[3].outside_spread);
}

TEST(Compare, TheTableColumnByColumn) {
    // The rows differ in every column. The first shows (first) where the second shows a verdict,
    // and that is yes because 1400 lies above 1050; 13.333 is cut to two places.
    const std::vector<runner::Summary> summaries = {
        {"a.json", "Processor A", "dmorv32", 1, 1000, 950, 1050, 10, true},
        {"longer-name.json", "Processor B", "dmorv", 4, 1500, 1400, 1600, 13.333, false},
    };
    // The record column is the longest name and two blanks wide (18), then
    // 16, 10 and 8 characters right-justified, then 14 left-justified.
    EXPECT_EQ(runner::comparison_table(runner::compare(summaries)),
              "record                 median rate    spread   ratio  outside spread  valid  program, copies, processor\n"
              "a.json                     1000.00   10.00 %   1.000  (first)         yes    dmorv32, 1, Processor A\n"
              "longer-name.json           1500.00   13.33 %   1.500  yes             no     dmorv, 4, Processor B\n"
              "(rates in double-precision kilomorvs/second; the ratio is to the first record; outside spread: the "
              "record's range of rates and the first's do not meet)\n");
}

TEST(Csv, OneRowPerPassOfEveryCopy) {
    const std::string csv = runner::csv_of(two_copies());
    std::vector<std::string> rows;
    std::string row;
    // Split at the line feeds. Text after the last one is not counted as a row, so the count below
    // also proves that the last row is ended.
    for (char c : csv) {
        if (c == '\n') {
            rows.push_back(row);
            row.clear();
        } else {
            row += c;
        }
    }
    // A header, 3 runs alone x 2 passes, 3 runs x 2 copies x 2 passes.
    ASSERT_EQ(rows.size(), 1u + 6 + 12);
    EXPECT_EQ(rows[0], "copies,run,copy,processor,pass,inner,outer,seconds,rate,valid");
    EXPECT_EQ(rows[1], "1,1,1,2,1,10,5,12.00,416.67,1");
    EXPECT_EQ(rows[2], "1,1,1,2,2,20,5,12.00,900.00,1");
    // The rows of the copies alone come first, 3 x 2 of them after the header, so the first run of
    // two copies begins at row 7.
    EXPECT_EQ(rows[7], "2,1,1,2,1,10,5,12.00,416.67,1");
    // Two passes of copy 1 in rows 7 and 8, then copy 2 with its second pass in row 10.
    EXPECT_EQ(rows[10], "2,1,2,5,2,20,5,12.00,900.00,1");
}

TEST(Table, RowsSumsAndSummary) {
    // The expected rows are put together from one literal for each column, so that a changed width
    // can be found by counting.
    const std::string table = runner::table_of(two_copies());
    // Columns of 8, 4, 5, 5, 11, 16, 11 and 16 characters, then the validity.
    EXPECT_NE(table.find("\n2 x     " " run" " copy" "  cpu" "   pass 1 s" "     pass 1 rate" "   pass 2 s"
                         "     pass 2 rate" "  valid\n"),
              std::string::npos)
        << table;
    // Run 2, copy 2, processor 5. The first column is blank because the group's label stands in
    // the heading row alone.
    EXPECT_NE(table.find("\n" + std::string(8, ' ') + "   2" + "    2" + "    5" + "      12.00" + "          416.67" +
                         "      12.00" + "          850.00" + "  yes\n"),
              std::string::npos)
        << table;
    // The sum row fills only the second-pass rate, 1000 + 1000; processor, both times and the
    // first rate stay blank.
    EXPECT_NE(table.find("\n" + std::string(8, ' ') + "   3" + "  sum" + std::string(5 + 11 + 16 + 11, ' ') +
                         "         2000.00" + "  yes  (passes overlap 95.0 % 97.0 %)\n"),
              std::string::npos);
    EXPECT_NE(table.find("machine rate (sum of the second-pass rates): median 1700.00, smallest 1700.00, largest "
                         "2000.00, spread 17.65 %"),
              std::string::npos)
        << table;
    // 100 / 950 is 10.53 %. Here the median and the smallest differ, so dividing by the smallest
    // would show as 11.11 %.
    EXPECT_NE(table.find("one copy alone, second-pass rate: median 950.00, smallest 900.00, largest 1000.00, "
                         "spread 10.53 %"),
              std::string::npos);
    EXPECT_NE(table.find("scaling efficiency: 89.5 % of 2 x one copy"), std::string::npos);  // 1700 / 1900
    EXPECT_NE(table.find("every run valid: yes"), std::string::npos);
    EXPECT_NE(table.find("(passes overlap 95.0 % 97.0 %)"), std::string::npos);

    runner::Measurement m = two_copies();
    // Index 1 is run 2 in the text, and below, index 2 with copy 0 is run 3, copy 1: the table
    // counts from 1.
    m.runs[1].overlapped = false;
    m.runs[2].copies[0] = copy_of("divide_by_zero.dmorv32", 2, 0, 0);
    const std::string failed = runner::table_of(m);
    EXPECT_NE(failed.find("every run valid: no"), std::string::npos);
    EXPECT_NE(failed.find("together run 2: the copies' timed passes did not run together"), std::string::npos);
    EXPECT_NE(failed.find("together run 3, copy 1 is not valid:\n  exit status 1\n"), std::string::npos);
    // The output of the failed copy itself is quoted, each line behind a bar, so the cause can be
    // read without the record.
    EXPECT_NE(failed.find("  | - floating-point error: divide by zero"), std::string::npos) << failed;
}

}  // namespace
