// The Windows platform layer on real Win32 handles: the character-device
// test behind the console connection, plain reads and writes with their
// error codes, the clock's fields, and floating-point faults turned into
// the program's three kinds.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/unit.h"
#include "platform/platform.h"

namespace {

using platform::WriteOutcome;

// A standard handle replaced for one test and given back afterwards.
class StandardHandle {
public:
    StandardHandle(DWORD which, HANDLE replacement) : which_(which), saved_(GetStdHandle(which)) {
        SetStdHandle(which_, replacement);
    }
    StandardHandle(const StandardHandle&) = delete;
    StandardHandle& operator=(const StandardHandle&) = delete;
    ~StandardHandle() { SetStdHandle(which_, saved_); }

private:
    DWORD which_;
    HANDLE saved_;
};

// A handle closed when it goes out of scope.
struct Handle {
    HANDLE value = INVALID_HANDLE_VALUE;
    Handle() = default;
    explicit Handle(HANDLE handle) : value(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    void close() {
        if (value != INVALID_HANDLE_VALUE && value != nullptr) CloseHandle(value);
        value = INVALID_HANDLE_VALUE;
    }
};

struct Pipe {
    Handle read_end;
    Handle write_end;
    Pipe() { EXPECT_TRUE(CreatePipe(&read_end.value, &write_end.value, nullptr, 0)); }
};

HANDLE null_device() {
    return CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

// A temporary disk file, removed with its handle; `access` is how it is
// opened.
class DiskFile {
public:
    DiskFile(const std::string& contents, DWORD access) {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        GetTempFileNameA(folder, "dmv", 0, path_);
        Handle writer(CreateFileA(path_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD wrote = 0;
        if (!contents.empty()) WriteFile(writer.value, contents.data(), static_cast<DWORD>(contents.size()), &wrote, nullptr);
        writer.close();
        handle_.value = CreateFileA(path_, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;
    ~DiskFile() {
        handle_.close();
        DeleteFileA(path_);
    }
    HANDLE handle() const { return handle_.value; }

private:
    char path_[MAX_PATH] = {};
    Handle handle_;
};

TEST(WindowsConsole, OnlyACharacterDeviceIsTheConsole) {
    Pipe pipe;
    DiskFile file("", GENERIC_READ);
    Handle device(null_device());
    struct Case {
        const char* name;
        HANDLE handle;
        bool character_device;
    };
    const Case cases[] = {
        {"pipe", pipe.read_end.value, false},
        {"disk file", file.handle(), false},
        {"NUL device", device.value, true},
        {"no handle", INVALID_HANDLE_VALUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandardHandle input(STD_INPUT_HANDLE, c.handle);
        StandardHandle output(STD_OUTPUT_HANDLE, c.handle);
        EXPECT_EQ(platform::is_character_device(platform::standard_input), c.character_device);
        EXPECT_EQ(platform::is_character_device(platform::standard_output), c.character_device);
    }
}

// One console unit is shared only when standard input and standard output
// are both character devices.
TEST(WindowsConsole, TheUnitIsSharedOnlyWhenBothHandlesAreDevices) {
    Pipe pipe;
    Handle device(null_device());
    struct Case {
        const char* name;
        HANDLE input;
        HANDLE output;
        bool shared;
    };
    const Case cases[] = {
        {"both devices", device.value, device.value, true},
        {"input from a pipe", pipe.read_end.value, device.value, false},
        {"output to a pipe", device.value, pipe.write_end.value, false},
        {"both pipes", pipe.read_end.value, pipe.write_end.value, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandardHandle input(STD_INPUT_HANDLE, c.input);
        StandardHandle output(STD_OUTPUT_HANDLE, c.output);
        console::open_console();
        EXPECT_EQ(&console::output_unit() == &console::input_unit(), c.shared);
        EXPECT_EQ(console::input_is_character_device(), c.input == device.value);
    }
}

TEST(WindowsRead, DeliversWhatOneReadGetsAndEndsAtAClosedPipe) {
    Pipe pipe;
    DWORD wrote = 0;
    ASSERT_TRUE(WriteFile(pipe.write_end.value, "12\r\n345", 7, &wrote, nullptr));
    pipe.write_end.close();
    StandardHandle input(STD_INPUT_HANDLE, pipe.read_end.value);
    unsigned char buffer[8] = {};
    // At most the capacity asked for, then the rest, then the end of input.
    EXPECT_EQ(platform::read_bytes(platform::standard_input, buffer, 4), 4);
    EXPECT_EQ(std::memcmp(buffer, "12\r\n", 4), 0);
    EXPECT_EQ(platform::read_bytes(platform::standard_input, buffer, 8), 3);
    EXPECT_EQ(std::memcmp(buffer, "345", 3), 0);
    EXPECT_EQ(platform::read_bytes(platform::standard_input, buffer, 8), 0);
}

TEST(WindowsRead, EndsAtTheEndOfADiskFileAndFailsWithoutAHandle) {
    DiskFile file("7\n", GENERIC_READ);
    unsigned char buffer[8] = {};
    {
        StandardHandle input(STD_INPUT_HANDLE, file.handle());
        EXPECT_EQ(platform::read_bytes(platform::standard_input, buffer, 8), 2);
        EXPECT_EQ(platform::read_bytes(platform::standard_input, buffer, 8), 0);
    }
    StandardHandle input(STD_INPUT_HANDLE, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::read_bytes(platform::standard_input, buffer, 8), -1);
}

TEST(WindowsWrite, TellsEachKindOfFailureApart) {
    DiskFile writable("", GENERIC_READ | GENERIC_WRITE);
    DiskFile read_only("", GENERIC_READ);
    Pipe closed_pipe;
    closed_pipe.read_end.close();
    struct Case {
        const char* name;
        HANDLE handle;
        WriteOutcome outcome;
    };
    const Case cases[] = {
        {"disk file", writable.handle(), WriteOutcome::complete},
        {"file opened for reading only", read_only.handle(), WriteOutcome::access_denied},
        {"no handle", INVALID_HANDLE_VALUE, WriteOutcome::access_denied},
        // Nobody reads any more: a shortfall that the program ignores.
        {"pipe without a reader", closed_pipe.write_end.value, WriteOutcome::shortfall},
    };
    const unsigned char bytes[] = {'a', 'b', 'c'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandardHandle output(STD_OUTPUT_HANDLE, c.handle);
        EXPECT_EQ(platform::write_bytes(platform::standard_output, bytes, 3), c.outcome);
    }
}

TEST(WindowsWrite, AFullDeviceHasNoSpaceLeft) {
    // Wine shows the machine's own files under drive Z:.
    Handle full(CreateFileA("Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    if (full.value == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no full device on this system";
    StandardHandle output(STD_OUTPUT_HANDLE, full.value);
    const unsigned char bytes[] = {'a'};
    EXPECT_EQ(platform::write_bytes(platform::standard_output, bytes, 1), WriteOutcome::no_space);
}

TEST(WindowsClock, GivesTheLocalTimeInWholeHundredths) {
    SYSTEMTIME before{};
    GetLocalTime(&before);
    const platform::TimeOfDay now = platform::local_time_of_day();
    SYSTEMTIME after{};
    GetLocalTime(&after);
    const auto hundredths = [](int hour, int minute, int second, int hundredth) {
        return ((hour * 60 + minute) * 60 + second) * 100 + hundredth;
    };
    const int reading = hundredths(now.hour, now.minute, now.second, now.hundredth);
    EXPECT_GE(now.hundredth, 0);
    EXPECT_LE(now.hundredth, 99);
    // Within the two readings around it, unless midnight fell between.
    if (after.wHour >= before.wHour) {
        EXPECT_GE(reading, hundredths(before.wHour, before.wMinute, before.wSecond, before.wMilliseconds / 10));
        EXPECT_LE(reading, hundredths(after.wHour, after.wMinute, after.wSecond, after.wMilliseconds / 10));
    }
}

// A fault handler for the death tests: the kind of fault becomes the exit
// status, 10 and up.
[[noreturn]] void exit_with_kind(platform::FloatingFault fault) { ExitProcess(10 + static_cast<int>(fault)); }

volatile double zero = 0.0;
volatile double one = 1.0;
volatile double largest = 1.7976931348623157e308;

[[noreturn]] void fault_in_doubles(platform::FloatingFault fault) {
    platform::trap_floating_faults(exit_with_kind);
    volatile double result = 0.0;
    switch (fault) {
    case platform::FloatingFault::invalid_operation: result = zero / zero; break;
    case platform::FloatingFault::division_by_zero: result = one / zero; break;
    case platform::FloatingFault::overflow: result = largest * largest; break;
    }
    (void)result;
    ExitProcess(0);
}

// The same operations on the x87, which reports a fault at its next
// instruction that waits.
[[noreturn]] void fault_on_the_x87(platform::FloatingFault fault) {
    platform::trap_floating_faults(exit_with_kind);
    double a = 0.0;
    double b = 0.0;
    switch (fault) {
    case platform::FloatingFault::invalid_operation: a = 0.0; b = 0.0; break;
    case platform::FloatingFault::division_by_zero: a = 1.0; b = 0.0; break;
    case platform::FloatingFault::overflow: a = 1.7976931348623157e308; b = 1.0 / 1.7976931348623157e308; break;
    }
    double result = 0.0;
    __asm__ volatile("fldl %1\n\tfdivl %2\n\tfstpl %0\n\tfwait" : "=m"(result) : "m"(a), "m"(b));
    ExitProcess(0);
}

TEST(WindowsFloatingFaults, EachTrappedFaultReachesTheHandlerAsItsKind) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using platform::FloatingFault;
    for (FloatingFault fault :
         {FloatingFault::invalid_operation, FloatingFault::division_by_zero, FloatingFault::overflow}) {
        const int status = 10 + static_cast<int>(fault);
        SCOPED_TRACE(status);
        EXPECT_EXIT(fault_in_doubles(fault), ::testing::ExitedWithCode(status), "");
        EXPECT_EXIT(fault_on_the_x87(fault), ::testing::ExitedWithCode(status), "");
    }
}

// Underflow and inexact results stay masked: they give their IEEE results.
TEST(WindowsFloatingFaults, MaskedExceptionsDoNotEndTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto masked_operations = [] {
        platform::trap_floating_faults(exit_with_kind);
        volatile double tiny = 1e-300;
        volatile double result = tiny * tiny;    // underflow
        result = one / (one + one + one);        // inexact
        ExitProcess(result > 0.3 ? 3 : 4);
    };
    EXPECT_EXIT(masked_operations(), ::testing::ExitedWithCode(3), "");
}

TEST(WindowsFloatingFaults, TheEnvironmentKeepsPrecisionAndRounding) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A control word with 53-bit precision and rounding toward zero, every
    // exception masked: afterwards only invalid operation, division by zero
    // and overflow are unmasked, and the rest is as it was. (The reserved
    // bits 6 and 7 read back as the processor has them: compared without.)
    const auto control_word_after = [] {
        unsigned short control = 0x0E7F;
        __asm__ volatile("fldcw %0" : : "m"(control));
        platform::trap_floating_faults(exit_with_kind);
        __asm__ volatile("fnstcw %0" : "=m"(control));
        ExitProcess((control & 0x1F3F) == 0x0E32 ? 3 : 4);
    };
    EXPECT_EXIT(control_word_after(), ::testing::ExitedWithCode(3), "");
#if defined(__SSE2_MATH__)
    // The same for the SSE control register: rounding toward zero, every
    // exception masked and every flag raised before; the same three
    // unmasked and no flag left afterwards.
    const auto sse_control_after = [] {
        unsigned int control = 0x7FBF;
        __asm__ volatile("ldmxcsr %0" : : "m"(control));
        platform::trap_floating_faults(exit_with_kind);
        __asm__ volatile("stmxcsr %0" : "=m"(control));
        ExitProcess(control == 0x7900 ? 3 : 4);
    };
    EXPECT_EXIT(sse_control_after(), ::testing::ExitedWithCode(3), "");
#endif
}

}  // namespace
