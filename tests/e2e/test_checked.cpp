// The checked build end to end where it differs from the unchecked one:
// where each entered count stops its first pass, and the same report as the
// unchecked build when no check fires. Its failure reports and exit
// statuses for every other failure run with the other failure cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/e2e/expected.h"
#include "tests/e2e/process.h"
#include "tests/e2e/session.h"

namespace e2e {
namespace {

// The inner counts whose products leave the 32-bit range in the first pass,
// with OUTER = 1: the pass header and the separator row, then the report of
// the first count that does not fit. Negative counts behave as their
// magnitudes.
TEST(CheckedBuild, ACountThatDoesNotFitStopsTheFirstPassAtItsStatement) {
    struct Case {
        std::int32_t inner;
        int statement;
    };
    const Case cases[] = {
        {-2388748, 98}, {6224590, 98}, {6224591, 95}, {153391689, 95},
        {153391690, 94}, {178956970, 94}, {178956971, 93}, {-999999999, 93},
    };
    const Clock clock = frozen_clock(10, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inner);
        const std::string inner_typed = std::to_string(c.inner) + "\n";
        const Result result = run_session(dmorv(), Connection::pipe, inner_typed, "1\n", clock);
        const Dialogue dialogue = session_dialogue(Connection::pipe, inner_typed, "1\n");
        EXPECT_EQ(result.err, failure_report(dmorv(), "F6099", c.statement));
        EXPECT_EQ(result.out, console_text(dmorv(), dialogue, Reached::pass_1_rate, clock, c.inner, 1) + "\r\n");
        EXPECT_EQ(result.status, 1);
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
    const auto expect_end = [](const Result& result, const char* report) {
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
        const Clock clock = stepping_clock(10, 0, 0, 100);
        const Result checked = run_redirected({dmorv().program, clock}, c.input, c.bytes, Output::pipe);
        expect_end(checked, c.checked_report);
        EXPECT_EQ(checked.input_left, c.checked_left);
        EXPECT_EQ(checked.input_position, c.checked_position);
        const Result unchecked = run_redirected({dmorv32().program, clock}, c.input, c.bytes, Output::pipe);
        expect_end(unchecked, c.unchecked_report);
        EXPECT_EQ(unchecked.input_left, "");
        EXPECT_EQ(unchecked.input_position, c.input == Input::file ? static_cast<long>(c.bytes.size()) : -1);
    }
}

// With no check firing, both builds write the same bytes for the same
// answers and clock readings.
TEST(CheckedBuild, WritesTheSameReportAsTheUncheckedBuild) {
    struct Case {
        Connection connection;
        const char* inner;
        const char* outer;
        int step_hundredths;
    };
    const Case cases[] = {
        {Connection::pipe, "10\n", "5\n", 275},
        {Connection::pipe, "3\n", "2\n", 1234},
        {Connection::pipe, "1194373\n", "-1\n", 50},
        {Connection::pipe, "-7\n", "3\n", 1},
        {Connection::terminal, "10\n", "5\n", 275},  // one shared console unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inner) + c.outer);
        // Under Wine the terminal row is not compared (not_compared_under_wine
        // says why); the redirected rows are.
        if (not_compared_under_wine(c.connection) != nullptr) continue;
        const Clock clock = stepping_clock(23, 59, 58, c.step_hundredths);
        const Result checked = run_session(dmorv(), c.connection, c.inner, c.outer, clock);
        const Result unchecked = run_session(dmorv32(), c.connection, c.inner, c.outer, clock);
        EXPECT_EQ(checked.out, unchecked.out);
        EXPECT_NE(checked.out.find("% morv error"), std::string::npos);
        EXPECT_EQ(checked.err, "");
        EXPECT_EQ(unchecked.err, "");
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(unchecked.status, 0);
    }
}

}  // namespace
}  // namespace e2e
