// The checked build end to end: where each entered count stops it, the
// statement its reports name, its own exit statuses and input rule, and the
// same report as the unchecked build when no check fires.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/process.h"
#include "tests/e2e/session.h"

namespace {

using e2e::Input;
using e2e::Output;

const std::string checked_program = DMORV_PROGRAM;
const std::string unchecked_program = DMORV32_PROGRAM;

const std::string inner_prompt = "\r\nNumber of inner loops (suggest more than 3):  ";
// With redirected input the outer prompt continues the line, its blank as text.
const std::string outer_prompt = " Number of outer loops (suggest more than 1):  ";
const std::string separator = "\r\n" + std::string(60, '=');

std::string header(int pass, int outer, long inner) {
    char line[80];
    std::snprintf(line, sizeof line, "\r\nPass # %02d: %10d outer loop(s),%10ld inner loop(s)", pass, outer, inner);
    return line;
}

std::string check_report(int statement) {
    return "\r\nDMORV.CPP(" + std::to_string(statement) + ") : run-time error F6099: $DEBUG\r\n- INTEGER overflow\r\n";
}

e2e::Result run(const std::string& program, const std::string& answers, e2e::Clock clock, int timeout = 20) {
    return e2e::run_redirected({program, clock, timeout}, Input::pipe, answers, Output::pipe);
}

// The inner counts whose products leave the 32-bit range in the first pass,
// with OUTER = 1: the pass header and the separator row, then the report of
// the first count that does not fit. Negative counts behave as their
// magnitudes.
TEST(CheckedBuild, ACountThatDoesNotFitStopsTheFirstPassAtItsStatement) {
    struct Case {
        long inner;
        int statement;
    };
    const Case cases[] = {
        {2388748, 98}, {-2388748, 98}, {6224590, 98}, {6224591, 95},
        {153391689, 95}, {153391690, 94}, {178956970, 94}, {178956971, 93}, {-999999999, 93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inner);
        const e2e::Result result = run(checked_program, std::to_string(c.inner) + "\n1\n", e2e::frozen_clock(10, 0, 0));
        EXPECT_EQ(result.err, check_report(c.statement));
        EXPECT_EQ(result.out, inner_prompt + outer_prompt + " \r\n" + header(1, 1, c.inner) + separator + "\r\n");
        EXPECT_EQ(result.status, 1);
    }
}

TEST(CheckedBuild, TheRateProductIsCheckedBeforeItsDivision) {
    // No outer iteration runs and the clock stands still, but the product
    // -2 x 1,073,741,824 is exactly -2**31, which is refused first.
    const e2e::Result result = run(checked_program, "1073741824\n-2\n", e2e::frozen_clock(10, 0, 0));
    EXPECT_EQ(result.err, check_report(256));
    EXPECT_EQ(result.out,
              inner_prompt + outer_prompt + " \r\n" + header(1, -2, 1073741824) + separator + "\r\n");
    EXPECT_EQ(result.status, 1);
}

// Failures of other kinds carry the statement in progress too, and a
// floating-point fault ends with 128 plus its number.
TEST(CheckedBuild, EveryReportNamesTheStatementInProgress) {
    struct Case {
        const char* name;
        const char* answers;
        e2e::Clock clock;
        const char* report;
        int status;
    };
    const Case cases[] = {
        {"bad inner count", "abc\n", e2e::frozen_clock(10, 0, 0),
         "\r\nDMORV.CPP(48) : run-time error F6101: READ(CON)\r\n- invalid INTEGER\r\n", 1},
        {"bad outer count", "5\n1.5\n", e2e::frozen_clock(10, 0, 0),
         "\r\nDMORV.CPP(50) : run-time error F6101: READ(CON)\r\n- invalid INTEGER\r\n", 1},
        {"end of input at the inner count", "", e2e::frozen_clock(10, 0, 0),
         "\r\nDMORV.CPP(48) : run-time error F6501: READ(CON)\r\n- end of file encountered\r\n", 1},
        {"a pass within one step of the clock", "1\n1\n", e2e::frozen_clock(10, 0, 0),
         "\r\nDMORV.CPP(256) : run-time error M6103: MATH\r\n- floating-point error: divide by 0\r\n", 131},
        {"no outer iteration, clock standing", "1\n0\n", e2e::frozen_clock(10, 0, 0),
         "\r\nDMORV.CPP(256) : run-time error M6101: MATH\r\n- floating-point error: invalid\r\n", 129},
        {"a last rate of zero", "0\n1\n", e2e::stepping_clock(10, 0, 0, 100),
         "\r\nDMORV.CPP(276) : run-time error M6101: MATH\r\n- floating-point error: invalid\r\n", 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const e2e::Result result = run(checked_program, c.answers, c.clock);
        EXPECT_EQ(result.err, c.report);
        EXPECT_EQ(result.status, c.status);
    }
}

// A Ctrl-Z that is the last byte of the input, with no line end after it:
// the checked build's reads hold it back, which leaves nothing to read; the
// unchecked build takes it as a character of the answer.
TEST(CheckedBuild, ATrailingCtrlZEndsTheInput) {
    for (Input input : {Input::pipe, Input::file}) {
        const e2e::Result checked =
            e2e::run_redirected({checked_program, e2e::frozen_clock(10, 0, 0)}, input, "5\n\x1a", Output::pipe);
        EXPECT_EQ(checked.err, "\r\nDMORV.CPP(50) : run-time error F6501: READ(CON)\r\n- end of file encountered\r\n");
        EXPECT_EQ(checked.status, 1);
        const e2e::Result unchecked =
            e2e::run_redirected({unchecked_program, e2e::frozen_clock(10, 0, 0)}, input, "5\n\x1a", Output::pipe);
        EXPECT_EQ(unchecked.err, "\r\nrun-time error F6101: READ(CON)\r\n- invalid INTEGER\r\n");
        EXPECT_EQ(unchecked.status, 1);
    }
}

// The Ctrl-Z and NUL bytes that end a read are held back. From a file the
// read position moves back in front of them, so the next reader of the same
// file finds them; a pipe cannot give them back, and the checked build keeps
// them itself for its next read. The unchecked build reads them as
// characters of an answer.
TEST(CheckedBuild, HeldBackBytesStayInAFileForItsNextReader) {
    struct Case {
        Input input;
        std::string bytes;
        const char* checked_report;    // empty: a complete run
        const char* unchecked_report;  // empty: a complete run
        std::string checked_left;      // left for the next reader
        long checked_position;         // of a file, after the run
    };
    const std::string nuls("\0\0", 2);
    const Case cases[] = {
        {Input::file, "-1\n-1\n\x1a\x1a", "", "", "\x1a\x1a", 6},
        {Input::file, "-1\n-1\n" + nuls, "", "", nuls, 6},
        {Input::file, "-1\n\x1a", "F6501", "F6101", "\x1a", 3},
        {Input::pipe, "-1\n-1\n\x1a\x1a", "", "", "", -1},
        {Input::pipe, "-1\n\x1a", "F6501", "F6101", "", -1},
    };
    const auto expect_end = [](const e2e::Result& result, const char* report) {
        if (report[0]) {
            EXPECT_NE(result.err.find(std::string("run-time error ") + report), std::string::npos) << result.err;
            EXPECT_EQ(result.status, 1);
        } else {
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.status, 0);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.input == Input::file ? "file of " : "pipe of ") + std::to_string(c.bytes.size()) + " bytes");
        const e2e::Clock clock = e2e::stepping_clock(10, 0, 0, 100);
        const e2e::Result checked = e2e::run_redirected({checked_program, clock}, c.input, c.bytes, Output::pipe);
        expect_end(checked, c.checked_report);
        EXPECT_EQ(checked.input_left, c.checked_left);
        EXPECT_EQ(checked.input_position, c.checked_position);
        const e2e::Result unchecked = e2e::run_redirected({unchecked_program, clock}, c.input, c.bytes, Output::pipe);
        expect_end(unchecked, c.unchecked_report);
        EXPECT_EQ(unchecked.input_left, "");
        EXPECT_EQ(unchecked.input_position, c.input == Input::file ? static_cast<long>(c.bytes.size()) : -1);
    }
}

// With no check firing, both builds write the same bytes for the same
// answers and clock readings.
TEST(CheckedBuild, WritesTheSameReportAsTheUncheckedBuild) {
    struct Case {
        const char* answers;
        int step_hundredths;
    };
    const Case cases[] = {{"10\n5\n", 275}, {"3\n2\n", 1234}, {"1194373\n-1\n", 50}, {"-7\n3\n", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        const e2e::Clock clock = e2e::stepping_clock(23, 59, 58, c.step_hundredths);
        const e2e::Result checked = run(checked_program, c.answers, clock);
        const e2e::Result unchecked = run(unchecked_program, c.answers, clock);
        EXPECT_EQ(checked.out, unchecked.out);
        EXPECT_NE(checked.out.find("% morv error"), std::string::npos);
        EXPECT_EQ(checked.err, "");
        EXPECT_EQ(unchecked.err, "");
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(unchecked.status, 0);
    }
}

// The same at a terminal, with one shared console unit.
TEST(CheckedBuild, WritesTheSameReportAsTheUncheckedBuildAtATerminal) {
    if (const char* reason = e2e::not_compared_under_wine(e2e::Connection::terminal)) GTEST_SKIP() << reason;
    const std::vector<e2e::Step> steps = {{"(suggest more than 3):  ", "10\n"}, {"(suggest more than 1):  ", "5\n"}};
    const e2e::Result checked = e2e::run_on_terminal({checked_program, e2e::stepping_clock(9, 0, 0, 275)}, steps);
    const e2e::Result unchecked = e2e::run_on_terminal({unchecked_program, e2e::stepping_clock(9, 0, 0, 275)}, steps);
    EXPECT_EQ(checked.out, unchecked.out);
    EXPECT_EQ(checked.status, 0);
}

}  // namespace
