#include "tests/e2e/process.h"

#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#if defined(DMORV_WINE_LOADER) && !defined(DMORV_FAKETIME_LIBRARY)
// Under Wine the clock comes from the preload of tests/windows/ instead.
#define DMORV_FAKETIME_LIBRARY ""
#endif
// The command in front of the program's path that runs it: empty where the
// machine runs the program itself, an emulator and its options where it
// does not (the preload then goes to the emulator, which fakes the clock of
// the program it emulates).
#ifndef DMORV_PROGRAM_LAUNCHER
#define DMORV_PROGRAM_LAUNCHER
#endif
// A program of the target that prints its first reading of the clock, and
// the file that keeps what it showed of an emulator.
#ifndef DMORV_CLOCK_PROBE
#define DMORV_CLOCK_PROBE ""
#endif
#ifndef DMORV_CLOCK_PROBE_RESULT
#define DMORV_CLOCK_PROBE_RESULT ""
#endif

namespace e2e {

Clock frozen_clock(int hour, int minute, int second) { return Clock{true, hour, minute, second, 0}; }

Clock stepping_clock(int hour, int minute, int second, int step_hundredths) {
    return Clock{true, hour, minute, second, step_hundredths};
}

Clock stepping_clock(int hour, int minute, int second, int hundredth, int step_hundredths) {
    return Clock{true, hour, minute, second, step_hundredths, hundredth};
}

Clock machine_clock() { return Clock{false, 0, 0, 0, 0}; }

std::string test_clock_value(const Clock& clock) {
    std::tm start{};
    start.tm_year = 2026 - 1900;
    start.tm_mon = 12 - 1;
    start.tm_mday = 22;
    start.tm_hour = clock.hour;
    start.tm_min = clock.minute;
    start.tm_sec = clock.second;
    const long long start_hundredths = static_cast<long long>(timegm(&start)) * 100 + clock.hundredth;
    return std::to_string(start_hundredths) + " " + std::to_string(clock.step_hundredths);
}

std::string faketime_value(const Clock& clock) {
    char text[64];
    // Without "@" the given time is returned at every reading; with "@" and
    // the "i" option the first reading is the given time and every further
    // reading is one step later.
    if (clock.step_hundredths == 0) {
        std::snprintf(text, sizeof text, "2026-12-22 %02d:%02d:%02d", clock.hour, clock.minute, clock.second);
    } else {
        std::snprintf(text, sizeof text, "@2026-12-22 %02d:%02d:%02d.%02d i%d.%02d", clock.hour, clock.minute,
                      clock.second, clock.hundredth, clock.step_hundredths / 100, clock.step_hundredths % 100);
    }
    return text;
}

namespace {

using Deadline = std::chrono::steady_clock::time_point;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The libfaketime state shared by a child and its own children: made for
// each run and removed after it. Left to itself the library makes one per
// process, named by the process id, and removes it only at a normal exit,
// which the program never takes (it ends with _exit); the leftovers would
// pile up and break a later process that gets the same id.
class FaketimeState {
public:
    FaketimeState() {
        static int runs = 0;
        // A random part as well: a run that was killed leaves its pair behind,
        // and the machine gives its process id to another process later,
        // perhaps another test program's.
        static const std::string tag = [] {
            std::random_device random;
            const unsigned long long bits = (static_cast<unsigned long long>(random()) << 32) | random();
            char text[17];
            std::snprintf(text, sizeof text, "%016llx", bits);
            return std::string(text);
        }();
        const std::string id = std::to_string(getpid()) + "-" + tag + "-" + std::to_string(++runs);
        semaphore_ = "/dmorv-e2e-sem-" + id;
        memory_ = "/dmorv-e2e-shm-" + id;
        sem_t* semaphore = sem_open(semaphore_.c_str(), O_CREAT | O_EXCL, 0600, 1);
        if (semaphore == SEM_FAILED) fail("sem_open " + semaphore_);
        sem_close(semaphore);
        const int memory = shm_open(memory_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (memory < 0) fail("shm_open " + memory_);
        // Zero-filled, as the library would initialise it.
        const bool sized = ftruncate(memory, 4096) == 0;
        close(memory);
        if (!sized) fail("ftruncate " + memory_);
    }
    FaketimeState(const FaketimeState&) = delete;
    FaketimeState& operator=(const FaketimeState&) = delete;
    ~FaketimeState() {
        sem_unlink(semaphore_.c_str());
        shm_unlink(memory_.c_str());
    }
    std::string variable() const { return "FAKETIME_SHARED=" + semaphore_ + " " + memory_; }

private:
    std::string semaphore_;
    std::string memory_;
};

// argv and envp for execve, built before fork so that the child only calls
// functions that are safe between fork and exec. The child's whole
// environment: the program reads none of it, the preload fakes its clock,
// and TZ makes the local time the faked time itself; the sanitizers' options
// pass through.
//
// An emulator reads the clock itself while it starts, before the program
// does, and libfaketime would step a stepping clock at each of those
// readings. It is told to fake the clock only after them
// (`emulator_readings`), and never to fake the monotonic clocks, which the
// program does not read.
struct Image {
    std::vector<std::string> command = {DMORV_PROGRAM_LAUNCHER};
    bool ignore_hangup;
    std::unique_ptr<FaketimeState> faketime;
    std::vector<std::string> environment = {"TZ=UTC"};
    std::vector<char*> argv;
    std::vector<char*> envp;

    Image(const Launch& launch, int emulator_readings) : ignore_hangup(launch.ignore_hangup) {
        const bool emulated = command.size() > 0;
        command.push_back(launch.program);
        if (under_wine) {
            under_wine_loader(launch);
        } else if (launch.clock.faked) {
            if (access(DMORV_FAKETIME_LIBRARY, R_OK) != 0) {
                throw std::runtime_error(std::string("libfaketime is missing at ") + DMORV_FAKETIME_LIBRARY +
                                         " (Debian package faketime); the runs need a clock they control");
            }
            faketime = std::make_unique<FaketimeState>();
            environment.push_back(std::string("LD_PRELOAD=") + DMORV_FAKETIME_LIBRARY);
            environment.push_back("FAKETIME=" + faketime_value(launch.clock));
            environment.push_back(faketime->variable());
            if (emulated) {
                environment.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
                environment.push_back("FAKETIME_START_AFTER_NUMCALLS=" + std::to_string(emulator_readings));
            }
        }
        // Under the sanitizers the children run with the options the tests
        // were given (libfaketime ahead of the sanitizer's runtime needs
        // verify_asan_link_order=0).
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
        }
        for (std::string& word : command) argv.push_back(word.data());
        argv.push_back(nullptr);
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
    }

    // The Windows program under Wine, started by the 32-bit loader itself
    // (the wine script would run a 64-bit shell first, which cannot take the
    // 32-bit preload): Wine's own messages off, the prepared prefix, and the
    // clock of tests/windows/clock_preload.c.
    void under_wine_loader(const Launch& launch) {
#if defined(DMORV_CLOCK_PRELOAD)
        const char* prefix = std::getenv("WINEPREFIX");
        if (prefix == nullptr || *prefix == '\0') {
            throw std::runtime_error("no WINEPREFIX: run the Windows suite inside tests/windows/wine-session.sh");
        }
        environment.push_back(std::string("WINEPREFIX=") + prefix);
        environment.push_back("WINEDEBUG=-all");
        if (launch.clock.faked) {
            environment.push_back(std::string("LD_PRELOAD=") + DMORV_CLOCK_PRELOAD);
            environment.push_back("TEST_CLOCK=" + test_clock_value(launch.clock));
        }
#else
        (void)launch;
#endif
    }
};

// A file descriptor closed when it goes out of scope.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int value) : fd(value) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    void reset() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

// A temporary file removed when it goes out of scope.
struct TemporaryFile {
    std::string path;
    explicit TemporaryFile(const std::string& contents) {
        path = (std::filesystem::temp_directory_path() / "dmorv-e2e-XXXXXX").string();
        const int fd = mkstemp(path.data());
        if (fd < 0) fail("mkstemp");
        std::size_t done = 0;
        while (done < contents.size()) {
            const ssize_t wrote = write(fd, contents.data() + done, contents.size() - done);
            if (wrote < 0) fail("write to temporary file");
            done += static_cast<std::size_t>(wrote);
        }
        close(fd);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { unlink(path.c_str()); }
    std::string contents() const {
        std::string text;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) fail("open " + path);
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
        close(fd);
        return text;
    }
};

// False when the other side is gone before every byte is written.
bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Writes bytes into a pipe from a thread of its own while the program reads
// them, then closes the pipe. A program that ends before reading them all
// only stops the writing: the thread does not take the pipe's signal.
class PipeWriter {
public:
    PipeWriter(int write_end, const std::string& bytes) : write_end_(write_end), bytes_(bytes) {}
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;
    void start() {
        thread_ = std::thread([this] {
            sigset_t pipe_signal;
            sigemptyset(&pipe_signal);
            sigaddset(&pipe_signal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
            write_all(write_end_.fd, bytes_);
            write_end_.reset();
        });
    }
    ~PipeWriter() {
        if (thread_.joinable()) thread_.join();
    }

private:
    Descriptor write_end_;
    const std::string& bytes_;
    std::thread thread_;
};

// In the child: puts `sources[i]` on standard handle i (-1 leaves the handle
// closed) and starts the program. The sources are moved above the standard
// handles first, so that none of them is overwritten before it is used.
[[noreturn]] void start_child(const Image& image, const int (&sources)[3]) {
    int moved[3];
    for (int handle = 0; handle < 3; ++handle) {
        moved[handle] = sources[handle] < 0 ? -1 : fcntl(sources[handle], F_DUPFD_CLOEXEC, 10);
    }
    for (int handle = 0; handle < 3; ++handle) {
        if (moved[handle] < 0) {
            close(handle);
        } else if (dup2(moved[handle], handle) < 0) {
            _exit(126);
        }
    }
    signal(SIGPIPE, SIG_DFL);
    // An ignored signal stays ignored across exec, as under nohup.
    signal(SIGHUP, image.ignore_hangup ? SIG_IGN : SIG_DFL);
    execve(image.argv[0], image.argv.data(), image.envp.data());
    _exit(127);
}

// One output of the child that the parent collects.
struct Channel {
    int fd;
    std::string* sink;
    bool watched = false;  // `after_read` runs after each read from it
};

// Reads the channels until all are closed or the deadline has passed.
void drain(std::vector<Channel> channels, Deadline deadline, const std::function<void()>& after_read) {
    while (!channels.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        std::vector<pollfd> polled;
        for (const Channel& channel : channels) polled.push_back(pollfd{channel.fd, POLLIN, 0});
        const int ready = poll(polled.data(), polled.size(), static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        for (std::size_t i = polled.size(); i-- > 0;) {
            if (polled[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(channels[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                channels[i].sink->append(buffer, static_cast<std::size_t>(got));
                if (channels[i].watched) after_read();
            } else if (got == 0 || errno != EINTR) {
                // End of a pipe, or EIO from a terminal whose other side is
                // closed: nothing more will come.
                channels.erase(channels.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

// Waits for the child's end; kills it once the deadline has passed.
void reap(pid_t child, Deadline deadline, Result& result) {
    int status = 0;
    for (;;) {
        if (!result.timed_out && std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            result.timed_out = true;
        }
        const pid_t done = waitpid(child, &status, result.timed_out ? 0 : WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) fail("waitpid");
        if (done == 0) usleep(2000);
    }
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
}

Deadline deadline_of(const Launch& launch) {
    return std::chrono::steady_clock::now() + std::chrono::seconds(launch.timeout_seconds);
}

void open_pipe(Descriptor& read_end, Descriptor& write_end) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) fail("pipe2");
    read_end.fd = ends[0];
    write_end.fd = ends[1];
}

// Starts the program on the three handles given, and closes the parent's
// copies of its output and error handles; the caller decides on the input.
pid_t start_program(const Image& image, Descriptor& input, Descriptor& output, Descriptor& error) {
    const int sources[3] = {input.fd, output.fd, error.fd};
    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) start_child(image, sources);
    output.reset();
    error.reset();
    return child;
}

Result redirected(const Image& image, const Launch& launch, Input input, const std::string& input_bytes,
                  Output output);

// How many readings of the clock the emulator makes before the program's
// first. The probe, started with the count n, prints its first reading: that
// is the clock's start once n is the count. Found once and kept in a file
// for the other test processes.
int emulator_readings() {
    static int found = -1;
    if (found >= 0) return found;
    // Wine's readings are left out by the clock preload itself.
    if (under_wine || std::vector<std::string>{DMORV_PROGRAM_LAUNCHER}.empty()) return found = 0;
    if (FILE* kept = std::fopen(DMORV_CLOCK_PROBE_RESULT, "r")) {
        const int read = std::fscanf(kept, "%d", &found);
        std::fclose(kept);
        if (read == 1 && found >= 0) return found;
    }
    Launch probe{DMORV_CLOCK_PROBE, stepping_clock(10, 0, 0, 100)};
    // 10:00:00 on 2026-12-22, UTC.
    const std::string start = "1797933600.000000000";
    for (int readings = 0; readings <= 64; ++readings) {
        const Result result = redirected(Image(probe, readings), probe, Input::pipe, "", Output::pipe);
        if (!result.exited || result.status != 0) throw std::runtime_error("the clock probe failed: " + result.err);
        if (result.out.rfind(start, 0) == 0) {
            const std::string part = std::string(DMORV_CLOCK_PROBE_RESULT) + "." + std::to_string(getpid());
            if (FILE* kept = std::fopen(part.c_str(), "w")) {
                std::fprintf(kept, "%d\n", readings);
                std::fclose(kept);
                std::rename(part.c_str(), DMORV_CLOCK_PROBE_RESULT);
            }
            return found = readings;
        }
    }
    throw std::runtime_error("no count of the emulator's own clock readings gives the probe the clock's start");
}

}  // namespace

bool programs_run_under_an_emulator() {
    return !under_wine && !std::vector<std::string>{DMORV_PROGRAM_LAUNCHER}.empty();
}

Result run_redirected(const Launch& launch, Input input, const std::string& input_bytes, Output output) {
    const Image image(launch, emulator_readings());
    Result result = redirected(image, launch, input, input_bytes, output);
    // Now and then, with many programs starting at once, Wine's loader
    // itself dies of a segmentation fault in its own code; that is no result
    // of the program's, which runs once more. (A Windows program's own fault
    // ends it with its exception code.)
    if (under_wine && !result.timed_out && !result.exited && result.status == SIGSEGV)
        result = redirected(image, launch, input, input_bytes, output);
    return result;
}

namespace {

Result redirected(const Image& image, const Launch& launch, Input input, const std::string& input_bytes,
                  Output output) {
    // libfaketime keeps its shared state open in every process it is loaded
    // into; with no standard input that file would become handle 0.
    if (input == Input::closed && launch.clock.faked) {
        throw std::runtime_error("a closed standard input needs the machine's clock");
    }
    Result result;

    Descriptor input_end;
    std::unique_ptr<TemporaryFile> input_file;
    std::unique_ptr<PipeWriter> input_writer;
    switch (input) {
    case Input::pipe: {
        Descriptor write_end;
        open_pipe(input_end, write_end);
        if (fcntl(write_end.fd, F_GETPIPE_SZ) >= static_cast<int>(input_bytes.size())) {
            // The bytes are all in the pipe before the program starts.
            if (!write_all(write_end.fd, input_bytes)) fail("write to the input pipe");
        } else {
            input_writer = std::make_unique<PipeWriter>(write_end.fd, input_bytes);
            write_end.fd = -1;  // the writer closes it
        }
        break;
    }
    case Input::file:
        input_file = std::make_unique<TemporaryFile>(input_bytes);
        input_end.fd = open(input_file->path.c_str(), O_RDONLY | O_CLOEXEC);
        if (input_end.fd < 0) fail("open input file");
        break;
    case Input::closed:
        break;
    case Input::directory:
        input_end.fd = open(std::filesystem::temp_directory_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (input_end.fd < 0) fail("open directory");
        break;
    }

    Descriptor output_read_end;
    Descriptor output_end;
    std::unique_ptr<TemporaryFile> output_file;
    switch (output) {
    case Output::pipe:
        open_pipe(output_read_end, output_end);
        break;
    case Output::file:
        output_file = std::make_unique<TemporaryFile>("");
        output_end.fd = open(output_file->path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (output_end.fd < 0) fail("open output file");
        break;
    case Output::full_device:
        output_end.fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (output_end.fd < 0) fail("open /dev/full");
        break;
    case Output::read_only_file:
        output_file = std::make_unique<TemporaryFile>("");
        output_end.fd = open(output_file->path.c_str(), O_RDONLY | O_CLOEXEC);
        if (output_end.fd < 0) fail("open output file");
        break;
    }

    Descriptor error_read_end;
    Descriptor error_end;
    open_pipe(error_read_end, error_end);
    const pid_t child = start_program(image, input_end, output_end, error_end);
    // A file or pipe on standard input stays open here: the child shares it,
    // and what the run leaves in it is looked at afterwards.
    if (input != Input::file && input != Input::pipe) input_end.reset();
    if (input_writer) input_writer->start();

    const Deadline deadline = deadline_of(launch);
    std::vector<Channel> channels;
    if (output_read_end.fd >= 0) channels.push_back(Channel{output_read_end.fd, &result.out});
    channels.push_back(Channel{error_read_end.fd, &result.err});
    drain(channels, deadline, nullptr);
    reap(child, deadline, result);
    if (output_file) result.out = output_file->contents();
    if (input == Input::file) result.input_position = static_cast<long>(lseek(input_end.fd, 0, SEEK_CUR));
    if (input_end.fd >= 0) {
        // Read to the end of a pipe, which comes once its writer is done.
        char bytes[256];
        ssize_t got;
        while ((got = read(input_end.fd, bytes, sizeof bytes)) > 0) result.input_left.append(bytes, static_cast<std::size_t>(got));
    }
    input_writer.reset();
    return result;
}

}  // namespace

DepartedReader run_with_departing_reader(const Launch& launch, const std::string& input_bytes,
                                         std::size_t bytes_taken) {
    const Image image(launch, emulator_readings());
    DepartedReader departed;
    Result& result = departed.result;

    const TemporaryFile input_file(input_bytes);
    Descriptor input_end(open(input_file.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (input_end.fd < 0) fail("open input file");

    Descriptor output_read_end;
    Descriptor output_end;
    open_pipe(output_read_end, output_end);
    // One page of pipe, so full after exactly one page of bytes: writes of
    // at most a page go in whole or wait.
    const int page = 4096;
    if (fcntl(output_end.fd, F_SETPIPE_SZ, page) != page) fail("F_SETPIPE_SZ");
    if (bytes_taken > static_cast<std::size_t>(page)) throw std::runtime_error("more output than one page");
    if (!write_all(output_end.fd, std::string(page - bytes_taken, '#'))) fail("fill the output pipe");

    Descriptor error_read_end;
    Descriptor error_end;
    open_pipe(error_read_end, error_end);
    const pid_t child = start_program(image, input_end, output_end, error_end);
    input_end.reset();

    const Deadline deadline = deadline_of(launch);
    // The reader goes once the program has filled the pipe.
    while (std::chrono::steady_clock::now() < deadline) {
        int queued = 0;
        if (ioctl(output_read_end.fd, FIONREAD, &queued) != 0) fail("FIONREAD");
        if (queued == page) {
            departed.reader_left = true;
            break;
        }
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == child)
            break;  // it ended with room to spare
        usleep(1000);
    }
    output_read_end.reset();
    drain({Channel{error_read_end.fd, &result.err}}, deadline, nullptr);
    reap(child, deadline, result);
    return departed;
}

namespace {

// The terminal of a person at a console: lines are edited by the terminal
// and delivered on Enter, typed characters are echoed, LF goes out as LF.
void configure_terminal(int terminal) {
    termios settings{};
    if (tcgetattr(terminal, &settings) != 0) fail("tcgetattr");
    settings.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    settings.c_cc[VEOF] = end_of_input_key;
    settings.c_cc[VSUSP] = _POSIX_VDISABLE;
    if (tcsetattr(terminal, TCSANOW, &settings) != 0) fail("tcsetattr");
}

// Waits until the child is blocked in a read of its standard input (or the
// deadline has passed), as the system shows it in /proc: the number of the
// call and its first argument, the handle.
void wait_for_read_of_standard_input(pid_t child, Deadline deadline) {
    const std::string reading = std::to_string(SYS_read) + " 0x0 ";
    const std::string path = "/proc/" + std::to_string(child) + "/syscall";
    while (std::chrono::steady_clock::now() < deadline) {
        char text[256] = {};
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;  // the child has ended
        const ssize_t got = read(fd, text, sizeof text - 1);
        close(fd);
        if (got > 0 && std::string(text).rfind(reading, 0) == 0) return;
        usleep(500);
    }
}

}  // namespace

Result run_on_terminal(const Launch& launch, const std::vector<Step>& steps) {
    const Image image(launch, emulator_readings());
    Result result;

    Descriptor master(posix_openpt(O_RDWR | O_NOCTTY));
    if (master.fd < 0) fail("posix_openpt");
    if (fcntl(master.fd, F_SETFD, FD_CLOEXEC) != 0) fail("fcntl");
    if (grantpt(master.fd) != 0 || unlockpt(master.fd) != 0) fail("grantpt/unlockpt");
    char name[128];
    if (ptsname_r(master.fd, name, sizeof name) != 0) fail("ptsname_r");
    Descriptor terminal(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (terminal.fd < 0) fail(std::string("open ") + name);
    configure_terminal(terminal.fd);

    Descriptor error_read_end;
    Descriptor error_end;
    open_pipe(error_read_end, error_end);

    const int sources[3] = {terminal.fd, terminal.fd, error_end.fd};
    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        // A session of its own with the terminal as its controlling terminal.
        setsid();
        ioctl(terminal.fd, TIOCSCTTY, 0);
        start_child(image, sources);
    }
    terminal.reset();
    error_end.reset();

    std::size_t search_from = 0;
    const auto type_when_ready = [&] {
        while (result.steps_done < steps.size()) {
            const Step& step = steps[result.steps_done];
            const std::size_t found = result.out.find(step.wait_for, search_from);
            if (found == std::string::npos) return;
            search_from = found + step.wait_for.size();
            if (step.hang_up) {
                // The terminal goes away once the program waits in its read
                // of it: the program's side is hung up.
                wait_for_read_of_standard_input(child, deadline_of(launch));
                master.reset();
                ++result.steps_done;
                return;
            }
            // A program that has ended meanwhile gets no more typing.
            if (!write_all(master.fd, step.type)) return;
            ++result.steps_done;
        }
    };
    type_when_ready();

    const Deadline deadline = deadline_of(launch);
    drain({Channel{master.fd, &result.out, true}, Channel{error_read_end.fd, &result.err}}, deadline, type_when_ready);
    reap(child, deadline, result);
    return result;
}

}  // namespace e2e
