// The checked build at the edge of its inner counts: both runs need a first
// pass of the full kernel at over a million inner loops, so they take a
// minute or two each.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/process.h"

namespace {

const std::string checked_program = DMORV_PROGRAM;
const std::string unchecked_program = DMORV32_PROGRAM;
constexpr int time_limit_seconds = 900;

// Every reading of the clock 30 seconds after the one before.
const e2e::Clock clock = e2e::stepping_clock(10, 0, 0, 3000);

e2e::Result run(const std::string& program, const std::string& answers) {
    return e2e::run_redirected({program, clock, time_limit_seconds}, e2e::Input::pipe, answers, e2e::Output::pipe);
}

TEST(CheckedBuildLargestCounts, TheDoubledInnerCountStopsTheSecondPass) {
    const e2e::Result stops = run(checked_program, "1194374\n1\n");
    ASSERT_FALSE(stops.timed_out);
    // Pass 1 completes; pass 2 writes its header and separator row, then
    // 899 x 2,388,748 does not fit.
    const std::string second_pass = "\r\nPass # 02:          1 outer loop(s),   2388748 inner loop(s)\r\n" +
                                    std::string(60, '=') + "\r\n";
    ASSERT_GE(stops.out.size(), second_pass.size());
    EXPECT_EQ(stops.out.substr(stops.out.size() - second_pass.size()), second_pass);
    EXPECT_NE(stops.out.find("\r\nElapsed time =       30.00 seconds"), std::string::npos);
    EXPECT_EQ(stops.err, "\r\nDMORV.CPP(98) : run-time error F6099: $DEBUG\r\n- INTEGER overflow\r\n");
    EXPECT_EQ(stops.status, 1);
}

TEST(CheckedBuildLargestCounts, TheLargestInnerCountThatFitsRunsAsInTheUncheckedBuild) {
    const e2e::Result checked = run(checked_program, "1194373\n1\n");
    const e2e::Result unchecked = run(unchecked_program, "1194373\n1\n");
    ASSERT_FALSE(checked.timed_out);
    ASSERT_FALSE(unchecked.timed_out);
    EXPECT_EQ(checked.out, unchecked.out);
    EXPECT_NE(checked.out.find("\r\nPass # 02:          1 outer loop(s),   2388746 inner loop(s)"), std::string::npos);
    EXPECT_NE(checked.out.find("% morv error"), std::string::npos);
    EXPECT_EQ(checked.err, "");
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(unchecked.status, 0);
}

}  // namespace
