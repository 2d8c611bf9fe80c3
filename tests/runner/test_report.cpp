// The report reader against reports that both programs wrote under a faked
// clock. The expected figures follow from the clock steps: a pass of OUTER
// x INNER lasting S seconds has the rate OUTER x INNER x 100 / S.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "runner/report.h"
#include "runner/session.h"
#include "tests/runner/recordings.h"

namespace {

using runner_test::read_recording;
using runner_test::recording;

// An empty optional stands for a field of asterisks: the number was too wide for it.
struct PassFigures {
    std::optional<double> seconds;
    std::optional<double> rate;  // as shown
};

// `name` is the recording without the program's suffix, and `inner` the count of the first pass;
// the second must show twice that.
struct Complete {
    const char* name;
    int inner, outer;
    PassFigures first, second;
    std::optional<double> time_error, rate_error, percent_error;
    bool warning;
};

// 10 x 5 at 2.75 s: 5000 / 2.75 = 1818.18 and 10000 / 2.75 = 3636.36;
// the time error 2.75 - 2 x 2.75, the rate error 1818.18 - 3636.36, -50 %.
// At 12 s: 416.67 and 833.33. 1000 x 100 at .01 s: the first rate is
// shown as 999999999.80 (below);
// the second, 2 x 10^9, and the rate error do not fit their fields. The
// readings 36000.00 and 36000.01 differ by 0.01000000000204 as doubles, so
// the first rate is 10^7 / 0.01000000000204 = 999999999.796, shown .80.
const Complete complete_runs[] = {
    {"complete_warning", 10, 5, {2.75, 1818.18}, {2.75, 3636.36}, -2.75, -1818.18, -50.00, true},
    {"complete", 10, 5, {12.00, 416.67}, {12.00, 833.33}, -12.00, -416.67, -50.00, false},
    {"asterisks", 1000, 100, {0.01, 999999999.80}, {0.01, std::nullopt}, -0.01, std::nullopt, -50.00, true},
};

// The parameter is a run and a program. Both programs must give the same figures for a run, so one
// table serves for both.
class CompleteRun : public ::testing::TestWithParam<std::tuple<Complete, const char*>> {};

TEST_P(CompleteRun, EveryRecordIsRead) {
    const auto& [expected, program] = GetParam();
    const runner::Report report = read_recording(recording(std::string(expected.name) + "." + program));
    EXPECT_TRUE(report.inner_prompt);
    EXPECT_TRUE(report.outer_prompt);
    // Asserted, not expected, because the loop below indexes both passes.
    ASSERT_EQ(report.passes.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const runner::Pass& pass = report.passes[static_cast<std::size_t>(i)];
        const PassFigures& figures = i == 0 ? expected.first : expected.second;
        EXPECT_EQ(pass.number, i + 1);
        EXPECT_EQ(pass.outer, expected.outer);
        EXPECT_EQ(pass.inner, expected.inner * (i + 1));
        EXPECT_TRUE(pass.has_result);
        // Compared exactly, since both sides come from the same two-place decimal. An empty
        // optional equals only another empty one, so a field of asterisks must not be read as 0.
        EXPECT_EQ(pass.seconds, figures.seconds);
        EXPECT_EQ(pass.rate, figures.rate);
    }
    EXPECT_TRUE(report.has_summary);
    EXPECT_EQ(report.time_error, expected.time_error);
    EXPECT_EQ(report.rate_error, expected.rate_error);
    EXPECT_EQ(report.percent_error, expected.percent_error);
    EXPECT_EQ(report.warning, expected.warning);
    EXPECT_FALSE(report.failure.has_value());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(report.unknown_lines.empty()) << report.unknown_lines.front();
}

// Three runs by two programs make six tests.
INSTANTIATE_TEST_SUITE_P(BothBuilds, CompleteRun,
                         ::testing::Combine(::testing::ValuesIn(complete_runs),
                                            ::testing::Values("dmorv32", "dmorv")));

TEST(CompleteRun, ARateOfAsterisksComesFromTheCountsAndTheTime) {
    const runner::Report report = read_recording(recording("asterisks.dmorv32"));
    ASSERT_EQ(report.passes.size(), 2u);
    // 100 x 2000 x 100 / .01
    EXPECT_DOUBLE_EQ(*runner::pass_rate(report.passes[1]), 2e9);
    // A rate that is shown is taken as shown. Working it out from counts and time would give 100 x
    // 1000 x 100 / .01 = 10^9 instead.
    EXPECT_DOUBLE_EQ(*runner::pass_rate(report.passes[0]), 999999999.80);
}

TEST(CompleteRun, PassTimesAreThoseOfTheSeparatorRowAndTheFirstResultLine) {
    // In read_recording the n-th piece arrives at second n; the pieces are
    // CR LF and text alternately. Counting them by hand in the report of
    // 10 x 5: CR LF (0), the prompts (1), CR LF (2), CR LF (3), the header
    // (4), CR LF (5), the separator row (6), CR LF (7), "Elapsed" (8), CR LF
    // (9), "Morvanders" (10), CR LF (11) and CR LF (12) of the two empty
    // records, which write no text, CR LF (13), the header (14), CR LF (15),
    // the row (16), CR LF (17), "Elapsed" (18).
    const runner::Report report = read_recording(recording("complete.dmorv32"));
    ASSERT_EQ(report.passes.size(), 2u);
    // The clock starts at the row under the header (6), not at the header (4), and stops at the
    // elapsed time (8), not at the rate (10).
    EXPECT_EQ(report.passes[0].started_at, 6);
    EXPECT_EQ(report.passes[0].ended_at, 8);
    // The second pass follows ten pieces later at both ends. The empty records between the passes
    // must not be taken for a row or a result.
    EXPECT_EQ(report.passes[1].started_at, 16);
    EXPECT_EQ(report.passes[1].ended_at, 18);
}

// One failure as both programs report it. The code and the context are common to them; the
// message, the position and the exit status may differ.
struct Failed {
    const char* name;
    const char* code;
    const char* context;
    const char* message_32;  // of dmorv32, and of dmorv when the next is null
    const char* message_16;
    int statement;           // the checked build's position prefix
    int status_32, status_16;
    std::size_t passes;      // pass headers written before the failure
};

// The failures of READ and WRITE come before a pass header, so they have no passes; those of MATH
// come after the first. The unchecked program exits with 1 in every row, the checked one with 131
// and 129 for the two MATH rows.
const Failed failed_runs[] = {
    {"invalid_integer", "F6101", "READ(CON)", "invalid INTEGER", nullptr, 48, 1, 1, 0},
    {"integer_overflow", "F6100", "READ(CON)", "INTEGER overflow on input", nullptr, 48, 1, 1, 0},
    {"multiple_radix", "F6302", "READ(CON)", "multiple radix specifiers", nullptr, 48, 1, 1, 0},
    {"illegal_radix", "F6303", "READ(CON)", "illegal radix specifier", nullptr, 48, 1, 1, 0},
    {"repeat_below_one", "F6502", "READ(CON)", "positive integer expected in repeat field", nullptr, 48, 1, 1, 0},
    {"multiple_repeat", "F6503", "READ(CON)", "multiple repeat field", nullptr, 48, 1, 1, 0},
    {"quoted_value", "F6504", "READ(CON)", "invalid number in input", nullptr, 48, 1, 1, 0},
    {"end_of_input", "F6501", "READ(CON)", "end of file encountered", nullptr, 48, 1, 1, 0},
    {"read_fails", "F6500", "READ(CON)", "file not open for reading or file locked", nullptr, 48, 1, 1, 0},
    {"no_space", "F6422", "WRITE(CON)", "no space left on device", nullptr, 47, 1, 1, 0},
    {"read_only", "F6421", "WRITE(CON)", "file read-only or locked against writing", nullptr, 47, 1, 1, 0},
    {"divide_by_zero", "M6103", "MATH", "floating-point error: divide by zero", "floating-point error: divide by 0",
     256, 1, 131, 1},
    {"invalid_operation", "M6101", "MATH", "floating-point error: invalid", nullptr, 256, 1, 129, 1},
};

// The second parameter is true for the checked program, whose recordings end in .dmorv.
class FailedRun : public ::testing::TestWithParam<std::tuple<Failed, bool>> {};

TEST_P(FailedRun, TheFailureReportIsReadAndTheRunIsNotValid) {
    const auto& [expected, checked] = GetParam();
    const runner_test::Recording recorded =
        recording(std::string(expected.name) + (checked ? ".dmorv" : ".dmorv32"));
    // This checks the recording itself, before anything is asked of the reader.
    EXPECT_EQ(recorded.status, checked ? expected.status_16 : expected.status_32);
    const runner::Report report = read_recording(recorded);
    ASSERT_TRUE(report.failure.has_value());
    EXPECT_EQ(report.failure->code, expected.code);
    EXPECT_EQ(report.failure->context, expected.context);
    EXPECT_EQ(report.failure->message,
              checked && expected.message_16 ? expected.message_16 : expected.message_32);
    // The unchecked program writes no position, which the reader gives as an empty string and not
    // as a failure to read.
    EXPECT_EQ(report.failure->position, checked ? "DMORV.CPP(" + std::to_string(expected.statement) + ")" : "");
    EXPECT_EQ(report.passes.size(), expected.passes);
    // A header without a result still makes a pass, but one marked as having none.
    for (const runner::Pass& pass : report.passes) EXPECT_FALSE(pass.has_result);
    EXPECT_FALSE(report.has_summary);
    // Every line of the failure report has to be recognised; a leftover would be listed here as
    // foreign.
    EXPECT_TRUE(report.unknown_lines.empty());

    // The first two problems are looked at here, so the counts passed do not matter.
    const std::vector<std::string> problems =
        runner::problems_of(report, runner_test::ending_of(recorded), runner::Counts{1, 1});
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0], "exit status " + std::to_string(recorded.status));
    // Searching backwards from position 0 can match only at the start, which makes this a test of
    // the prefix. What follows the code, the message and position, is checked in the tests of
    // problems_of below.
    EXPECT_EQ(problems[1].rfind(std::string("failure report ") + expected.code, 0), 0u) << problems[1];
}

// Thirteen failures, each from both programs.
INSTANTIATE_TEST_SUITE_P(BothBuilds, FailedRun,
                         ::testing::Combine(::testing::ValuesIn(failed_runs), ::testing::Bool()));

TEST(FailedRun, TheCheckedBuildsIntegerCheckNamesItsStatement) {
    // There is no counterpart from dmorv32: the integer check belongs to the checked program.
    const runner::Report report = read_recording(recording("checked_overflow.dmorv"));
    ASSERT_TRUE(report.failure.has_value());
    EXPECT_EQ(report.failure->code, "F6099");
    EXPECT_EQ(report.failure->context, "$DEBUG");
    EXPECT_EQ(report.failure->message, "INTEGER overflow");
    EXPECT_EQ(report.failure->position, "DMORV.CPP(98)");
    ASSERT_EQ(report.passes.size(), 1u);
    // The header was written before the check struck, so the count that led to the overflow can
    // still be read.
    EXPECT_EQ(report.passes[0].inner, 2388748);
    EXPECT_FALSE(report.passes[0].has_result);
}

// `counts` are those the run was meant to have, which may differ from what the recording ran.
struct Judged {
    const char* name;
    runner::Counts counts;
    std::vector<std::string> problems;
};

const char* const warning_problem = "short-time warning: the second pass took less than 10 seconds";

TEST(Problems, OnlyACompleteRunWithoutWarningAndWithTheGivenCountsIsValid) {
    // The counts are those of the first pass, and the second is held against twice the inner one:
    // given 5 x 5, the recording ran 10 for 5 and then 20 for 10, so both passes are named. The
    // asterisks run has only its warning, because the rate it lacks can be worked out.
    const Judged cases[] = {
        {"complete.dmorv32", {10, 5}, {}},
        {"complete.dmorv", {10, 5}, {}},
        {"complete_warning.dmorv", {10, 5}, {warning_problem}},
        {"asterisks.dmorv32", {1000, 100}, {warning_problem}},
        {"complete.dmorv32", {10, 6}, {"pass 1 ran other counts than those given", "pass 2 ran other counts than those given"}},
        {"complete.dmorv32", {5, 5}, {"pass 1 ran other counts than those given", "pass 2 ran other counts than those given"}},
        {"divide_by_zero.dmorv32", {1, 1},
         {"exit status 1", "failure report M6103 (floating-point error: divide by zero)", "pass 1 wrote no result",
          "pass 2 is missing", "the summary is missing"}},
        {"checked_overflow.dmorv", {2388748, 1},
         {"exit status 1", "failure report F6099 (INTEGER overflow) at DMORV.CPP(98)", "pass 1 wrote no result",
          "pass 2 is missing", "the summary is missing"}},
        {"no_space.dmorv32", {1, 1},
         {"exit status 1", "failure report F6422 (no space left on device)", "the prompts are missing",
          "pass 1 is missing", "pass 2 is missing", "the summary is missing"}},
    };
    for (const Judged& judged : cases) {
        const runner_test::Recording recorded = recording(judged.name);
        // Whole lists are compared, so the order of the problems and the absence of others are
        // part of the check.
        EXPECT_EQ(runner::problems_of(read_recording(recorded), runner_test::ending_of(recorded), judged.counts),
                  judged.problems)
            << judged.name;
    }
}

TEST(Problems, ASignalANegativeTimeAndForeignLinesMakeARunInvalid) {
    const runner_test::Recording recorded = recording("complete.dmorv32");
    runner::Report report = read_recording(recorded);
    // The report is complete and without fault here; the ending alone makes the run invalid.
    EXPECT_EQ(runner::problems_of(report, runner::Ending{false, 9}, {10, 5}),
              std::vector<std::string>{"ended by signal 9"});
    // Each variant changes a copy of the good report, so that exactly one problem is expected.
    runner::Report midnight = report;
    // 86400 seconds short of the truth: the pass lasted 1.5 seconds while the clock went back to
    // zero.
    midnight.passes[0].seconds = -86398.5;  // a pass across midnight
    EXPECT_EQ(runner::problems_of(midnight, runner_test::ending_of(recorded), {10, 5}),
              std::vector<std::string>{"pass 1 has no elapsed time above zero"});
    runner::Report zero = report;
    // A rate worked out from a time of zero would be a division by zero.
    zero.passes[1].seconds = 0.0;
    EXPECT_EQ(runner::problems_of(zero, runner_test::ending_of(recorded), {10, 5}),
              std::vector<std::string>{"pass 2 has no elapsed time above zero"});
    runner::Report unreadable = report;
    // Both have to go. Without the rate alone, it would be worked out from the counts and the
    // time; without the inner count too, nothing is left to take it from. The missing count is not
    // reported as a wrong one.
    unreadable.passes[1].rate.reset();
    unreadable.passes[1].inner.reset();
    EXPECT_EQ(runner::problems_of(unreadable, runner_test::ending_of(recorded), {10, 5}),
              std::vector<std::string>{"pass 2 has no rate"});

    runner::ReportReader reader;
    // The CR LF ends the last line of the report, so the foreign text gets a line of its own. That
    // line has no end, and finish() must still deliver it.
    reader.add_output(recorded.output + "\r\nsomething else", 0);
    reader.add_error("a message of another program\n");
    const runner::Report foreign = reader.finish();
    // Foreign lines of both streams are kept, output before error.
    EXPECT_EQ(foreign.unknown_lines, (std::vector<std::string>{"something else", "a message of another program"}));
    EXPECT_FALSE(foreign.failure.has_value());
    // The problem quotes the first foreign line, however many there are.
    EXPECT_EQ(runner::problems_of(foreign, runner_test::ending_of(recorded), {10, 5}),
              std::vector<std::string>{"lines that are not part of the report: \"something else\""});
}

TEST(Fields, NumbersAsTheReportShowsThem) {
    // Accepted is a plain decimal with leading blanks, and the digit before the point may be
    // missing. Asterisks, the texts for infinity and NaN, blanks, exponents and anything after the
    // number give no value, not zero.
    const std::pair<const char*, std::optional<double>> reals[] = {
        {"         .00", 0.0},      {"        -.50", -0.5},        {"  3846153.85", 3846153.85},
        {"-99999999.99", -99999999.99}, {"************", std::nullopt}, {"1#INF.......", std::nullopt},
        {"1#QNAN......", std::nullopt}, {"            ", std::nullopt}, {"  1.5e3", std::nullopt},
        {"12.5 x", std::nullopt},
    };
    for (const auto& [text, value] : reals) EXPECT_EQ(runner::real_field(text), value) << text;
    // A leading zero does not make the number octal, and a sign needs digits after it.
    const std::pair<const char*, std::optional<long long>> integers[] = {
        {" 01", 1}, {"2147483647", 2147483647}, {"       -17", -17}, {"***", std::nullopt},
        {"**********", std::nullopt}, {"-", std::nullopt}, {"  ", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const auto& [text, value] : integers) EXPECT_EQ(runner::integer_field(text), value) << text;
}

}  // namespace
