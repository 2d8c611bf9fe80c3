// Runs of the built programs in surroundings that a dialogue does not
// expect: a terminal that hangs up in the middle of it, one line of
// standard input of 10 MB, a standard output whose reader goes away after
// any record, and every byte value alone as the whole input. Each run must
// end with its failure report or its normal end.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/process.h"

namespace e2e {
namespace {

class Hostile : public ::testing::TestWithParam<const Build*> {};

std::string build_name(const ::testing::TestParamInfo<const Build*>& info) { return info.param->name; }

INSTANTIATE_TEST_SUITE_P(BothBuilds, Hostile, ::testing::Values(&dmorv32(), &dmorv()), build_name);

// --- a terminal that hangs up ---------------------------------------------------

struct HangUp {
    const char* at;
    std::vector<Step> steps;  // the last one hangs up
    std::string inner_typed;
    Reached reached;
    int statement;  // the read in progress
};

std::vector<HangUp> hang_ups() {
    return {
        {"the inner-count prompt", {{inner_prompt, "", true}}, "", Reached::inner_answer, 48},
        {"the outer-count prompt", {{inner_prompt, "10\n"}, {outer_prompt, "", true}}, "10\n",
         Reached::outer_answer, 50},
    };
}

// The report of the read that the hang-up ends, or the start of it.
bool is_start_of_read_report(const Build& build, const std::string& err, int statement) {
    for (const char* code : {"F6501", "F6500"}) {
        if (failure_report(build, code, statement).compare(0, err.size(), err) == 0) return true;
    }
    return false;
}

// The system's default action for the hang-up ends the process, as for
// Ctrl-C: no handler, no end of the run. The terminal goes while the program
// waits in its read; the system wakes that read as it sends the signal, so
// the program may begin its report of the read, or even finish it, before
// the signal arrives: either ending is the program's.
// Why the hang-up cases cannot be tried here, or nullptr. They hang up once
// the system shows the program waiting in its read of the terminal.
const char* hang_up_not_tried() {
    if (under_wine) return "not tried under Wine: the terminal goes through Wine's own console emulation";
    if (programs_run_under_an_emulator())
        return "not tried under the emulator: the system shows the emulator's own calls, not the program's read";
    return nullptr;
}

TEST_P(Hostile, HangUpEndsTheProcessBySignal) {
    if (const char* reason = hang_up_not_tried()) GTEST_SKIP() << reason;
    const Build& build = *GetParam();
    for (const HangUp& hang_up : hang_ups()) {
        SCOPED_TRACE(hang_up.at);
        const Clock clock = frozen_clock(10, 0, 0);
        const Result result = run_on_terminal(Launch{build.program, clock}, hang_up.steps);
        ASSERT_FALSE(result.timed_out);
        EXPECT_EQ(result.steps_done, hang_up.steps.size());
        EXPECT_TRUE(is_start_of_read_report(build, result.err, hang_up.statement)) << result.err;
        if (result.exited) {
            EXPECT_EQ(result.status, 1);
            EXPECT_TRUE(result.err == failure_report(build, "F6501", hang_up.statement) ||
                        result.err == failure_report(build, "F6500", hang_up.statement))
                << result.err;
        } else {
            EXPECT_EQ(result.status, SIGHUP);
        }
        EXPECT_EQ(result.out, console_text(build, Dialogue{true, hang_up.inner_typed, ""}, hang_up.reached, clock, 0, 0));
    }
}

// With the hang-up ignored, the read that follows finds the terminal gone.
TEST_P(Hostile, HangUpIgnoredEndsTheReadWithItsReport) {
    if (const char* reason = hang_up_not_tried()) GTEST_SKIP() << reason;
    const Build& build = *GetParam();
    for (const HangUp& hang_up : hang_ups()) {
        SCOPED_TRACE(hang_up.at);
        const Clock clock = frozen_clock(10, 0, 0);
        Launch launch{build.program, clock};
        launch.ignore_hangup = true;
        const Result result = run_on_terminal(launch, hang_up.steps);
        ASSERT_FALSE(result.timed_out);
        EXPECT_EQ(result.steps_done, hang_up.steps.size());
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1);
        const bool end_of_file = result.err == failure_report(build, "F6501", hang_up.statement);
        const bool read_failed = result.err == failure_report(build, "F6500", hang_up.statement);
        EXPECT_TRUE(end_of_file || read_failed) << result.err;
        EXPECT_EQ(result.out, console_text(build, Dialogue{true, hang_up.inner_typed, ""}, hang_up.reached, clock, 0, 0));
    }
}

// --- 10 MB of standard input in one line ----------------------------------------

// The inner count in the middle of one line of 10 MB of blanks, the outer
// count on the next line. Wherever a pipe's reads fall short, the line ends
// they add fall among the blanks: the answers stay 2 and 1.
TEST_P(Hostile, AnswerInOneLineOfTenMegabytes) {
    const Build& build = *GetParam();
    const std::string half(5 << 20, ' ');
    const std::string input = half + "2" + half + "\n1\n";
    const Clock clock = stepping_clock(10, 0, 0, 275);
    for (const Input from : {Input::file, Input::pipe}) {
        SCOPED_TRACE(from == Input::file ? "from a file" : "from a pipe");
        const Result result = run_redirected(Launch{build.program, clock, 60}, from, input, Output::pipe);
        ASSERT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, console_text(build, Dialogue{false, "", ""}, Reached::end, clock, 2, 1) + "\r\n");
    }
}

// --- a reader of standard output that goes -------------------------------------

// Where the bytes of a redirected run's writes end: every record's line
// control and text are writes of their own, and so is each prompt.
std::set<std::size_t> write_ends(const std::string& out) {
    std::set<std::size_t> ends = {0, out.size()};
    for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) {
        ends.insert(at);
        ends.insert(at + 2);
    }
    // The first record's CR LF, the two prompts, the blank of the first
    // empty record of the pass header.
    const std::size_t after_inner = 2 + inner_prompt.size();
    const std::size_t after_outer = after_inner + 1 + outer_prompt.size();
    ends.insert(after_inner);
    ends.insert(after_outer);
    ends.insert(after_outer + 1);
    return ends;
}

// A write that finds no reader is a shortfall, which the run ignores: the
// run goes on to its normal end, whichever record was the last one read.
TEST_P(Hostile, ReaderOfTheOutputGoesAfterAnyRecord) {
    const Build& build = *GetParam();
    const Clock clock = stepping_clock(10, 0, 0, 275);
    const std::string out = console_text(build, Dialogue{false, "", ""}, Reached::end, clock, 1, 1) + "\r\n";
    const std::set<std::size_t> ends = write_ends(out);
    ASSERT_GT(ends.size(), 30u);  // every record of the report, each in two writes
    for (const std::size_t taken : ends) {
        SCOPED_TRACE("the reader took " + std::to_string(taken) + " bytes: \"" + out.substr(0, taken) + "\"");
        const DepartedReader run = run_with_departing_reader(Launch{build.program, clock}, "1\n1\n", taken);
        ASSERT_FALSE(run.result.timed_out);
        if (taken < out.size()) {
            EXPECT_TRUE(run.reader_left) << "the program's output stopped short of its records";
        }
        EXPECT_TRUE(run.result.exited);
        EXPECT_EQ(run.result.status, 0);
        EXPECT_EQ(run.result.err, "");
    }
}

// --- every byte as the whole input -----------------------------------------------

struct ByteOutcome {
    const char* code;  // the report that ends the run
    int statement;     // 48: the inner count's read; 50: the outer count's
};

// What a file or pipe holding one byte gives, by the reading rules. The read
// delivers the byte and a line end is added. Blanks and line ends pass
// over to the next line, which is the end of the file; a digit, a sign,
// "#" (the value 0), a comma or a slash (a null value) answer the inner
// count, and the outer count finds the end of the file. A quoted text or a
// parenthesized pair runs to the end of the file; "*" alone is a repeat
// count of nothing; any other byte is no integer. The checked build's read
// holds back a Ctrl-Z or NUL at the end of what it got: nothing else is
// left, and that is the end of the file.
ByteOutcome outcome_of_byte(const Build& build, unsigned char byte) {
    if (build.checked && (byte == 0 || byte == 26)) return {"F6501", 48};
    if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n') return {"F6501", 48};
    if ((byte >= '0' && byte <= '9') || byte == '+' || byte == '-' || byte == '#' || byte == ',' || byte == '/')
        return {"F6501", 50};
    if (byte == '\'' || byte == '(') return {"F6501", 48};
    if (byte == '*') return {"F6502", 48};
    return {"F6101", 48};
}

TEST_P(Hostile, EveryByteAsTheWholeInput) {
    const Build& build = *GetParam();
    const Clock clock = frozen_clock(10, 0, 0);
    for (const Input from : {Input::file, Input::pipe}) {
        for (int value = 0; value < 256; ++value) {
            const auto byte = static_cast<unsigned char>(value);
            SCOPED_TRACE("the byte " + std::to_string(value) + (from == Input::file ? " in a file" : " in a pipe"));
            const std::string input(1, static_cast<char>(byte));
            const Result result = run_redirected(Launch{build.program, clock}, from, input, Output::pipe);
            ASSERT_FALSE(result.timed_out);
            const ByteOutcome expected = outcome_of_byte(build, byte);
            EXPECT_TRUE(result.exited);
            EXPECT_EQ(result.status, failure_status(build, expected.code));
            EXPECT_EQ(result.err, failure_report(build, expected.code, expected.statement));
            // The output unit's last record is a prompt: closing it ends the line.
            const Reached reached = expected.statement == 48 ? Reached::inner_answer : Reached::outer_answer;
            EXPECT_EQ(result.out, console_text(build, Dialogue{false, "", ""}, reached, clock, 0, 0) + "\r\n");
        }
    }
}

}  // namespace
}  // namespace e2e
