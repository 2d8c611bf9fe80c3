// The statement in progress, as the checked build keeps it. The program's
// statements store into it; the failure report reads it for its position
// prefix. The unchecked build never touches it.
#pragma once

#include <cstdint>

namespace console {

struct TrackingState {
    const char* source_file;  // set at every routine's entry and after every call
    std::int16_t statement;   // 0: no statement in progress
};

extern TrackingState tracking;

}  // namespace console
