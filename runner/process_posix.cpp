// POSIX implementation of the runner's system interface (process.h).
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "runner/process.h"

namespace runner {

namespace {

// The interrupt handler's only effects: the flag, and a byte in the pipe
// that wakes the wait in run_together.
volatile sig_atomic_t interrupt_seen = 0;
// Read end, then write end; both stay -1 until catch_interrupts opens the pipe, and the handler
// and the wait test for that.
int interrupt_pipe[2] = {-1, -1};

void on_interrupt(int) {
    interrupt_seen = 1;
    // The handler can run between a failed call and the test of its errno, and write may change
    // errno, so the old value is put back.
    const int saved = errno;
    const char byte = 1;
    // The write end does not block, so a full pipe cannot hang the handler; a byte lost that way
    // does no harm, since the flag is already set.
    if (interrupt_pipe[1] >= 0) (void)!write(interrupt_pipe[1], &byte, 1);
    errno = saved;
}

// The -1 left behind makes a second call harmless and tells run_together that this stream has
// ended.
void close_descriptor(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// What run_together keeps for one launch. A copy that was never started keeps pid -1, which
// kill_all and reap_all pass over, and its ending stays at the defaults.
struct Copy {
    pid_t pid = -1;
    int output = -1;  // read ends
    int error = -1;
    bool reaped = false;
    Ending ending;
};

void kill_all(std::vector<Copy>& copies) {
    for (Copy& copy : copies) {
        // A reaped pid may already belong to another process, so it must not be signalled. The
        // signal only starts the end of a copy; reap_all has to follow to collect it.
        if (copy.pid > 0 && !copy.reaped) kill(copy.pid, SIGKILL);
    }
}

// Waits for each started copy in turn, so a copy that must not run on has to be killed first. The
// descriptors are closed only after every wait.
void reap_all(std::vector<Copy>& copies) {
    for (Copy& copy : copies) {
        if (copy.pid <= 0 || copy.reaped) continue;
        int status = 0;
        // A caught signal makes waitpid return early with EINTR; without the retry the copy would
        // be marked reaped while still running.
        while (waitpid(copy.pid, &status, 0) < 0 && errno == EINTR) {
        }
        copy.reaped = true;
        copy.ending.exited = WIFEXITED(status);
        copy.ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    }
    for (Copy& copy : copies) {
        close_descriptor(copy.output);
        close_descriptor(copy.error);
    }
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void start_child(const Launch& launch, char* const argv[], int input, int output, int error,
                              int report) {
    // dup2 leaves close-on-exec off on 0, 1 and 2, so these survive exec while the original pipe
    // ends close. _exit skips the exit handlers and the stdio buffers inherited from the runner,
    // which would otherwise be written twice.
    if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(error, 2) < 0) _exit(126);
    // Ignored signals stay ignored across exec: give the program the
    // defaults it would have when started by hand.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    if (launch.processor >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(launch.processor, &set);
        // Pinning comes before exec because the affinity mask is kept across it, so the program is
        // pinned from its first instruction.
        if (sched_setaffinity(0, sizeof set, &set) != 0) {
            const int code = errno;
            (void)!write(report, &code, sizeof code);
            _exit(126);
        }
    }
    // execv returns only on failure. On success the report pipe closes by its close-on-exec flag,
    // and the parent reads end of file instead of an error code.
    execv(launch.program.c_str(), argv);
    const int code = errno;
    (void)!write(report, &code, sizeof code);
    _exit(127);
}

// Starts one copy; its descriptors go into `copy`. Throws when the program
// cannot be started, with the reason the child reported.
void start_copy(const Launch& launch, Copy& copy) {
    int input[2], output[2], error[2], report[2];
    // Close-on-exec on every pipe keeps a copy started later from holding the ends of an earlier
    // one, which would delay the end of file on that copy's streams.
    if (pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(error, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    // execv wants a writable char*, and the string is copied before fork because allocating memory
    // in the child is not async-signal-safe.
    std::string program = launch.program;
    char* argv[] = {program.data(), nullptr};
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) start_child(launch, argv, input[0], output[1], error[1], report[1]);
    // Stored before the throw further down, so that the caller's kill_all and reap_all can find
    // this child.
    copy.pid = pid;
    // The child's ends must be closed here too: while the parent held a write end of output, error
    // or report, reading the other end would never give end of file.
    close(input[0]);
    close(output[1]);
    close(error[1]);
    close(report[1]);
    copy.output = output[0];
    copy.error = error[0];
    int code = 0;
    ssize_t got;
    // Waits until the child has either passed exec (0 bytes) or sent its errno (a whole int). So
    // each copy is running its program before the next one is forked.
    while ((got = read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof code)) {
        close(input[1]);
        throw std::runtime_error("cannot start " + launch.program + ": " + std::strerror(code));
    }
    // The answers fit in the pipe, so this never waits; a program that
    // ends without reading them leaves them unread (SIGPIPE is ignored).
    std::size_t done = 0;
    while (done < launch.input.size()) {
        const ssize_t wrote = write(input[1], launch.input.data() + done, launch.input.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A copy that has ended makes write fail with EPIPE; the rest of the input is dropped and
        // the copy's ending tells the story.
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    // The program sees end of file on its input after the last answer.
    close(input[1]);
}

}  // namespace

void catch_interrupts() {
    // The pipe exists before the handlers are installed, so a signal that arrives at once finds
    // it. A second call keeps the pipe it has.
    if (interrupt_pipe[0] < 0 && pipe2(interrupt_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // The flags stay zero, without SA_RESTART, so a signal also breaks off a blocking call with
    // EINTR.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

// Nothing resets the flag: after an interrupt, a further run_together starts no copy and reports
// itself interrupted.
bool interrupted() { return interrupt_seen != 0; }

Outcome run_together(const std::vector<Launch>& launches, const std::function<void(const Piece&)>& on_piece,
                     const std::function<void(double)>& on_tick, double tick_seconds, double limit_seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto seconds_since_start = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

    Outcome outcome;
    std::vector<Copy> copies(launches.size());
    try {
        for (std::size_t i = 0; i < launches.size() && !interrupted(); ++i) start_copy(launches[i], copies[i]);
    } catch (...) {
        // Copies already started would run on without a reader, so they are killed and reaped
        // before the error is passed on.
        kill_all(copies);
        reap_all(copies);
        throw;
    }

    double next_tick = tick_seconds;
    char buffer[4096];
    // Each turn rebuilds the poll list from the descriptors still open, waits, reads once from
    // each ready stream and then ticks. The loop ends when every stream has closed, at the time
    // limit or on an interrupt.
    while (!interrupted()) {
        std::vector<pollfd> watched;
        std::vector<std::pair<std::size_t, Stream>> owners;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            if (copies[i].output >= 0) {
                watched.push_back({copies[i].output, POLLIN, 0});
                owners.emplace_back(i, Stream::output);
            }
            if (copies[i].error >= 0) {
                watched.push_back({copies[i].error, POLLIN, 0});
                owners.emplace_back(i, Stream::error);
            }
        }
        if (watched.empty()) break;
        // Added last and without an entry in owners, so that owners[w] matches watched[w] for
        // every stream and the reading loop never touches this pipe.
        if (interrupt_pipe[0] >= 0) watched.push_back({interrupt_pipe[0], POLLIN, 0});

        const double now = seconds_since_start();
        if (limit_seconds > 0 && now >= limit_seconds) {
            outcome.timed_out = true;
            break;
        }
        double wait = -1;
        if (tick_seconds > 0) wait = next_tick - now;
        // The nearer of tick and limit decides: at 0.75 s with the next tick at 1.0 and the limit
        // at 0.875, wait is 0.125 s and the timeout 126 ms. The added millisecond makes up for the
        // truncation, so poll does not wake just short of the deadline.
        if (limit_seconds > 0 && (wait < 0 || limit_seconds - now < wait)) wait = limit_seconds - now;
        const int timeout = wait < 0 ? -1 : static_cast<int>(wait * 1000) + 1;
        const int ready = poll(watched.data(), watched.size(), timeout);
        if (ready < 0 && errno != EINTR) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));

        // Taken once after poll, so pieces read in the same turn carry the same time.
        const double arrived = seconds_since_start();
        for (std::size_t w = 0; ready > 0 && w < owners.size(); ++w) {
            // A hang-up sets revents too, though only POLLIN was asked for; the read then returns
            // 0 and the stream is closed.
            if (watched[w].revents == 0) continue;
            Copy& copy = copies[owners[w].first];
            int& fd = owners[w].second == Stream::output ? copy.output : copy.error;
            // One read per turn takes at most 4096 bytes; what remains makes the next poll return
            // at once.
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                close_descriptor(fd);
                continue;
            }
            on_piece(Piece{owners[w].first, owners[w].second, std::string(buffer, static_cast<std::size_t>(got)),
                           arrived});
        }
        // Ticks missed during a long turn are merged: with a tick of 1 s and arrived at 3.4,
        // on_tick runs once and next_tick moves on to 4.
        if (tick_seconds > 0 && arrived >= next_tick) {
            if (on_tick) on_tick(arrived);
            while (next_tick <= arrived) next_tick += tick_seconds;
        }
    }
    if (interrupted()) outcome.interrupted = true;
    // Must come before reap_all, which would otherwise wait for copies that are still working.
    if (outcome.interrupted || outcome.timed_out) kill_all(copies);
    reap_all(copies);
    for (const Copy& copy : copies) outcome.endings.push_back(copy.ending);
    return outcome;
}

std::vector<int> usable_processors() {
    std::vector<int> processors;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
        }
    }
    // The list is never empty, so a caller may pick a processor from it even when the mask could
    // not be read.
    if (processors.empty()) processors.push_back(0);
    return processors;
}

bool is_executable_file(const std::string& path) {
    struct stat info {};
    // Directories usually have the execute permission as well, hence the test for a regular file.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string absolute_path(const std::string& path) {
    char resolved[PATH_MAX];
    // realpath also resolves symbolic links and fails for a path that does not exist, which is
    // then returned as given.
    if (realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string own_folder() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t got = readlink("/proc/self/exe", path, sizeof path - 1);
    if (got <= 0) return ".";
    std::string self(path, static_cast<std::size_t>(got));
    const std::size_t slash = self.rfind('/');
    // "/opt/bin/x" gives "/opt/bin"; for "/x" the slash is at 0 and is kept, giving "/" instead of
    // an empty string.
    return slash == std::string::npos ? "." : self.substr(0, slash == 0 ? 1 : slash);
}

bool error_is_terminal() { return isatty(2) == 1; }

int terminal_columns() {
    winsize size {};
    if (ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

Host describe_host() {
    Host host;
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        // The key depends on the processor architecture; the first match wins, as the entries
        // repeat for each processor.
        if (key == "model name" || key == "Processor" || key == "cpu model") {
            std::size_t begin = colon + 1;
            while (begin < line.size() && line[begin] == ' ') ++begin;
            host.processor = line.substr(begin);
            break;
        }
    }
    if (host.processor.empty()) host.processor = "unknown";
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    host.processors = online > 0 ? static_cast<int>(online) : 1;
    utsname name {};
    if (uname(&name) == 0) {
        host.system = name.sysname;
        host.kernel = name.release;
    }
    return host;
}

}  // namespace runner
