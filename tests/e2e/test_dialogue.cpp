// Complete runs of the built programs, compared byte for byte: the dialogue
// and the report at a terminal (one shared console unit, the typed answers
// echoed in between) and redirected (two units: the prompt lines stay open),
// with clocks whose readings are known, and the free-form answers that the
// reads accept.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <ostream>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/process.h"
#include "tests/e2e/session.h"

namespace e2e {
namespace {

struct CompleteRun {
    const char* name;
    Connection connection;
    std::string inner_typed;  // each answer as typed, with its line end
    std::string outer_typed;
    std::int32_t inner;  // the counts the answers give
    std::int32_t outer;
    Clock clock = stepping_clock(10, 0, 0, 275);
    // A line the report must hold, as written in the program's rules.
    std::string shows = "";
};

struct Param {
    const Build* build;
    CompleteRun run;
};

// Names the case in messages.
void PrintTo(const Param& param, std::ostream* out) { *out << param.build->name << " " << param.run.name; }

class CompleteRuns : public ::testing::TestWithParam<Param> {};

TEST_P(CompleteRuns, WriteTheWholeReportAndEndWithStatusZero) {
    const Build& build = *GetParam().build;
    const CompleteRun& run = GetParam().run;
    if (const char* reason = not_compared_under_wine(run.connection)) GTEST_SKIP() << reason;

    const Result result = run_session(build, run.connection, run.inner_typed, run.outer_typed, run.clock);

    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    if (run.connection == Connection::terminal) {
        EXPECT_EQ(result.steps_done, 2u) << "a prompt never appeared";
    }
    const Dialogue dialogue = session_dialogue(run.connection, run.inner_typed, run.outer_typed);
    // Closing the console ends the last record's line.
    EXPECT_EQ(result.out, console_text(build, dialogue, Reached::end, run.clock, run.inner, run.outer) + "\r\n");
    if (!run.shows.empty()) {
        EXPECT_NE(result.out.find("\r\n" + run.shows + "\r\n"), std::string::npos) << run.shows;
    }
}

std::string name_of(const ::testing::TestParamInfo<Param>& info) {
    return std::string(info.param.build->name) + "_" + info.param.run.name;
}

std::vector<Param> for_both_builds(const std::vector<CompleteRun>& runs) {
    std::vector<Param> params;
    for (const Build* build : {&dmorv32(), &dmorv()}) {
        for (const CompleteRun& run : runs) params.push_back(Param{build, run});
    }
    return params;
}

const std::string warning = "TIME is less than 10 seconds -- suggest larger inner loop";

// Each clock steps at every reading, so both passes take one step.
INSTANTIATE_TEST_SUITE_P(
    Report, CompleteRuns,
    ::testing::ValuesIn(for_both_builds({
        {"ThroughAPipe", Connection::pipe, "10\n", "5\n", 10, 5, stepping_clock(10, 0, 0, 275), warning},
        {"FromAFileToAFile", Connection::files, "10\n", "5\n", 10, 5, stepping_clock(10, 0, 0, 1250),
         "Elapsed time =       12.50 seconds"},
        {"AtATerminal", Connection::terminal, "10\n", "5\n", 10, 5, stepping_clock(10, 0, 0, 275), warning},
        {"SecondPassOfTenSecondsDrawsNoWarning", Connection::terminal, "10\n", "5\n", 10, 5,
         stepping_clock(10, 0, 0, 1000), "Elapsed time =       10.00 seconds"},
        {"SecondPassJustUnderTenSecondsDrawsTheWarning", Connection::pipe, "10\n", "5\n", 10, 5,
         stepping_clock(10, 0, 0, 999), "Elapsed time =        9.99 seconds"},
        {"Inner5Outer2", Connection::pipe, "5\n", "2\n", 5, 2, stepping_clock(10, 0, 0, 275),
         "Pass # 02:          2 outer loop(s),        10 inner loop(s)"},
        {"Inner5Outer2AtATerminal", Connection::terminal, "5\n", "2\n", 5, 2, stepping_clock(10, 0, 0, 275),
         "Pass # 01:          2 outer loop(s),         5 inner loop(s)"},
        // A pass that spans midnight still counts its true elapsed time.
        {"FirstPassAcrossMidnight", Connection::pipe, "10\n", "5\n", 10, 5, stepping_clock(23, 59, 58, 275),
         "Elapsed time =        2.75 seconds"},
        {"SecondPassAcrossMidnight", Connection::pipe, "10\n", "5\n", 10, 5, stepping_clock(23, 59, 30, 1250),
         "Time error   =      -12.50 seconds"},
        // 10700 / 4000 is the double nearest to 2.675, just below the tie:
        // dmorv32 edits it from 17 significant digits, dmorv from 16.
        {"RateNextToATie", Connection::pipe, "107\n", "1\n", 107, 1, stepping_clock(10, 0, 0, 400000)},
    })),
    name_of);

// Clock readings at which a 64-bit working precision prints other bytes
// than plain doubles: found by a search over start times and pass lengths.
// A negative inner count keeps the kernel idle, so the readings alone
// decide the figures.
const std::vector<CompleteRun> precision_runs = {
    // The second pass lasts 10.00 seconds by the clock. With a 64-bit
    // significand the elapsed time comes out as 10.00000000000091 and no
    // warning is due; in doubles it is 9.999999999999091, which draws it.
    {"TenSecondsJustOver", Connection::pipe, "-1\n", "1\n", -1, 1, stepping_clock(2, 16, 5, 37, 1000)},
    // The other way round: 9.999999999999993 in 64 bits, 10.000000000000007
    // in doubles.
    {"TenSecondsJustUnder", Connection::pipe, "-1\n", "1\n", -1, 1, stepping_clock(0, 0, 34, 24, 1000)},
    // Rates of 6.40-second passes next to the tie 15.625: 15.62 or 15.63.
    {"RateOnATie", Connection::pipe, "-1\n", "-1\n", -1, -1, stepping_clock(0, 0, 57, 61, 640)},
    {"RateOnATieTheOtherWay", Connection::pipe, "-1\n", "-1\n", -1, -1, stepping_clock(0, 0, 57, 62, 640)},
    {"RateErrorOnATie", Connection::pipe, "-1\n", "-1\n", -1, -1, stepping_clock(0, 0, 44, 82, 640)},
    {"RateErrorOnATieAtAProductOf21", Connection::pipe, "-3\n", "7\n", -3, 7, stepping_clock(0, 0, 44, 82, 640)},
};

INSTANTIATE_TEST_SUITE_P(WorkingPrecision, CompleteRuns, ::testing::ValuesIn(for_both_builds(precision_runs)),
                         name_of);

// The runs above are the ones where the precision shows: the report that
// plain doubles would give the checked build differs from its own.
TEST(WorkingPrecision, ThePrecisionRunsPrintDifferentlyInDoubles) {
    Build in_doubles = dmorv();
    in_doubles.precision = WorkingPrecision::double_precision;
    for (const CompleteRun& run : precision_runs) {
        SCOPED_TRACE(run.name);
        const Dialogue dialogue{false, run.inner_typed, run.outer_typed};
        EXPECT_NE(console_text(dmorv(), dialogue, Reached::end, run.clock, run.inner, run.outer),
                  console_text(in_doubles, dialogue, Reached::end, run.clock, run.inner, run.outer));
    }
    // Worked out with exact rational arithmetic for the first: the second
    // pass reads 02:16:25.37 and 02:16:35.37. The first is stored as the
    // double nearest to 8185.37 either way. For the second, 8160.37 + 35
    // with 64-bit intermediates lies just above the midpoint between two
    // doubles and is stored as the one above, 8195.3700000000008; in
    // doubles 8160.37 is rounded first, the sum falls exactly on the
    // midpoint and goes to the even one below, 8195.3699999999990. So the
    // elapsed time is 10 + 2^-40 against 10 - 2^-40.
    const CompleteRun& first = precision_runs.front();
    const Figures figures_64 = figures(dmorv(), first.clock, first.inner, first.outer);
    const Figures figures_53 = figures(in_doubles, first.clock, first.inner, first.outer);
    EXPECT_EQ(figures_64.elapsed[1], 0x1.4000000000200p+3);
    EXPECT_EQ(figures_53.elapsed[1], 0x1.3fffffffffe00p+3);
}

// Answers in free form: the inner count as typed, the outer count 2.
INSTANTIATE_TEST_SUITE_P(
    FreeFormAnswers, CompleteRuns,
    ::testing::ValuesIn(for_both_builds({
        {"BlanksAround", Connection::pipe, "  42  \n", "2\n", 42, 2},
        {"RepeatCount", Connection::pipe, "3*7\n", "2\n", 7, 2},
        {"Radix16", Connection::pipe, "16#ff\n", "2\n", 255, 2},
        {"RadixMarkAlone", Connection::pipe, "#FF\n", "2\n", 255, 2},
        {"Radix2", Connection::pipe, "2#101\n", "2\n", 5, 2},
        {"Radix36", Connection::pipe, "36#z\n", "2\n", 35, 2},
        {"AllBitsSet", Connection::pipe, "16#FFFFFFFF\n", "2\n", -1, 2},
        {"SignAppliedLast", Connection::pipe, "-16#FF\n", "2\n", -255, 2},
        {"PlusSign", Connection::pipe, "+5\n", "2\n", 5, 2},
        {"EmptyAndBlankLinesFirst", Connection::pipe, "\n   \n\t\n42\n", "2\n", 42, 2},
        {"RestAfterCommaIgnored", Connection::pipe, "42,7\n", "2\n", 42, 2},
        {"RestAfterBlankIgnored", Connection::pipe, "42 7\n", "2\n", 42, 2},
        {"RestAfterSlashIgnored", Connection::pipe, "42/\n", "2\n", 42, 2},
        {"CarriageReturnLineEnds", Connection::pipe, "42\r\n", "2\r\n", 42, 2},
        {"LineLongerThanOneRead", Connection::pipe, std::string(199, ' ') + "7\n", "2\n", 7, 2},
        {"OuterInFreeForm", Connection::pipe, "4\n", " 3*2 , 9\n", 4, 2},
        {"BlanksAroundAtATerminal", Connection::terminal, "  42  \n", "2\n", 42, 2},
        {"EmptyLineFirstAtATerminal", Connection::terminal, "\n42\n", "2\n", 42, 2},
        {"RestOfLineIgnoredAtATerminal", Connection::terminal, "42 7\n", "2\n", 42, 2},
        {"RepeatCountAtATerminal", Connection::terminal, "3*7\n", "2\n", 7, 2},
        // Ctrl-D after the digits hands the line over without a line end.
        {"EndOfInputKeyEndsTheLine", Connection::terminal, std::string("5") + end_of_input_key, "2\n", 5, 2},
        // 131 characters and Enter: the longest line that one read takes.
        {"LongestLineAtATerminal", Connection::terminal, std::string(130, ' ') + "7\n", "2\n", 7, 2},
    })),
    name_of);

}  // namespace
}  // namespace e2e
