// Whole runs of the program on the scripted platform: the dialogue and the
// report byte for byte, for given answers and clock readings.
#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

#include "bmarks/kernel.h"
#include "bmarks/switch.h"
#include "tests/program_runner.h"

namespace {

using fake::crlf;
using fake::Reading;

const std::string separator(60, '=');
const std::string inner_prompt = "Number of inner loops (suggest more than 3):  ";
const std::string outer_prompt = "Number of outer loops (suggest more than 1):  ";

std::string pass_records(const std::string& header, const std::string& elapsed, const std::string& rate) {
    return crlf("") + crlf(header) + crlf(separator) + crlf("Elapsed time =" + elapsed + " seconds") +
           crlf("Morvanders   =" + rate + " double-precision kilomorvs/second");
}

const std::string pass_1 = "Pass # 01:          5 outer loop(s),        10 inner loop(s)";
const std::string pass_2 = "Pass # 02:          5 outer loop(s),        20 inner loop(s)";

// The end of the report for the two passes of the console run.
const std::string report_after_pass_1 =
    pass_records(pass_2, "        5.49", "     1821.49") + crlf("") + crlf("") + crlf(separator) +
    crlf("Time error   =        -.01 seconds") + crlf("Morv error   =       -3.31 kmorvs/sec") +
    crlf("%    error   =        -.18 % morv error") +
    crlf("TIME is less than 10 seconds -- suggest larger inner loop") + "\r\n";

// Passes of 2.75 and 5.49 seconds.
const std::vector<Reading> console_run_clock = {{10, 0, 0, 0}, {10, 0, 2, 75}, {10, 0, 3, 0}, {10, 0, 8, 49}};

class Run : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
};

TEST_F(Run, AtTheConsoleWritesTheRunTableByteForByte) {
    fake::script().input_is_device = true;
    fake::script().output_is_device = true;
    fake::script().reads = {{"10\n"}, {"5\n"}};
    const fake::RunResult run = fake::run_program(console_run_clock);

    // The first record's line control is one CR LF; the echo of each answer
    // ends its line, so the outer-count prompt and the pass header's first
    // empty record start without a line break of their own.
    const std::string expected = "\r\n" + inner_prompt + outer_prompt + "" +
                                 crlf("") + crlf(pass_1) + crlf(separator) +
                                 crlf("Elapsed time =        2.75 seconds") +
                                 crlf("Morvanders   =     1818.18 double-precision kilomorvs/second") +
                                 crlf("") + report_after_pass_1;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(fake::script().clock_readings, 4);
}

TEST_F(Run, WithRedirectedOutputTheContinuedLinesShowTheirLineControlAsText) {
    // Two console units: reading no longer ends the prompt lines.
    fake::script().reads = {{"10\n5\n"}};
    const fake::RunResult run = fake::run_program(console_run_clock);
    const std::string expected = "\r\n" + inner_prompt + " " + outer_prompt + " " + crlf("") + crlf(pass_1) +
                                 crlf(separator) + crlf("Elapsed time =        2.75 seconds") +
                                 crlf("Morvanders   =     1818.18 double-precision kilomorvs/second") +
                                 crlf("") + report_after_pass_1;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.status, 0);
}

TEST_F(Run, EveryRecordReachesTheConsoleInAtMostTwoWrites) {
    fake::script().input_is_device = true;
    fake::script().output_is_device = true;
    fake::script().reads = {{"10\n"}, {"5\n"}};
    fake::run_program(console_run_clock);
    // 21 records: 2 prompts, 2 x (2 empty + header + row + 2 results),
    // 2 empty, row, 3 summary lines and the warning; then the final CR LF.
    const auto& writes = fake::script().writes[1];
    EXPECT_LE(writes.size(), 2u * 21u + 1u);
    EXPECT_EQ(writes.back(), "\r\n");
}

// The console run as the records that reach standard output, each as its
// line control and its text (each written by a write of its own, an empty
// one not at all), and whether an input line was finished just before it.
struct WrittenRecord {
    std::string control;
    std::string text;
    bool after_input_line;
};

std::vector<WrittenRecord> console_run_records(bool shared_unit) {
    const std::string line = "\r\n";
    std::vector<WrittenRecord> records = {{line, inner_prompt, false}};
    if (shared_unit) {
        // The echo of each answer ends the line: no line control after it.
        records.push_back({"", outer_prompt, true});
        records.push_back({"", "", true});
    } else {
        // The open prompt line is continued, line-control blank and all.
        records.push_back({"", " " + outer_prompt, false});
        records.push_back({"", " ", false});
    }
    const std::string rest[] = {
        "", pass_1, separator, "Elapsed time =        2.75 seconds",
        "Morvanders   =     1818.18 double-precision kilomorvs/second", "", "", pass_2, separator,
        "Elapsed time =        5.49 seconds", "Morvanders   =     1821.49 double-precision kilomorvs/second", "",
        "", separator, "Time error   =        -.01 seconds", "Morv error   =       -3.31 kmorvs/sec",
        "%    error   =        -.18 % morv error", "TIME is less than 10 seconds -- suggest larger inner loop"};
    for (const std::string& text : rest) records.push_back({line, text, false});
    return records;
}

// The writes of the complete console run, in order, each with the state of
// AFTER_OUTPUT when it is made: set once an output record has been
// finished, cleared by a finished input line. The last is the end of the
// run's CR LF.
struct ConsoleWrite {
    std::string bytes;
    bool after_output;
};

std::vector<ConsoleWrite> console_run_writes(bool shared_unit) {
    std::vector<ConsoleWrite> writes;
    bool after_output = false;
    for (const WrittenRecord& record : console_run_records(shared_unit)) {
        if (record.after_input_line) after_output = false;
        if (!record.control.empty()) writes.push_back({record.control, after_output});
        if (!record.text.empty()) writes.push_back({record.text, after_output});
        after_output = true;
    }
    writes.push_back({"\r\n", after_output});
    return writes;
}

// Every write of a complete run fails in turn, with each kind of failure,
// on both connections. A refused write ends the run with its report: the
// output holds the writes before it, then the end of the run's CR LF when
// the last finished record was an output record (none when the failed write
// was that CR LF itself); the record whose write failed is not written
// again. Any other shortfall loses that write alone and the run goes on.
TEST_F(Run, AFailedWriteIsGivenUpAndTheRunEndsAsTheRulesSay) {
    struct Kind {
        platform::WriteOutcome outcome;
        const char* report;  // empty: not reported
    };
    const Kind kinds[] = {
        {platform::WriteOutcome::no_space, "run-time error F6422: WRITE(CON)\r\n- no space left on device\r\n"},
        {platform::WriteOutcome::access_denied,
         "run-time error F6421: WRITE(CON)\r\n- file read-only or locked against writing\r\n"},
        {platform::WriteOutcome::shortfall, ""},
    };
    for (const bool shared_unit : {true, false}) {
        const std::vector<ConsoleWrite> writes = console_run_writes(shared_unit);
        const std::size_t count = writes.size();
        for (const Kind& kind : kinds) {
            for (std::size_t failing = 0; failing < count; ++failing) {
                SCOPED_TRACE(std::string(shared_unit ? "one unit" : "two units") + ", write " +
                             std::to_string(failing) + ", " + (kind.report[0] ? kind.report : "shortfall"));
                fake::reset();
                fake::script().input_is_device = shared_unit;
                fake::script().output_is_device = shared_unit;
                fake::script().reads = {{"10\n"}, {"5\n"}};
                fake::script().single_write_outcomes[1] = {static_cast<int>(failing), kind.outcome};
                const fake::RunResult run = fake::run_program(console_run_clock);
                std::string expected;
                if (!kind.report[0]) {
                    for (std::size_t n = 0; n < count; ++n) {
                        if (n != failing) expected += writes[n].bytes;
                    }
                    EXPECT_EQ(run.out, expected);
                    EXPECT_EQ(run.err, "");
                    EXPECT_EQ(run.status, 0);
                    continue;
                }
                for (std::size_t n = 0; n < failing; ++n) expected += writes[n].bytes;
                if (failing + 1 < count && writes[failing].after_output) expected += "\r\n";
                EXPECT_EQ(run.out, expected);
                EXPECT_EQ(run.status, 1);
                // The checked build names the statement in progress, if any.
                const std::size_t code = run.err.find("run-time error ");
                ASSERT_NE(code, std::string::npos) << run.err;
                EXPECT_EQ(run.err.substr(code), kind.report);
                const std::string prefix = run.err.substr(0, code);
                if (checked_build && prefix.size() > 2) {
                    EXPECT_EQ(prefix.rfind("\r\nDMORV.CPP(", 0), 0u) << prefix;
                    EXPECT_EQ(prefix.substr(prefix.size() - 4), ") : ") << prefix;
                } else {
                    EXPECT_EQ(prefix, "\r\n");
                }
            }
        }
    }
}

// The summary and the warning for given elapsed times of the two passes.
struct Timing {
    const char* name;
    std::vector<Reading> clock;
    const char* pass_1_time;
    const char* pass_2_time;
    bool warning;
};

const Timing timings[] = {
    {"second pass of exactly 10 seconds", {{9, 0, 0, 0}, {9, 0, 5, 0}, {9, 0, 6, 0}, {9, 0, 16, 0}},
     "        5.00", "       10.00", false},
    {"second pass of 9.99 seconds", {{9, 0, 0, 0}, {9, 0, 5, 0}, {9, 0, 6, 0}, {9, 0, 15, 99}},
     "        5.00", "        9.99", true},
    {"only the first pass short", {{9, 0, 0, 0}, {9, 0, 2, 0}, {9, 0, 6, 0}, {9, 0, 18, 0}},
     "        2.00", "       12.00", false},
    // A pass across midnight counts the day that the clock started again.
    {"first pass across midnight", {{23, 59, 59, 0}, {0, 0, 1, 50}, {0, 0, 2, 0}, {0, 0, 7, 0}},
     "        2.50", "        5.00", true},
    {"second pass across midnight", {{23, 59, 50, 0}, {23, 59, 55, 0}, {23, 59, 56, 0}, {0, 0, 8, 0}},
     "        5.00", "       12.00", false},
};

TEST_F(Run, TheElapsedTimesDecideTheWarning) {
    for (const Timing& timing : timings) {
        SCOPED_TRACE(timing.name);
        fake::reset();
        fake::script().reads = {{"10\n5\n"}};
        const fake::RunResult run = fake::run_program(timing.clock);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(crlf(std::string("Elapsed time =") + timing.pass_1_time + " seconds")),
                  std::string::npos);
        EXPECT_NE(run.out.find(crlf(std::string("Elapsed time =") + timing.pass_2_time + " seconds")),
                  std::string::npos);
        const std::string warning = crlf("TIME is less than 10 seconds -- suggest larger inner loop") + "\r\n";
        const bool warned = run.out.size() >= warning.size() &&
                            run.out.compare(run.out.size() - warning.size(), warning.size(), warning) == 0;
        EXPECT_EQ(warned, timing.warning);
    }
}

// Clock readings at which the checked build's 64-bit working precision
// prints other figures than plain doubles would: a rate and a percentage
// next to a tie. The figures were worked out with exact rational
// arithmetic, every operation rounded to the build's significand (64 bits,
// or 53 for dmorv32 with its own order of the clock's sum), each statement's
// result to double, and edited from 16 or 17 significant digits.
TEST_F(Run, FiguresNextToATieFollowTheBuildsWorkingPrecision) {
    struct Figures {
        const char* elapsed[2];
        const char* rate[2];
        const char* time_error;
        const char* rate_error;
        const char* percent_error;
    };
    struct Case {
        const char* name;
        std::vector<Reading> clock;
        bool warning;  // the second pass is under 10 seconds
        Figures dmorv32;
        Figures dmorv;
    };
    const Case cases[] = {
        // 6.40 and 12.83 seconds: the first rate, 21 x 100 / 6.4 = 328.125
        // exactly, is computed a little off the tie, below it in 64 bits.
        {"a rate next to a tie",
         {{0, 8, 36, 43}, {0, 8, 42, 83}, {0, 8, 45, 9}, {0, 8, 57, 92}},
         false,
         {{"        6.40", "       12.83"}, {"     -328.13", "     -327.36"}, "         .03", "        -.77",
          "         .23"},
         {{"        6.40", "       12.83"}, {"     -328.12", "     -327.36"}, "         .03", "        -.77",
          "         .23"}},
        // 4.00 and 7.99 seconds: the percentage is -1/8 of a percent, on the
        // tie between -.12 and -.13.
        {"a percentage next to a tie",
         {{0, 17, 2, 88}, {0, 17, 6, 88}, {0, 17, 9, 62}, {0, 17, 17, 61}},
         true,
         {{"        4.00", "        7.99"}, {"     -525.00", "     -525.66"}, "        -.01", "         .66",
          "        -.12"},
         {{"        4.00", "        7.99"}, {"     -525.00", "     -525.66"}, "        -.01", "         .66",
          "        -.13"}},
    };
    const std::string header_1 = "Pass # 01:          7 outer loop(s),        -3 inner loop(s)";
    const std::string header_2 = "Pass # 02:          7 outer loop(s),        -6 inner loop(s)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::reset();
        fake::script().reads = {{"-3\n7\n"}};
        const fake::RunResult run = fake::run_program(c.clock);
        const Figures& f = checked_build ? c.dmorv : c.dmorv32;
        std::string expected = "\r\n" + inner_prompt + " " + outer_prompt + " " +
                               pass_records(header_1, f.elapsed[0], f.rate[0]) + crlf("") +
                               pass_records(header_2, f.elapsed[1], f.rate[1]) + crlf("") + crlf("") +
                               crlf(separator) + crlf(std::string("Time error   =") + f.time_error + " seconds") +
                               crlf(std::string("Morv error   =") + f.rate_error + " kmorvs/sec") +
                               crlf(std::string("%    error   =") + f.percent_error + " % morv error");
        if (c.warning) expected += crlf("TIME is less than 10 seconds -- suggest larger inner loop");
        EXPECT_EQ(run.out, expected + "\r\n");
        EXPECT_EQ(run.status, 0);
    }
}

// The checked build sets the x87 to a 64-bit significand and rounding to
// nearest, with invalid operation, division by zero and overflow unmasked,
// before its first statement; dmorv32 leaves the control word as it finds it.
TEST_F(Run, OnlyTheCheckedBuildLoadsItsX87ControlWord) {
    fake::script().reads = {{"10\n5\n"}};
    fake::run_program(console_run_clock);
    EXPECT_EQ(fake::script().x87_control_words, checked_build ? std::vector<int>{0x1332} : std::vector<int>{});
}

// Each pass performs exactly OUTER outer iterations: KOUNT ends at OUTER,
// and with OUTER = 0 no iteration runs, so the main program's I is never set.
TEST_F(Run, EachPassRunsTheOuterCountOfIterations) {
    fake::script().reads = {{"1\n3\n"}};
    fake::run_program(console_run_clock);
    EXPECT_EQ(bmarks::MAIN.KOUNT, 3);
    EXPECT_EQ(bmarks::MAIN.I, 93 * 2 + 1);  // the second pass's inner count is 2
    EXPECT_EQ(bmarks::MAIN.NPASS, 2);
    EXPECT_EQ(bmarks::MAIN.INNER, 2);
    EXPECT_EQ(bmarks::KERNEL_STATE.J, 61) << "the separator row's index";

    fake::reset();
    fake::script().reads = {{"1\n0\n"}};
    const fake::RunResult run = fake::run_program(console_run_clock);
    EXPECT_EQ(bmarks::MAIN.KOUNT, 0);
    EXPECT_EQ(bmarks::MAIN.I, 0);
    EXPECT_NE(run.err.find("M6101"), std::string::npos) << run.err;  // 0 / 0 in the percentage
}

TEST_F(Run, TheSecondPassDoublesTheInnerCount) {
    fake::script().reads = {{"5\n2\n"}};
    const fake::RunResult run = fake::run_program(console_run_clock);
    EXPECT_NE(run.out.find("Pass # 01:          2 outer loop(s),         5 inner loop(s)"), std::string::npos);
    EXPECT_NE(run.out.find("Pass # 02:          2 outer loop(s),        10 inner loop(s)"), std::string::npos);
}

// On a platform that cannot trap, the exception flags after each division
// end the run with the same report; the faulting pass writes no result.
TEST_F(Run, WithoutTrapsTheDivisionsStillEndTheRunWithTheirReport) {
    struct Case {
        const char* answers;
        std::vector<Reading> clock;
        const char* code;
        int checked_status;
    };
    const Case cases[] = {
        {"1\n1\n", {{9, 0, 0, 0}, {9, 0, 0, 0}}, "M6103", 131},
        {"1\n0\n", {{9, 0, 0, 0}, {9, 0, 0, 0}}, "M6101", 129},
        {"0\n1\n", {{9, 0, 0, 0}, {9, 0, 1, 0}, {9, 0, 2, 0}, {9, 0, 3, 0}}, "M6101", 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        fake::reset();
        fake::script().traps = false;
        fake::script().reads = {{c.answers}};
        const fake::RunResult run = fake::run_program(c.clock);
        EXPECT_NE(run.err.find(std::string("run-time error ") + c.code + ": MATH\r\n- floating-point error: "),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.status, checked_build ? c.checked_status : 1);
        const auto results = run.out.find("Elapsed time =") == std::string::npos ? 0 : 1;
        EXPECT_EQ(results, c.clock.size() == 4 ? 1 : 0) << "a pass result after its fault";
        EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n");
    }
}

// Where the platform traps the faults, a fault reaches the run through the
// trap alone and the flags are not looked at: the scripted platform never
// traps, so the run with equal clock readings divides by zero unnoticed and
// ends normally.
TEST_F(Run, WithTrapsTheFlagsAreLeftToTheTrap) {
    fake::script().traps = true;
    fake::script().reads = {{"1\n1\n"}};
    const fake::RunResult run = fake::run_program({{9, 0, 0, 0}, {9, 0, 0, 0}, {9, 0, 0, 0}, {9, 0, 0, 0}});
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO)) << "the rate's division did divide by zero";
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

}  // namespace

namespace {

// What the checked build adds to a run: the start-up test of the
// floating-point unit and the statement in every failure report.
class CheckedRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!checked_build) GTEST_SKIP() << "the checked build's own behaviour";
        fake::reset();
    }
};

TEST_F(CheckedRun, WithoutAFloatingPointUnitOnlyItsReportIsWritten) {
    fake::script().fpu_present = false;
    fake::script().reads = {{"10\n5\n"}};
    const fake::RunResult run = fake::run_program(console_run_clock);
    EXPECT_EQ(run.err, "\r\nrun-time error R6002\r\n- floating-point support not loaded\r\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 255);
    EXPECT_TRUE(fake::script().read_capacities.empty());
}

TEST_F(CheckedRun, AFailureReportNamesTheStatementInProgress) {
    struct Case {
        const char* name;
        std::vector<fake::Delivery> answers;
        std::vector<Reading> clock;
        const char* report;
        int status;
    };
    const Case cases[] = {
        {"end of input at the inner count", {}, {}, "DMORV.CPP(48) : run-time error F6501", 1},
        {"bad outer count", {{"10\nabc\n"}}, {}, "DMORV.CPP(50) : run-time error F6101", 1},
        {"equal clock readings", {{"1\n1\n"}}, {{9, 0, 0, 0}, {9, 0, 0, 0}},
         "DMORV.CPP(256) : run-time error M6103: MATH\r\n- floating-point error: divide by 0", 131},
        {"no outer iteration and equal readings", {{"1\n0\n"}}, {{9, 0, 0, 0}, {9, 0, 0, 0}},
         "DMORV.CPP(256) : run-time error M6101: MATH\r\n- floating-point error: invalid", 129},
        {"a last rate of zero", {{"0\n1\n"}}, {{9, 0, 0, 0}, {9, 0, 1, 0}, {9, 0, 2, 0}, {9, 0, 3, 0}},
         "DMORV.CPP(276) : run-time error M6101", 129},
        {"product of exactly -2**31", {{"1073741824\n-2\n"}}, {{9, 0, 0, 0}, {9, 0, 0, 0}},
         "DMORV.CPP(256) : run-time error F6099: $DEBUG\r\n- INTEGER overflow", 1},
        {"first count too large", {{"178956971\n1\n"}}, {{9, 0, 0, 0}},
         "DMORV.CPP(93) : run-time error F6099", 1},
        {"345 x INNER too large", {{"-6224591\n1\n"}}, {{9, 0, 0, 0}},
         "DMORV.CPP(95) : run-time error F6099", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::reset();
        fake::script().reads = {c.answers.begin(), c.answers.end()};
        const fake::RunResult run = fake::run_program(c.clock);
        EXPECT_EQ(run.err.rfind(std::string("\r\n") + c.report, 0), 0u) << run.err;
        EXPECT_EQ(run.status, c.status);
    }
}

}  // namespace
