// The time-of-day clock that times the passes.
#pragma once

#include <cstdint>

namespace bmarks {

// Seconds since local midnight, in steps of whole hundredths.
double SECNDS();

// The local time of day, from the operating system.
void GETTIM(std::int16_t& HOUR, std::int16_t& MINUTE, std::int16_t& SECOND, std::int16_t& HUNDREDTH);

}  // namespace bmarks
