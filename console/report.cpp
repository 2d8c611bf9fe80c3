// The failure report and the end of the run: the one place where every run
// ends, normally or not.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "bmarks/switch.h"
#include "console/decimal.h"
#include "console/failure.h"
#include "console/tracking.h"
#include "console/unit.h"
#include "platform/platform.h"

namespace console {

TrackingState tracking = {nullptr, 0};

namespace {

// What follows the error code, by the class of the failure.
enum class Context { read, write, check, math, base };

struct Report {
    char letter;
    int number;
    Context context;
    const char* message;
    int status;  // exit status that the report ends the run with
};

constexpr int fault_status(int kind) { return checked_build ? 128 + kind : 1; }
constexpr int base_status = 255;

constexpr Report reports[] = {
    {'F', 6101, Context::read, "invalid INTEGER", 1},
    {'F', 6100, Context::read, "INTEGER overflow on input", 1},
    {'F', 6302, Context::read, "multiple radix specifiers", 1},
    {'F', 6303, Context::read, "illegal radix specifier", 1},
    {'F', 6502, Context::read, "positive integer expected in repeat field", 1},
    {'F', 6503, Context::read, "multiple repeat field", 1},
    {'F', 6504, Context::read, "invalid number in input", 1},
    {'F', 6501, Context::read, "end of file encountered", 1},
    {'F', 6500, Context::read, "file not open for reading or file locked", 1},
    {'F', 6407, Context::read, "terminal buffer overflow", 1},
    {'F', 6422, Context::write, "no space left on device", 1},
    {'F', 6421, Context::write, "file read-only or locked against writing", 1},
    {'M', 6101, Context::math, "floating-point error: invalid", fault_status(1)},
    {'M', 6103, Context::math,
     checked_build ? "floating-point error: divide by 0" : "floating-point error: divide by zero",
     fault_status(3)},
    {'M', 6104, Context::math, "floating-point error: overflow", fault_status(4)},
    {'F', 6099, Context::check, "INTEGER overflow", 1},
    {'F', 6096, Context::check, "array subscript expression out of range", 1},
    {'R', 6000, Context::base, "stack overflow", base_status},
    {'R', 6001, Context::base, "null pointer assignment", base_status},
    {'R', 6002, Context::base, "floating-point support not loaded", base_status},
};

static_assert(std::size(reports) == static_cast<std::size_t>(Failure::no_floating_point) + 1,
              "one report for each failure, in the order of the failures");

const char* context_text(Context context) {
    switch (context) {
    case Context::read: return ": READ(CON)\r\n- ";
    case Context::write: return ": WRITE(CON)\r\n- ";
    case Context::check: return ": $DEBUG\r\n- ";
    case Context::math: return ": MATH\r\n- ";
    case Context::base: return "\r\n- ";
    }
    return "";
}

// Each piece goes straight to standard error; a report about a failing
// report would help nobody, so what the write says is not looked at.
void put(const char* text, int length) {
    platform::write_bytes(platform::standard_error, reinterpret_cast<const unsigned char*>(text), length);
}
void put(const char* text) { put(text, static_cast<int>(std::strlen(text))); }
void put_number(int number) {
    char digits[10];
    put(digits, unsigned_decimal(static_cast<std::uint32_t>(number), digits));
}

void write_report(const Report& report) {
    put("\r\n");
    if (checked_build && tracking.statement != 0) {
        put(tracking.source_file);
        put("(");
        put_number(tracking.statement);
        put(") : ");
    }
    put("run-time error ");
    put(&report.letter, 1);
    put_number(report.number);
    put(context_text(report.context));
    put(report.message);
    put("\r\n");
}

// The run's end is under way: a failure from here on ends the process with
// the status already chosen instead of ending the run again.
bool ending = false;
bool reported = false;
int exit_status = 0;

// The start of the data area, which the program never addresses; the
// checked build verifies at every exit that it is unchanged.
constexpr unsigned char null_area_pattern = 0x55;
unsigned char null_area[16] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                               0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};

bool null_area_intact() {
    for (unsigned char byte : null_area) {
        if (byte != null_area_pattern) return false;
    }
    return true;
}

}  // namespace

void register_end_of_run() {
    ending = false;
    reported = false;
    exit_status = 0;
}

[[noreturn]] void report_failure(Failure failure) {
    if (reported) platform::end_process(exit_status);
    reported = true;
    const Report& report = reports[static_cast<int>(failure)];
    exit_status = report.status;
    if (report.context == Context::read || report.context == Context::write) discard_shared_record();
    write_report(report);
    // A stack failure and a missing floating-point unit end the process at
    // once; no console has been opened, or none may be trusted.
    if (ending || failure == Failure::stack_overflow || failure == Failure::no_floating_point)
        platform::end_process(exit_status);
    end_run(exit_status);
}

[[noreturn]] void end_run(int status) {
    if (ending) platform::end_process(exit_status);
    ending = true;
    exit_status = status;
    close_console_unit();
    if (checked_build && !null_area_intact()) {
        write_report(reports[static_cast<int>(Failure::null_pointer_assignment)]);
        if (exit_status == 0) exit_status = base_status;
    }
    platform::end_process(exit_status);
}

}  // namespace console
