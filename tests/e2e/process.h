// Runs a built program as a child process with its standard handles
// connected as a test asks, and collects what it did: the exit status and
// every byte written to standard output and standard error.
//
// The time of day the child sees comes from libfaketime (LD_PRELOAD), so
// that the elapsed times of a run are known in advance: either a clock that
// stands still, or one that advances by a fixed step at every reading (the
// first reading is the start time itself; the program reads the clock four
// times in a complete run and nothing else advances it).
//
// Built for the Windows programs, the harness runs each of them under Wine's
// 32-bit loader, in the prefix that tests/windows/wine-session.sh prepares,
// and the clock comes from the preload of tests/windows/clock_preload.c,
// which keeps the same readings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace e2e {

#if defined(DMORV_WINE_LOADER)
inline constexpr bool under_wine = true;
#else
inline constexpr bool under_wine = false;
#endif

// True where the programs are started through an emulator of another
// processor: the system then sees the emulator's own calls, not the
// program's.
bool programs_run_under_an_emulator();

// The child's clock: local time of day on 2026-12-22 (TZ=UTC).
struct Clock {
    bool faked = true;  // false: the machine's own clock, no preload
    int hour = 10;
    int minute = 0;
    int second = 0;
    // Hundredths of a second added at every reading; 0 freezes the clock.
    int step_hundredths = 0;
    // Hundredths of the start time. libfaketime reads some fractions a
    // nanosecond short (.02 as .019999999), which the clock truncates to one
    // hundredth less: a test takes a start time that it reads exactly.
    int hundredth = 0;
};

Clock frozen_clock(int hour, int minute, int second);
Clock stepping_clock(int hour, int minute, int second, int step_hundredths);
Clock stepping_clock(int hour, int minute, int second, int hundredth, int step_hundredths);
Clock machine_clock();

// The TEST_CLOCK value of the preload under Wine: the start in hundredths
// of a second since 1970, then the step ("179793360000 275").
std::string test_clock_value(const Clock& clock);

// The FAKETIME value that gives the clock ("2026-12-22 10:00:00" stands
// still, "@2026-12-22 10:00:00 i2.75" steps).
std::string faketime_value(const Clock& clock);

// Where standard input comes from.
enum class Input {
    pipe,       // a pipe holding the bytes, then closed
    file,       // a temporary file holding the bytes
    closed,     // no standard input at all; needs machine_clock(), since
                // libfaketime keeps a file open that would take handle 0
    directory,  // a directory opened for reading
};

// Where standard output goes.
enum class Output {
    pipe,
    file,            // a temporary file, read back afterwards
    full_device,     // /dev/full: every write fails with no space left
    read_only_file,  // a file opened for reading only: writes are refused
};

struct Result {
    bool timed_out = false;  // killed after the time limit
    bool exited = false;     // ended by exit (not by a signal)
    int status = -1;         // exit status when exited, else the signal
    std::string out;         // standard output (for a terminal: all it showed)
    std::string err;         // standard error
    std::size_t steps_done = 0;  // terminal runs: steps whose text appeared
    // Redirected from a file or a pipe: what a next reader of the same
    // standard input gets after the run, and for a file the read position
    // the run left it at.
    std::string input_left;
    long input_position = -1;
};

struct Launch {
    std::string program;
    Clock clock;
    int timeout_seconds = 20;
    bool ignore_hangup = false;  // started with the hang-up signal ignored
};

// Runs the program with standard input and output connected as given;
// standard error is always a pipe of its own. Input for a pipe that is
// larger than the pipe's buffer is written while the program reads it.
Result run_redirected(const Launch& launch, Input input, const std::string& input_bytes, Output output);

// Runs the program with standard input from a file and standard output a
// pipe whose reader takes exactly `bytes_taken` bytes of the output and then
// goes: the pipe is shrunk to one page and filled up front so that the
// program's output after those bytes no longer fits, and the reader closes
// its end once the pipe is full (`reader_left` says it was), so that every
// later write finds no reader. `out` stays empty.
struct DepartedReader {
    Result result;
    bool reader_left = false;
};
DepartedReader run_with_departing_reader(const Launch& launch, const std::string& input_bytes,
                                         std::size_t bytes_taken);

// One expect-style step of a terminal session: wait until `wait_for` has
// appeared on the terminal (after the previous step's text), then type
// `type`.
struct Step {
    std::string wait_for;
    std::string type;
    bool hang_up = false;  // instead of typing, close the terminal's other side once the program reads
};

// The terminal's end-of-input key (VEOF, Ctrl-D).
constexpr char end_of_input_key = '\x04';

// Runs the program with standard input and output on one pseudo-terminal in
// canonical mode with echo, as a person at a terminal: the typed lines are
// delivered one per read and echoed. Output processing leaves LF alone (no
// CR inserted), so `out` holds the program's bytes exactly, with the echo of
// the typed text in between. Ctrl-Z is an ordinary key (no job control) and
// control characters echo as themselves. Steps whose text never appears are
// skipped once the program has ended; `steps_done` tells how many ran.
Result run_on_terminal(const Launch& launch, const std::vector<Step>& steps);

}  // namespace e2e
