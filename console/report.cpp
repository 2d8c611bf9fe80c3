// The failure report and the end of the run: the one place where every run
// ends, normally or not.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "console/build_rules.h"
#include "console/decimal.h"
#include "console/failure.h"
#include "console/null_area.h"
#include "console/tracking.h"
#include "console/unit.h"
#include "platform/platform.h"

namespace console {

namespace {

// What follows the error code, by the class of the failure.
enum class Context { read, write, check, math, base };

struct Report {
    Failure failure;  // the failure this row reports
    char letter;
    int number;
    Context context;
    const char* message;  // null: the build's own text (division by zero)
    // Exit status that the report ends the run with; for a floating-point
    // fault, the fault's number, from which the build's rules give the status.
    int status;
};

constexpr int base_status = 255;

constexpr Report reports[] = {
    {Failure::invalid_integer, 'F', 6101, Context::read, "invalid INTEGER", 1},
    {Failure::integer_input_overflow, 'F', 6100, Context::read, "INTEGER overflow on input", 1},
    {Failure::multiple_radix, 'F', 6302, Context::read, "multiple radix specifiers", 1},
    {Failure::illegal_radix, 'F', 6303, Context::read, "illegal radix specifier", 1},
    {Failure::repeat_not_positive, 'F', 6502, Context::read, "positive integer expected in repeat field", 1},
    {Failure::multiple_repeat, 'F', 6503, Context::read, "multiple repeat field", 1},
    {Failure::invalid_number, 'F', 6504, Context::read, "invalid number in input", 1},
    {Failure::end_of_file, 'F', 6501, Context::read, "end of file encountered", 1},
    {Failure::read_failed, 'F', 6500, Context::read, "file not open for reading or file locked", 1},
    {Failure::terminal_overflow, 'F', 6407, Context::read, "terminal buffer overflow", 1},
    {Failure::no_space_left, 'F', 6422, Context::write, "no space left on device", 1},
    {Failure::write_refused, 'F', 6421, Context::write, "file read-only or locked against writing", 1},
    {Failure::fp_invalid, 'M', 6101, Context::math, "floating-point error: invalid", 1},
    {Failure::fp_divide_by_zero, 'M', 6103, Context::math, nullptr, 3},
    {Failure::fp_overflow, 'M', 6104, Context::math, "floating-point error: overflow", 4},
    {Failure::integer_overflow, 'F', 6099, Context::check, "INTEGER overflow", 1},
    {Failure::subscript_out_of_range, 'F', 6096, Context::check, "array subscript expression out of range", 1},
    {Failure::stack_overflow, 'R', 6000, Context::base, "stack overflow", base_status},
    {Failure::null_pointer_assignment, 'R', 6001, Context::base, "null pointer assignment", base_status},
    {Failure::no_floating_point, 'R', 6002, Context::base, "floating-point support not loaded", base_status},
};

// The table is looked up by the failure's value: every failure has its row,
// and the rows stand in the order of the failures.
constexpr bool rows_in_failure_order() {
    for (std::size_t i = 0; i < std::size(reports); ++i) {
        if (reports[i].failure != static_cast<Failure>(i)) return false;
    }
    return true;
}
static_assert(std::size(reports) == static_cast<std::size_t>(Failure::no_floating_point) + 1,
              "one report for each failure");
static_assert(rows_in_failure_order(), "the reports in the order of the failures");

int exit_status_of(const Report& report) {
    if (report.context != Context::math) return report.status;
    return build_rules.fault_status_names_fault ? 128 + report.status : 1;
}

const char* message_of(const Report& report) {
    return report.message != nullptr ? report.message : build_rules.divide_by_zero_message;
}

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
    if (build_rules.names_statement_in_progress && tracking.statement != 0) {
        put(tracking.source_file);
        put("(");
        put_number(tracking.statement);
        put(") : ");
    }
    put("run-time error ");
    put(&report.letter, 1);
    put_number(report.number);
    put(context_text(report.context));
    put(message_of(report));
    put("\r\n");
}

// The run's end is under way: a failure from here on ends the process with
// the status already chosen instead of ending the run again.
bool ending = false;
bool reported = false;
int exit_status = 0;

}  // namespace

void reset_end_of_run_state() {
    ending = false;
    reported = false;
    exit_status = 0;
}

[[noreturn]] void report_failure(Failure failure) {
    if (reported) platform::end_process(exit_status);
    reported = true;
    const Report& report = reports[static_cast<int>(failure)];
    exit_status = exit_status_of(report);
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
    if (build_rules.checks_null_area && !null_area_intact()) {
        write_report(reports[static_cast<int>(Failure::null_pointer_assignment)]);
        if (exit_status == 0) exit_status = base_status;
    }
    platform::end_process(exit_status);
}

}  // namespace console
