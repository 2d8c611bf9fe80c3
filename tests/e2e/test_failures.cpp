// Runs of the built programs that end in a failure report: each case
// compares standard error (the report), standard output (how far the
// console text got, and whether closing the console ended its last line)
// and the exit status.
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

enum class Builds { both, dmorv32_only, dmorv_only };

struct FailureCase {
    const char* name;
    Builds builds = Builds::both;
    Connection connection = Connection::pipe;
    std::string inner_typed = "";
    std::string outer_typed = "";  // at a terminal: typed once the outer prompt appears
    Clock clock = frozen_clock(10, 0, 0);
    const char* code = "";
    int statement = 0;  // the statement the checked build names
    Reached reached = Reached::inner_answer;
    std::int32_t inner = 0;  // the counts of the pass headers, once a pass is reached
    std::int32_t outer = 0;
    // Closing the console writes CR LF after the report: the last record
    // finished on the output unit is an output record.
    bool line_end = true;
};

struct Param {
    const Build* build;
    FailureCase row;
};

// Names the case in messages.
void PrintTo(const Param& param, std::ostream* out) { *out << param.build->name << " " << param.row.name; }

class FailureReports : public ::testing::TestWithParam<Param> {};

TEST_P(FailureReports, ReportOnStandardErrorAndEndTheRun) {
    const Build& build = *GetParam().build;
    const FailureCase& row = GetParam().row;
    if (const char* reason = not_compared_under_wine(row.connection)) GTEST_SKIP() << reason;

    const Result result = run_session(build, row.connection, row.inner_typed, row.outer_typed, row.clock);

    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.err, failure_report(build, row.code, row.statement));
    EXPECT_EQ(result.status, failure_status(build, row.code));
    const bool shared_unit = row.connection == Connection::terminal;
    if (shared_unit) {
        EXPECT_EQ(result.steps_done, row.outer_typed.empty() ? 1u : 2u) << "a prompt never appeared";
    }
    const Dialogue dialogue = session_dialogue(row.connection, row.inner_typed, row.outer_typed);
    EXPECT_EQ(result.out, console_text(build, dialogue, row.reached, row.clock, row.inner, row.outer) +
                              (row.line_end ? "\r\n" : ""));
}

std::string name_of(const ::testing::TestParamInfo<Param>& info) {
    return std::string(info.param.build->name) + "_" + info.param.row.name;
}

std::vector<Param> for_their_builds(const std::vector<FailureCase>& rows) {
    std::vector<Param> params;
    for (const FailureCase& row : rows) {
        if (row.builds != Builds::dmorv_only) params.push_back(Param{&dmorv32(), row});
        if (row.builds != Builds::dmorv32_only) params.push_back(Param{&dmorv(), row});
    }
    return params;
}

const std::string eof = std::string(1, end_of_input_key);
const std::string ctrl_z = "\x1a";

// The end of the input, and the lines that count as one.
INSTANTIATE_TEST_SUITE_P(
    EndOfInput, FailureReports,
    ::testing::ValuesIn(for_their_builds({
        {.name = "EmptyInput", .inner_typed = "", .code = "F6501", .statement = 48},
        {.name = "AfterTheInnerCount", .inner_typed = "5\n", .code = "F6501", .statement = 50,
         .reached = Reached::outer_answer},
        {.name = "KeyAtTheInnerPrompt", .connection = Connection::terminal, .inner_typed = eof, .code = "F6501",
         .statement = 48},
        {.name = "KeyAtTheOuterPrompt", .connection = Connection::terminal, .inner_typed = "10\n",
         .outer_typed = eof, .code = "F6501", .statement = 50, .reached = Reached::outer_answer},
        // One read whose third byte from the end is Ctrl-Z ends the input.
        {.name = "CtrlZLine", .inner_typed = ctrl_z + "\r\n", .code = "F6501", .statement = 48},
        {.name = "ValueThenCtrlZLine", .inner_typed = "5" + ctrl_z + "\r\n", .code = "F6501", .statement = 48},
        {.name = "ShortFileEndingInCtrlZ", .connection = Connection::files,
         .inner_typed = "10\r\n5\r\n" + ctrl_z + "\r\n", .code = "F6501", .statement = 48},
        // Elsewhere Ctrl-Z is a character of the value.
        {.name = "CtrlZBeforeLf", .inner_typed = "5" + ctrl_z + "\n", .code = "F6101", .statement = 48},
        {.name = "CtrlZBeforeTheValue", .inner_typed = ctrl_z + "5\r\n", .code = "F6101", .statement = 48},
        {.name = "CtrlZEnterAtATerminal", .connection = Connection::terminal, .inner_typed = ctrl_z + "\n",
         .code = "F6101", .statement = 48, .line_end = false},
        // A Ctrl-Z as the file's last byte: a character in dmorv32, the end
        // of the file in the checked build, whose reads hold it back.
        {.name = "FileEndingInCtrlZ", .builds = Builds::dmorv32_only, .connection = Connection::files,
         .inner_typed = "5" + ctrl_z, .code = "F6101", .statement = 48},
        {.name = "FileEndingInCtrlZ", .builds = Builds::dmorv_only, .connection = Connection::files,
         .inner_typed = "5" + ctrl_z, .code = "F6501", .statement = 50, .reached = Reached::outer_answer},
        // The same after a whole line, from a pipe and from a file.
        {.name = "PipeEndingInCtrlZAfterALine", .builds = Builds::dmorv32_only, .inner_typed = "5\n",
         .outer_typed = ctrl_z, .code = "F6101", .statement = 50, .reached = Reached::outer_answer},
        {.name = "PipeEndingInCtrlZAfterALine", .builds = Builds::dmorv_only, .inner_typed = "5\n",
         .outer_typed = ctrl_z, .code = "F6501", .statement = 50, .reached = Reached::outer_answer},
        {.name = "FileEndingInCtrlZAfterALine", .builds = Builds::dmorv32_only, .connection = Connection::files,
         .inner_typed = "5\n", .outer_typed = ctrl_z, .code = "F6101", .statement = 50,
         .reached = Reached::outer_answer},
        {.name = "FileEndingInCtrlZAfterALine", .builds = Builds::dmorv_only, .connection = Connection::files,
         .inner_typed = "5\n", .outer_typed = ctrl_z, .code = "F6501", .statement = 50,
         .reached = Reached::outer_answer},
        {.name = "ClosedInput", .connection = Connection::closed_input, .code = "F6500", .statement = 48},
        {.name = "DirectoryAsInput", .connection = Connection::directory_input, .code = "F6500",
         .statement = 48},
    })),
    name_of);

// Answers that are not a 32-bit integer. Redirected, the output unit's
// last record is the prompt, so the report is always followed by CR LF.
INSTANTIATE_TEST_SUITE_P(
    BadAnswers, FailureReports,
    ::testing::ValuesIn(for_their_builds({
        {.name = "Letters", .inner_typed = "abc\n", .code = "F6101", .statement = 48},
        {.name = "LettersForTheOuterCount", .inner_typed = "5\n", .outer_typed = "abc\n", .code = "F6101",
         .statement = 50, .reached = Reached::outer_answer},
        {.name = "Fraction", .inner_typed = "1.5\n", .code = "F6101", .statement = 48},
        {.name = "Exponent", .inner_typed = "1e3\n", .code = "F6101", .statement = 48},
        {.name = "TrailingLetters", .inner_typed = "12abc\n", .code = "F6101", .statement = 48},
        {.name = "TwoSigns", .inner_typed = "--5\n", .code = "F6101", .statement = 48},
        {.name = "DigitBeyondRadix", .inner_typed = "8#9\n", .code = "F6101", .statement = 48},
        {.name = "ElevenDigits", .inner_typed = "99999999999\n", .code = "F6100", .statement = 48},
        {.name = "JustTooLarge", .inner_typed = "2147483648\n", .code = "F6100", .statement = 48},
        {.name = "MostNegative", .inner_typed = "-2147483648\n", .code = "F6100", .statement = 48},
        {.name = "Radix10KeepsTheDecimalLimit", .inner_typed = "10#2147483648\n", .code = "F6100",
         .statement = 48},
        {.name = "BeyondThirtyTwoBits", .inner_typed = "16#100000000\n", .code = "F6100", .statement = 48},
        {.name = "SecondRadixMark", .inner_typed = "16#1#2\n", .code = "F6302", .statement = 48},
        {.name = "Radix37", .inner_typed = "37#1\n", .code = "F6303", .statement = 48},
        {.name = "Radix1", .inner_typed = "1#1\n", .code = "F6303", .statement = 48},
        {.name = "ZeroRepeatCount", .inner_typed = "0*7\n", .code = "F6502", .statement = 48},
        {.name = "StarWithoutCount", .inner_typed = "*7\n", .code = "F6502", .statement = 48},
        {.name = "SecondRepeatCount", .inner_typed = "2*3*4\n", .code = "F6503", .statement = 48},
        {.name = "QuotedText", .inner_typed = "'5'\n", .code = "F6504", .statement = 48},
        {.name = "Parenthesized", .inner_typed = "(5)\n", .code = "F6504", .statement = 48},
        // One shared unit: a bad value ended by its line end finishes the
        // line before it is converted, so nothing is left to end; one ended
        // by a blank or a comma leaves the prompt's line open.
        {.name = "LettersAtATerminal", .connection = Connection::terminal, .inner_typed = "abc\n",
         .code = "F6101", .statement = 48, .line_end = false},
        {.name = "LettersThenBlankAtATerminal", .connection = Connection::terminal, .inner_typed = "abc 5\n",
         .code = "F6101", .statement = 48},
        {.name = "LettersThenCommaAtATerminal", .connection = Connection::terminal, .inner_typed = "abc,\n",
         .code = "F6101", .statement = 48},
        {.name = "OverflowAtATerminal", .connection = Connection::terminal, .inner_typed = "99999999999\n",
         .code = "F6100", .statement = 48, .line_end = false},
        {.name = "FractionForTheOuterCountAtATerminal", .connection = Connection::terminal,
         .inner_typed = "10\n", .outer_typed = "1.5\n", .code = "F6101", .statement = 50,
         .reached = Reached::outer_answer, .line_end = false},
        // 132 characters before Enter fill the whole input buffer.
        {.name = "LineOf132AtATerminal", .connection = Connection::terminal,
         .inner_typed = std::string(132, '7') + "\n", .code = "F6407", .statement = 48},
        {.name = "LineOf200AtATerminal", .connection = Connection::terminal,
         .inner_typed = std::string(200, ' ') + "\n", .code = "F6407", .statement = 48},
    })),
    name_of);

// Standard output refusing the first record.
INSTANTIATE_TEST_SUITE_P(
    FailedWrites, FailureReports,
    ::testing::ValuesIn(for_their_builds({
        {.name = "DeviceFull", .connection = Connection::full_output, .inner_typed = "1\n1\n", .code = "F6422",
         .statement = 47, .reached = Reached::nothing, .line_end = false},
        {.name = "ReadOnlyFile", .connection = Connection::read_only_output, .inner_typed = "1\n1\n",
         .code = "F6421", .statement = 47, .reached = Reached::nothing, .line_end = false},
    })),
    name_of);

// The two divisions of the statistics, and the integer products feeding
// them. A frozen clock gives a pass of no time; a stepping clock passes of
// one step each.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, FailureReports,
    ::testing::ValuesIn(for_their_builds({
        {.name = "PassOfNoTime", .inner_typed = "1\n1\n", .code = "M6103", .statement = 256,
         .reached = Reached::pass_1_rate, .inner = 1, .outer = 1},
        {.name = "PassOfNoTimeAtATerminal", .connection = Connection::terminal, .inner_typed = "1\n",
         .outer_typed = "1\n", .code = "M6103", .statement = 256, .reached = Reached::pass_1_rate, .inner = 1,
         .outer = 1},
        {.name = "NoOuterIterationInNoTime", .inner_typed = "1\n0\n", .code = "M6101", .statement = 256,
         .reached = Reached::pass_1_rate, .inner = 1, .outer = 0},
        {.name = "NoOuterIteration", .inner_typed = "1\n0\n", .clock = stepping_clock(10, 0, 0, 275),
         .code = "M6101", .statement = 276, .reached = Reached::percentage, .inner = 1, .outer = 0},
        {.name = "InnerZero", .inner_typed = "0\n1\n", .clock = stepping_clock(10, 0, 0, 275), .code = "M6101",
         .statement = 276, .reached = Reached::percentage, .inner = 0, .outer = 1},
        // "3*" and Enter is a null value; one more line is given up.
        {.name = "NullValueAfterRepeatCount", .inner_typed = "3*\nignored\n2\n",
         .clock = stepping_clock(10, 0, 0, 275), .code = "M6101", .statement = 276,
         .reached = Reached::percentage, .inner = 0, .outer = 2},
        {.name = "NullValueAfterRepeatCountAtATerminal", .connection = Connection::terminal,
         .inner_typed = "3*\nignored\n", .outer_typed = "2\n", .clock = stepping_clock(10, 0, 0, 275),
         .code = "M6101", .statement = 276, .reached = Reached::percentage, .inner = 0, .outer = 2},
        {.name = "CommaLeavesTheCount", .inner_typed = ",\n2\n", .clock = stepping_clock(10, 0, 0, 275),
         .code = "M6101", .statement = 276, .reached = Reached::percentage, .inner = 0, .outer = 2},
        // dmorv32 keeps the low 32 bits: the doubled inner count is 0, the
        // last rate 0.0 and the first one not.
        {.name = "DoubledInnerWrapsToZero", .builds = Builds::dmorv32_only, .inner_typed = "16#80000000\n1\n",
         .clock = stepping_clock(10, 0, 0, 275), .code = "M6103", .statement = 276,
         .reached = Reached::percentage, .inner = INT32_MIN, .outer = 1},
        {.name = "ProductsWrap", .builds = Builds::dmorv32_only, .inner_typed = "1073741824\n-2\n",
         .clock = stepping_clock(10, 0, 0, 275), .code = "M6103", .statement = 276,
         .reached = Reached::percentage, .inner = 1073741824, .outer = -2},
        // The checked build stops where a product leaves the 32-bit range.
        {.name = "InnerTooLargeForTheKernel", .builds = Builds::dmorv_only, .inner_typed = "16#80000000\n1\n",
         .clock = stepping_clock(10, 0, 0, 275), .code = "F6099", .statement = 93,
         .reached = Reached::pass_1_rate, .inner = INT32_MIN, .outer = 1},
        {.name = "Product899TimesInnerTooLarge", .builds = Builds::dmorv_only, .inner_typed = "2388748\n1\n",
         .clock = stepping_clock(10, 0, 0, 275), .code = "F6099", .statement = 98,
         .reached = Reached::pass_1_rate, .inner = 2388748, .outer = 1},
        {.name = "RateProductCheckedBeforeTheDivision", .builds = Builds::dmorv_only,
         .inner_typed = "1073741824\n-2\n", .code = "F6099", .statement = 256, .reached = Reached::pass_1_rate,
         .inner = 1073741824, .outer = -2},
    })),
    name_of);

}  // namespace
}  // namespace e2e
