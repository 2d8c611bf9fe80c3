// Prints three readings of the time of day, in seconds and nanoseconds since
// the epoch, one a line: the end-to-end harness learns from them how the
// clock it fakes reaches a program.
#include <time.h>

#include <cstdio>

int main() {
    for (int reading = 0; reading < 3; ++reading) {
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("%lld.%09ld\n", static_cast<long long>(now.tv_sec), static_cast<long>(now.tv_nsec));
    }
    return 0;
}
