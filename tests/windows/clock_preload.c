/*
 * A scripted time of day for the Windows programs run under Wine, loaded
 * into Wine's 32-bit process with LD_PRELOAD.
 *
 * TEST_CLOCK="<start> <step>" sets the wall clock: the start in hundredths
 * of a second since 1970, the step in hundredths. Until the program first writes to its standard output the clock
 * stands at the given time (Wine's own start-up reads it too); from then on
 * it advances by one step at every conversion of the time to local time,
 * which Wine does once for every GetLocalTime and otherwise not while the
 * program runs. A step of 0 freezes the clock. Every other clock (monotonic,
 * process and thread times) is the machine's own.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

/* The 64-bit time structures of a 32-bit process built with 64-bit time. */
struct timespec64 {
    int64_t tv_sec;
    int64_t tv_nsec;
};
struct timeval64 {
    int64_t tv_sec;
    int64_t tv_usec;
};

static int configured = 0;
static int64_t start_hundredths = 0;
static int64_t step_hundredths = 0;
static int64_t steps = 0;
static int started = 0; /* the program has written to its standard output */

static void configure(void) {
    if (configured) return;
    configured = 1;
    const char* setting = getenv("TEST_CLOCK");
    if (setting == NULL) return;
    char* rest = NULL;
    start_hundredths = strtoll(setting, &rest, 10);
    step_hundredths = strtoll(rest, NULL, 10);
    configured = 2;
}

static int faked(clockid_t clock) {
    configure();
    return configured == 2 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE);
}

/* The scripted time in hundredths of a second since 1970. */
static int64_t now_hundredths(void) { return start_hundredths + steps * step_hundredths; }

static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

int __clock_gettime64(clockid_t clock, struct timespec64* now) {
    if (!faked(clock)) {
        int (*real)(clockid_t, struct timespec64*) = next("__clock_gettime64");
        return real(clock, now);
    }
    now->tv_sec = now_hundredths() / 100;
    now->tv_nsec = now_hundredths() % 100 * 10000000;
    return 0;
}

int clock_gettime(clockid_t clock, struct timespec* now) {
    if (!faked(clock)) {
        int (*real)(clockid_t, struct timespec*) = next("clock_gettime");
        return real(clock, now);
    }
    now->tv_sec = (time_t)(now_hundredths() / 100);
    now->tv_nsec = (long)(now_hundredths() % 100 * 10000000);
    return 0;
}

int __gettimeofday64(struct timeval64* now, void* zone) {
    if (!faked(CLOCK_REALTIME)) {
        int (*real)(struct timeval64*, void*) = next("__gettimeofday64");
        return real(now, zone);
    }
    now->tv_sec = now_hundredths() / 100;
    now->tv_usec = now_hundredths() % 100 * 10000;
    return 0;
}

int gettimeofday(struct timeval* now, void* zone) {
    if (!faked(CLOCK_REALTIME)) {
        int (*real)(struct timeval*, void*) = next("gettimeofday");
        return real(now, zone);
    }
    now->tv_sec = (time_t)(now_hundredths() / 100);
    now->tv_usec = (suseconds_t)(now_hundredths() % 100 * 10000);
    return 0;
}

/* Wine asks for the time in whole seconds once for every conversion to
 * local time: that is the moment the clock moves on. The conversion uses
 * the reading taken before it, so the step comes after the answer. */
static int64_t seconds_then_step(void) {
    const int64_t seconds = now_hundredths() / 100;
    if (started) ++steps;
    return seconds;
}

int64_t __time64(int64_t* result) {
    if (!faked(CLOCK_REALTIME)) {
        int64_t (*real)(int64_t*) = next("__time64");
        return real(result);
    }
    const int64_t seconds = seconds_then_step();
    if (result != NULL) *result = seconds;
    return seconds;
}

time_t time(time_t* result) {
    if (!faked(CLOCK_REALTIME)) {
        time_t (*real)(time_t*) = next("time");
        return real(result);
    }
    const time_t seconds = (time_t)seconds_then_step();
    if (result != NULL) *result = seconds;
    return seconds;
}

/* Wine writes through a descriptor of its own for the standard output,
 * which refers to the same file as descriptor 1. */
static int is_standard_output(int fd) {
    struct stat file, output;
    if (fstat(fd, &file) != 0 || fstat(1, &output) != 0) return 0;
    return file.st_dev == output.st_dev && file.st_ino == output.st_ino;
}

ssize_t write(int fd, const void* bytes, size_t count) {
    ssize_t (*real)(int, const void*, size_t) = next("write");
    if (!started && is_standard_output(fd)) started = 1;
    return real(fd, bytes, count);
}
