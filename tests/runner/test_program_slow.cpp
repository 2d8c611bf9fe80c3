// A measurement that is valid: calibrated for first passes of 10 seconds,
// so that the second lasts 20 and draws no warning, with two copies on two
// processors and one copy alone. About a minute.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/runner/child.h"

namespace {

using namespace runner_test;
using nlohmann::json;

TEST(ValidRun, TwoCopiesTheirSumAndTheScalingEfficiency) {
    const std::vector<int> all = usable();
    if (all.size() < 2) GTEST_SKIP() << "needs two processors";
    const std::vector<int> two = {all[all.size() - 2], all[all.size() - 1]};
    Folder folder;
    const Result result = run({"--copies", "2", "--repeat", "1", "--json", folder / "r.json", "--quiet"}, two);
    const json record = json::parse(contents(folder / "r.json"));
    const json& run = record["runs"][0];
    ASSERT_EQ(run["copies"].size(), 2u);
    // A copy is valid exactly when nothing is wrong with it. Calibrated for
    // 10 s, its second pass lasts 20 unless the machine's speed changed
    // under it (another load came or went): then the record must say so.
    bool every_copy_valid = true;
    for (const json& copy : run["copies"]) {
        const bool valid = copy["valid"].get<bool>();
        EXPECT_EQ(valid, copy["problems"].empty()) << result.out;
        EXPECT_EQ(valid, copy["passes"][1]["seconds"].get<double>() >= 10.0) << result.out;
        every_copy_valid = every_copy_valid && valid;
    }
    if (!every_copy_valid) {
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(contains(result.out, "every run valid: no"));
        return;
    }
    // The copies ran together unless the machine was too busy to let
    // them; then the record says so.
    if (!run["overlapped"].get<bool>()) {
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(contains(result.out, "the copies' timed passes did not run together"));
        return;
    }
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    const double sum = run["copies"][0]["passes"][1]["rate"].get<double>() +
                       run["copies"][1]["passes"][1]["rate"].get<double>();
    EXPECT_DOUBLE_EQ(run["rate"].get<double>(), sum);
    // One run: its machine rate is the median, the smallest and the largest.
    EXPECT_DOUBLE_EQ(record["summary"]["median"].get<double>(), sum);
    EXPECT_DOUBLE_EQ(record["summary"]["spread_percent"].get<double>(), 0);
    const double alone = record["single_runs"][0]["copies"][0]["passes"][1]["rate"].get<double>();
    EXPECT_DOUBLE_EQ(record["summary"]["single"]["median"].get<double>(), alone);
    EXPECT_NEAR(record["summary"]["scaling_efficiency"].get<double>(), sum / (2 * alone), 1e-12);
    EXPECT_TRUE(record["summary"]["valid"].get<bool>());
    EXPECT_TRUE(contains(result.out, "every run valid: yes"));
}

}  // namespace
