// Linux implementation of the platform interface.
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fenv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void start_process() {
    // A closed pipe on standard output is a write shortfall, not a reason to
    // die: the run goes on and ends with its own status.
    std::signal(SIGPIPE, SIG_IGN);
}

bool is_character_device(int handle) {
    struct stat status {};
    if (fstat(handle, &status) != 0) return false;
    return S_ISCHR(status.st_mode);
}

int read_bytes(int handle, unsigned char* buffer, int capacity) {
    for (;;) {
        const ssize_t got = read(handle, buffer, static_cast<size_t>(capacity));
        if (got >= 0) return static_cast<int>(got);
        // A signal that arrives before any data makes read fail with EINTR; trying again keeps
        // that from being taken for a failed read.
        if (errno != EINTR) return -1;
    }
}

bool move_read_position_back(int handle, int count) {
    struct stat status {};
    if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    return lseek(handle, -static_cast<off_t>(count), SEEK_CUR) != -1;
}

WriteOutcome write_bytes(int handle, const unsigned char* bytes, int count) {
    ssize_t wrote;
    do {
        wrote = write(handle, bytes, static_cast<size_t>(count));
    } while (wrote < 0 && errno == EINTR);
    if (wrote == count) return WriteOutcome::complete;
    // A partial write is not resumed: 60 bytes accepted out of 80 give a shortfall, and the other
    // 20 are dropped.
    if (wrote >= 0) return WriteOutcome::shortfall;
    switch (errno) {
    case ENOSPC:
    case EDQUOT:
        return WriteOutcome::no_space;
    case EACCES:
    case EPERM:
    case EBADF:
        return WriteOutcome::access_denied;
    // EPIPE lands here, because start_process ignores SIGPIPE and the write then fails with an
    // error instead.
    default:
        return WriteOutcome::shortfall;
    }
}

TimeOfDay local_time_of_day() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    TimeOfDay time;
    time.hour = static_cast<std::int16_t>(local.tm_hour);
    time.minute = static_cast<std::int16_t>(local.tm_min);
    time.second = static_cast<std::int16_t>(local.tm_sec);
    // Taken from the same clock sample as the seconds, so the two agree; 987654321 ns gives 98,
    // and the result stays within 0 to 99.
    time.hundredth = static_cast<std::int16_t>(now.tv_nsec / 10000000);
    return time;
}

namespace {

FloatingFaultHandler fault_handler = nullptr;

void on_floating_point_signal(int, siginfo_t* info, void*) {
    // Stays in force for FPE_FLTINV and for every code that the switch does not name.
    FloatingFault fault = FloatingFault::invalid_operation;
    switch (info->si_code) {
    case FPE_FLTDIV:
    case FPE_INTDIV:
        fault = FloatingFault::division_by_zero;
        break;
    case FPE_FLTOVF:
        fault = FloatingFault::overflow;
        break;
    default:
        break;
    }
    fault_handler(fault);
    _exit(1);  // the handler never returns; this is a last guard
}

}  // namespace

bool trap_floating_faults(FloatingFaultHandler handler) {
    // Stored before the signal action is installed and the traps are enabled, so a fault cannot
    // find a null handler.
    fault_handler = handler;
    struct sigaction action {};
    action.sa_sigaction = on_floating_point_signal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGFPE, &action, nullptr) != 0) return false;
    // Flags left raised by earlier arithmetic are cleared first, since on an x87 a pending one
    // would trap once unmasked. Disabling everything next leaves exactly the three exceptions
    // enabled below.
    feclearexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT);
    // feenableexcept returns the previously enabled set, or -1 on failure, so 0 also means success
    // here.
    return feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != -1;
}

// _exit is async-signal-safe and runs no atexit handlers, so the run can also end from within the
// fault handler.
[[noreturn]] void end_process(int status) { _exit(status); }

}  // namespace platform
