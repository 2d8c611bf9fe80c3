// Counts, calibration steps, summary figures, the overlap of passes and the
// progress line: small exact functions, checked against figures worked out
// by hand.
#include <gtest/gtest.h>

#include <stdexcept>

#include "runner/counts.h"
#include "runner/progress.h"
#include "runner/stats.h"

namespace {

using runner::Counts;

TEST(Counts, TheSecondPassProductMustFitIn32Bits) {
    // 2 x 1000 x 1073741 = 2147482000 fits; one more OUTER is 2147484000.
    const std::pair<Counts, bool> cases[] = {
        {{1000, 1073741}, true}, {{1000, 1073742}, false}, {{1, 1}, true},        {{0, 5}, false},
        {{5, 0}, false},         {{1073741823, 1}, true},  {{1073741824, 1}, false}, {{-1, 5}, false},
    };
    for (const auto& [counts, fits] : cases) {
        EXPECT_EQ(runner::products_fit(counts), fits) << counts.inner << " x " << counts.outer;
    }
}

TEST(Counts, SplittingKeepsInnerAtAThousandAndRaisesOuter) {
    const std::pair<long long, Counts> cases[] = {
        {1, {1, 1}},         {999, {999, 1}},      {1000, {1000, 1}},          {1001, {1000, 2}},
        {385000, {1000, 385}}, {385001, {1000, 386}}, {2000000000000, {1000, 1073741}}, {0, {1, 1}},
    };
    for (const auto& [product, counts] : cases) {
        const Counts split = runner::split_product(product);
        EXPECT_EQ(split.inner, counts.inner) << product;
        EXPECT_EQ(split.outer, counts.outer) << product;
    }
}

TEST(Calibration, ShortProbesGrowUntilTheSecondPassLastsHalfASecond) {
    struct Case {
        Counts done;
        runner::Probe probe;
        std::optional<Counts> next;
    };
    const Case cases[] = {
        // No clock step: ten times the work.
        {{10, 1}, {true, 0, 0}, Counts{100, 1}},
        {{1000, 1}, {true, 0, 0}, Counts{1000, 10}},
        // A few steps: 0.6 s aimed at, 0.1 s seen: six times.
        {{1000, 10}, {false, 0.1, 4e6}, Counts{1000, 60}},
        {{1000, 10}, {false, 0.25, 4e6}, Counts{1000, 30}},
        // Under 0.05 s counts as no measure at all.
        {{1000, 10}, {false, 0.04, 4e6}, Counts{1000, 100}},
        // Long enough.
        {{1000, 60}, {false, 0.5, 4e6}, std::nullopt},
        {{1000, 60}, {false, 0.8, 4e6}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Counts> next = runner::next_probe(c.done, c.probe);
        ASSERT_EQ(next.has_value(), c.next.has_value());
        if (next) {
            EXPECT_EQ(next->inner, c.next->inner);
            EXPECT_EQ(next->outer, c.next->outer);
        }
    }
}

TEST(Calibration, AClockThatNeverAdvancesEndsTheProbes) {
    EXPECT_THROW(runner::next_probe({1000, 1073741}, {true, 0, 0}), std::runtime_error);
    EXPECT_THROW(runner::next_probe({1000, 1073741}, {false, 0.2, 100}), std::runtime_error);
}

TEST(Calibration, CountsForAFirstPassOfTheSecondsAskedWithATenthMore) {
    // 10 s x 1.1 x 4,000,000 / 100 = 440,000 = 1000 x 440.
    runner::Choice choice = runner::counts_for(4e6, 10);
    EXPECT_EQ(choice.counts.inner, 1000);
    EXPECT_EQ(choice.counts.outer, 440);
    EXPECT_FALSE(choice.clamped);
    // 0.5 s x 1.1 x 1000 / 100 = 5.5, taken up to 6.
    choice = runner::counts_for(1000, 0.5);
    EXPECT_EQ(choice.counts.inner, 6);
    EXPECT_EQ(choice.counts.outer, 1);
    // 10 s at 10^12: 1.1 x 10^11, beyond the 1000 x 1073741 that fit.
    choice = runner::counts_for(1e12, 10);
    EXPECT_EQ(choice.counts.inner, 1000);
    EXPECT_EQ(choice.counts.outer, 1073741);
    EXPECT_TRUE(choice.clamped);
}

TEST(Spread, MedianExtremesAndSpreadInPerCent) {
    EXPECT_FALSE(runner::spread_of({}).has_value());
    const runner::Spread odd = *runner::spread_of({103, 100, 97});
    EXPECT_DOUBLE_EQ(odd.median, 100);
    EXPECT_DOUBLE_EQ(odd.smallest, 97);
    EXPECT_DOUBLE_EQ(odd.largest, 103);
    EXPECT_DOUBLE_EQ(odd.percent, 6);
    const runner::Spread even = *runner::spread_of({400, 100, 300, 200});
    EXPECT_DOUBLE_EQ(even.median, 250);
    EXPECT_DOUBLE_EQ(even.percent, 120);
    const runner::Spread one = *runner::spread_of({42});
    EXPECT_DOUBLE_EQ(one.median, 42);
    EXPECT_DOUBLE_EQ(one.percent, 0);
}

TEST(Overlap, TheShareOfTheShortestPassThatAllRanTogether) {
    const std::pair<std::vector<runner::Interval>, double> cases[] = {
        {{{0, 10}, {0, 10}}, 1.0},
        {{{0, 10}, {5, 15}}, 0.5},
        {{{0, 10}, {1, 11}, {2, 12}}, 0.8},
        {{{0, 20}, {5, 15}}, 1.0},   // the short one lies inside the long one
        {{{0, 10}, {20, 30}}, -1.0},  // ten seconds apart
        {{{0, 0.5}, {0.25, 0.75}}, 0.5},  // passes shorter than a second
        {{{0, 0.4}, {0.1, 0.4}}, 1.0},
        {{{1, 1}, {1, 1}}, 1.0},  // no time at all, at the same moment
        {{{1, 1}, {2, 2}}, 0.0},
    };
    for (const auto& [intervals, share] : cases) EXPECT_DOUBLE_EQ(runner::overlap_of(intervals), share);
    EXPECT_LT(0.89, runner::overlap_needed);
    EXPECT_GE(0.9, runner::overlap_needed);
}

TEST(ProgressLine, WhatElapsedExpectedAndABarThatFits) {
    // 80 columns: "run 1 of 3: 5.0 s of about 10.0 s" is 33 characters; the
    // bar gets at most 40 of the 80 - 1 - 33 - 3 = 43 left, half filled.
    EXPECT_EQ(runner::progress_line("run 1 of 3", 5, 10, 80),
              "run 1 of 3: 5.0 s of about 10.0 s [" + std::string(20, '#') + std::string(20, '.') + "]");
    // 50 columns: 50 - 1 - 33 - 3 = 13 for the bar, a quarter of it is 3.
    EXPECT_EQ(runner::progress_line("run 1 of 3", 2.5, 10, 50),
              "run 1 of 3: 2.5 s of about 10.0 s [###..........]");
    // Past the expected time the bar (12 now) stays full.
    EXPECT_EQ(runner::progress_line("run 1 of 3", 15, 10, 50),
              "run 1 of 3: 15.0 s of about 10.0 s [############]");
    // No expected time yet: no bar; too narrow: cut.
    EXPECT_EQ(runner::progress_line("run 1 of 3", 5, 0, 80), "run 1 of 3: 5.0 s");
    EXPECT_EQ(runner::progress_line("run 1 of 3", 5, 10, 20), "run 1 of 3: 5.0 s o");
}

}  // namespace
