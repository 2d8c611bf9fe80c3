// The statement in progress, as the checked build keeps it. The program's
// statements store into it; the failure report reads it for its position
// prefix. The unchecked build never touches it.
#pragma once

#include <cstdint>

namespace console {

struct TrackingState {
    const char* source_file;  // set at every routine's entry and after every call
    // The statement number, 0 when no statement is in progress. The numbers
    // fit in 16 bits; the field is a whole aligned word because the checked
    // build stores it once per statement, and on some processors a narrower
    // store costs several cycles more when the next store goes to another
    // cache line.
    std::int32_t statement;
};

extern TrackingState tracking;

}  // namespace console
