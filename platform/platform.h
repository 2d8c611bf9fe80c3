// The one interface between the program and its operating system.
//
// Everything the benchmark needs of its host comes through these few
// functions: plain reads and writes on the three standard handles, the
// character-device test that decides the console connection, the local time
// of day, the floating-point fault trap and the end of the process. Each
// operating system gets one implementation file beside this header, and the
// probe and the control word of the floating-point unit, which depend on the processor alone,
// one file per processor family (x87.cpp for every x86 system); nothing
// else in the program includes an operating-system header.
#pragma once

#include <cstdint>

namespace platform {

constexpr int standard_input = 0;
constexpr int standard_output = 1;
constexpr int standard_error = 2;

// Called once before anything else: puts the process into the state the
// program expects (a write to a closed pipe reports a shortfall instead of
// ending the process).
void start_process();

// True when the handle is a character device (a terminal, /dev/null).
bool is_character_device(int handle);

// One plain read of at most `capacity` bytes, no translation of line ends.
// Returns the number of bytes delivered (0 at end of file), or -1 when the
// read fails.
int read_bytes(int handle, unsigned char* buffer, int capacity);

// Moves the read position of `handle` back by `count` bytes, so that the
// next read begins with the last `count` bytes that the reads delivered, and
// returns true. Only a regular file has such a position: for anything else
// (a pipe, a terminal or another character device, where a seek fails or
// succeeds without effect) nothing is done and false is returned, and the
// caller has to keep the bytes itself.
bool move_read_position_back(int handle, int count);

// What became of one write.
enum class WriteOutcome {
    complete,       // every byte was written
    shortfall,      // fewer bytes than asked, for a reason the program ignores
    no_space,       // the device has no space left
    access_denied,  // the handle refuses writing, or the file is locked
};

// One plain write of `count` bytes, no translation of line ends.
WriteOutcome write_bytes(int handle, const unsigned char* bytes, int count);

// The local wall-clock time of day, with the fraction of the second
// truncated to whole hundredths.
struct TimeOfDay {
    std::int16_t hour;
    std::int16_t minute;
    std::int16_t second;
    std::int16_t hundredth;
};
TimeOfDay local_time_of_day();

// The floating-point faults that end the run.
enum class FloatingFault { invalid_operation, division_by_zero, overflow };

// Receives a trapped fault. It runs in the context of the fault (a signal
// handler on POSIX systems), must use only calls that are safe there, and
// never returns.
using FloatingFaultHandler = void (*)(FloatingFault);

// Unmasks invalid operation, division by zero and overflow, leaves underflow,
// denormal operands and inexact results masked, and routes every trapped
// fault to `handler`. Returns false when the platform cannot trap; the
// program then tests the exception flags after each division that may fault.
bool trap_floating_faults(FloatingFaultHandler handler);

// Where the processor has an x87 unit, loads `word` into its control word
// (exception masks, precision, rounding) and returns true; elsewhere does
// nothing and returns false.
bool load_x87_control_word(std::uint16_t word);

// True when the floating-point unit can be probed and answers as a working
// unit should (the checked build's start-up test).
bool floating_point_unit_present();

// Ends the process at once with the status; nothing is flushed.
[[noreturn]] void end_process(int status);

}  // namespace platform
