// The checked build at the edge of its inner counts: both runs need a first
// pass of the full kernel at over a million inner loops, so they take half a
// minute to a minute and a half each.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/expected.h"
#include "tests/e2e/process.h"
#include "tests/e2e/session.h"

namespace {

using e2e::Reached;

constexpr int time_limit_seconds = 900;

// Every reading of the clock 30 seconds after the one before.
const e2e::Clock clock = e2e::stepping_clock(10, 0, 0, 3000);

// The answers through a pipe, and the dialogue that shows of them.
e2e::Result run(const std::string& answers) {
    return e2e::run_session(e2e::dmorv(), e2e::Connection::pipe, answers, "", clock, time_limit_seconds);
}
const e2e::Dialogue piped = e2e::session_dialogue(e2e::Connection::pipe, "", "");

TEST(CheckedBuildLargestCounts, TheDoubledInnerCountStopsTheSecondPass) {
    const e2e::Result stops = run("1194374\n1\n");
    ASSERT_FALSE(stops.timed_out);
    // Pass 1 completes; pass 2 writes its header and separator row, then
    // 899 x 2,388,748 does not fit.
    EXPECT_EQ(stops.out, e2e::console_text(e2e::dmorv(), piped, Reached::pass_2_rate, clock, 1194374, 1) + "\r\n");
    EXPECT_NE(stops.out.find("\r\nPass # 02:          1 outer loop(s),   2388748 inner loop(s)"), std::string::npos);
    EXPECT_EQ(stops.err, e2e::failure_report(e2e::dmorv(), "F6099", 98));
    EXPECT_EQ(stops.status, 1);
}

TEST(CheckedBuildLargestCounts, TheLargestInnerCountThatFitsCompletesBothPasses) {
    const e2e::Result completes = run("1194373\n1\n");
    ASSERT_FALSE(completes.timed_out);
    EXPECT_EQ(completes.out, e2e::console_text(e2e::dmorv(), piped, Reached::end, clock, 1194373, 1) + "\r\n");
    EXPECT_NE(completes.out.find("\r\nPass # 02:          1 outer loop(s),   2388746 inner loop(s)"),
              std::string::npos);
    EXPECT_EQ(completes.err, "");
    EXPECT_EQ(completes.status, 0);
}

}  // namespace
