/*
 * Reads the platform's time of day into the four fields of CLOCK and combines them into one count
 * of seconds. SECNDS hands those fields to GETTIM by reference, then converts each to the working
 * type before scaling and adding.
 */
#include "bmarks/clock.h"

#include "bmarks/checked.h"
#include "bmarks/working.h"
#include "platform/platform.h"

namespace bmarks {

namespace {

// The clock's own variables.
struct ClockVariables {
    std::int16_t HOUR;
    std::int16_t MINUTE;
    std::int16_t SECOND;
    std::int16_t HUNDREDTH;
};
ClockVariables CLOCK;

}  // namespace

void GETTIM(std::int16_t& HOUR, std::int16_t& MINUTE, std::int16_t& SECOND, std::int16_t& HUNDREDTH) {
    const platform::TimeOfDay now = platform::local_time_of_day();
    HOUR = now.hour;
    MINUTE = now.minute;
    SECOND = now.second;
    HUNDREDTH = now.hundredth;
}

double SECNDS() {
    check_stack();
    enter(357);
    GETTIM(CLOCK.HOUR, CLOCK.MINUTE, CLOCK.SECOND, CLOCK.HUNDREDTH);
    enter(357);
    statement(358);
    const WorkingReal hour = working(std::int32_t{CLOCK.HOUR});
    const WorkingReal minute = working(std::int32_t{CLOCK.MINUTE});
    const WorkingReal second = working(std::int32_t{CLOCK.SECOND});
    const WorkingReal hundredth = working(std::int32_t{CLOCK.HUNDREDTH});
    double seconds;
    if constexpr (checked_build) {
        seconds = stored((((hour * working(3600.0)) + (minute * working(60.0))) + (hundredth / working(100.0))) + second);
    } else {
        // Rounding can depend on the order of additions, so each build keeps its own. At
        // 01:02:03.50 this one adds 0.5 + 120 + 3600 + 3 = 3723.5.
        seconds = stored((((hundredth / working(100.0)) + (minute * working(60.0))) + (hour * working(3600.0))) + second);
    }
    statement(360);
    leave();
    return seconds;
}

}  // namespace bmarks
