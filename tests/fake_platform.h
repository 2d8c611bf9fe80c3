// A scripted platform for unit tests: reads come from a list of deliveries,
// writes are recorded per handle, the clock plays back a list of readings,
// and the end of the process becomes an exception that a test catches.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {

// Thrown by platform::end_process.
struct ProcessEnded {
    int status;
};

// One read's result: the bytes delivered, or a failed read.
struct Delivery {
    std::string bytes;
    bool fails = false;
};

struct Script {
    bool input_is_device = false;
    bool output_is_device = false;
    // Standard input is a regular file: a move of its read position puts the
    // bytes back in front of the next delivery.
    bool input_is_file = false;
    std::vector<int> position_moves;  // bytes moved back, by each move that was made
    std::deque<Delivery> reads;  // an empty list reads as end of file
    std::vector<int> read_capacities;  // capacity asked by each read
    std::map<int, std::vector<std::string>> writes;  // every write, per handle
    std::deque<platform::TimeOfDay> clock;
    int clock_readings = 0;
    // Outcome forced on the writes to a handle from the n-th write on (0-based).
    std::map<int, std::pair<int, platform::WriteOutcome>> write_outcomes;
    // Outcome forced on the n-th write to a handle alone (0-based); the
    // writes before and after it complete.
    std::map<int, std::pair<int, platform::WriteOutcome>> single_write_outcomes;
    bool traps = false;  // what trap_floating_faults reports
    bool fpu_present = true;  // what floating_point_unit_present reports
    std::vector<int> x87_control_words;  // every word the program asked to load

    std::string written(int handle) const;  // all writes to a handle, joined
};

// The script in force; reset() gives a fresh one.
Script& script();
void reset();

// A reading of the clock for the script.
platform::TimeOfDay time_of_day(int hour, int minute, int second, int hundredth);

}  // namespace fake
