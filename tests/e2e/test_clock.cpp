// The scripted clock as a program of the target sees it, run as the
// programs are run (under the emulator where there is one): the first
// reading is the clock's start and every further one a step later.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/process.h"

#ifndef DMORV_CLOCK_PROBE
#define DMORV_CLOCK_PROBE ""
#endif

namespace e2e {
namespace {

struct ClockCase {
    const char* name;
    Clock clock;
    std::string readings;  // seconds since the epoch, three lines
};

// 2026-12-22 00:00:00 UTC is 1797897600 seconds after the epoch.
TEST(ScriptedClock, TheFirstReadingIsTheStartAndEachFurtherOneAStepLater) {
    const ClockCase cases[] = {
        {"stepping by 1 s", stepping_clock(10, 0, 0, 100),
         "1797933600.000000000\n1797933601.000000000\n1797933602.000000000\n"},
        {"stepping by 2.5 s across midnight", stepping_clock(23, 59, 58, 250),
         "1797983998.000000000\n1797984000.500000000\n1797984003.000000000\n"},
        {"frozen", frozen_clock(12, 30, 15), "1797942615.000000000\n1797942615.000000000\n1797942615.000000000\n"},
    };
    for (const ClockCase& c : cases) {
        const Result result = run_redirected(Launch{DMORV_CLOCK_PROBE, c.clock}, Input::pipe, "", Output::pipe);
        EXPECT_TRUE(result.exited && result.status == 0) << c.name << ": " << result.err;
        EXPECT_EQ(result.out, c.readings) << c.name;
    }
}

}  // namespace
}  // namespace e2e
