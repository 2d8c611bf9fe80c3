// The runner's only contact with the operating system: starting copies of a
// program with their standard handles on pipes, pinning each to a processor,
// collecting what they write as it arrives, stopping them all on an
// interrupt, and the few facts about the host that a record keeps. One file
// per system implements it (process_posix.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace runner {

// One copy to start: the program, the bytes its standard input holds (the
// pipe is closed after them, as an operator's input ends), and the processor
// it is pinned to (-1: not pinned).
struct Launch {
    std::string program;
    std::string input;
    int processor = -1;
};

enum class Stream { output, error };

// A piece of what a copy wrote, with the time it was read, in seconds on a
// steady clock that every piece of one call shares.
struct Piece {
    std::size_t copy = 0;
    Stream stream = Stream::output;
    std::string bytes;
    double seconds = 0;
};

// How a copy ended.
struct Ending {
    bool exited = false;  // ended by exit, not by a signal
    int status = -1;      // the exit status, or the signal
};

struct Outcome {
    std::vector<Ending> endings;  // one for each launch, in order
    bool interrupted = false;     // an interrupt stopped every copy
    bool timed_out = false;       // the time limit stopped every copy
};

// Starts every launch at once and waits, asleep in the system, until each
// has ended and closed its output: `on_piece` gets every piece as it
// arrives, `on_tick` is called about every `tick_seconds` (0: never) with
// the seconds since the start. An interrupt (Ctrl-C, a hang-up, a request
// to terminate) or `limit_seconds` (0: none) kills every copy still
// running; the copies are reaped before this returns. A launch that cannot
// be started throws std::runtime_error, after the others are stopped.
Outcome run_together(const std::vector<Launch>& launches, const std::function<void(const Piece&)>& on_piece,
                     const std::function<void(double)>& on_tick, double tick_seconds, double limit_seconds);

// Catch interrupts from now on, so that run_together can stop its copies;
// afterwards `interrupted` tells whether one came.
void catch_interrupts();
bool interrupted();

// The processors this process may run on, in ascending order.
std::vector<int> usable_processors();

bool is_executable_file(const std::string& path);
// The absolute form of a path, or the path itself when it has none.
std::string absolute_path(const std::string& path);
// The folder the running program was started from.
std::string own_folder();

bool error_is_terminal();
int terminal_columns();  // of standard error; 80 when unknown

struct Host {
    std::string processor;  // model name
    int processors = 0;     // online processors
    std::string system;     // operating system name
    std::string kernel;     // its release
};
Host describe_host();

}  // namespace runner
