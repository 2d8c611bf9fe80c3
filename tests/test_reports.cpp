// Every failure report of the run time, byte for byte, with the exit status
// it ends the run with and whether the end of the run closes the console.
#include <gtest/gtest.h>

#include <string>

#include "bmarks/switch.h"
#include "console/edit_list.h"
#include "console/failure.h"
#include "console/free_io.h"
#include "console/null_area.h"
#include "console/tracking.h"
#include "console/unit.h"
#include "tests/fake_platform.h"

namespace {

using console::Failure;

struct ReportCase {
    Failure failure;
    const char* report;  // what follows "\r\nrun-time error "
    int unchecked_status;  // 0: the 32-bit build has no such check
    int checked_status;
    bool ends_the_run;  // false: the process ends at once, the console unclosed
};

const ReportCase report_cases[] = {
    {Failure::invalid_integer, "F6101: READ(CON)\r\n- invalid INTEGER", 1, 1, true},
    {Failure::integer_input_overflow, "F6100: READ(CON)\r\n- INTEGER overflow on input", 1, 1, true},
    {Failure::multiple_radix, "F6302: READ(CON)\r\n- multiple radix specifiers", 1, 1, true},
    {Failure::illegal_radix, "F6303: READ(CON)\r\n- illegal radix specifier", 1, 1, true},
    {Failure::repeat_not_positive, "F6502: READ(CON)\r\n- positive integer expected in repeat field", 1, 1, true},
    {Failure::multiple_repeat, "F6503: READ(CON)\r\n- multiple repeat field", 1, 1, true},
    {Failure::invalid_number, "F6504: READ(CON)\r\n- invalid number in input", 1, 1, true},
    {Failure::end_of_file, "F6501: READ(CON)\r\n- end of file encountered", 1, 1, true},
    {Failure::read_failed, "F6500: READ(CON)\r\n- file not open for reading or file locked", 1, 1, true},
    {Failure::terminal_overflow, "F6407: READ(CON)\r\n- terminal buffer overflow", 1, 1, true},
    {Failure::no_space_left, "F6422: WRITE(CON)\r\n- no space left on device", 1, 1, true},
    {Failure::write_refused, "F6421: WRITE(CON)\r\n- file read-only or locked against writing", 1, 1, true},
    {Failure::fp_invalid, "M6101: MATH\r\n- floating-point error: invalid", 1, 129, true},
    {Failure::fp_divide_by_zero,
     checked_build ? "M6103: MATH\r\n- floating-point error: divide by 0"
                   : "M6103: MATH\r\n- floating-point error: divide by zero",
     1, 131, true},
    {Failure::fp_overflow, "M6104: MATH\r\n- floating-point error: overflow", 1, 132, true},
    {Failure::integer_overflow, "F6099: $DEBUG\r\n- INTEGER overflow", 0, 1, true},
    {Failure::subscript_out_of_range, "F6096: $DEBUG\r\n- array subscript expression out of range", 0, 1, true},
    {Failure::stack_overflow, "R6000\r\n- stack overflow", 0, 255, false},
    {Failure::null_pointer_assignment, "R6001\r\n- null pointer assignment", 0, 255, true},
    {Failure::no_floating_point, "R6002\r\n- floating-point support not loaded", 0, 255, false},
};

// A fresh run on two units whose last finished record is an output record,
// " one", so that the end of the run has a line to end.
void start_with_one_record() {
    fake::reset();
    console::open_console();
    console::reset_end_of_run_state();
    console::tracking = {};
    const console::EditElement record[] = {console::literal(" one"), console::end()};
    console::write_formatted_unchecked(record, {});
}

TEST(FailureReport, EachFailureWritesItsReportAndEndsWithItsStatus) {
    for (const ReportCase& c : report_cases) {
        SCOPED_TRACE(c.report);
        const int expected_status = checked_build ? c.checked_status : c.unchecked_status;
        if (expected_status == 0) continue;
        start_with_one_record();
        int status = -1;
        try {
            console::report_failure(c.failure);
        } catch (const fake::ProcessEnded& ended) {
            status = ended.status;
        }
        EXPECT_EQ(fake::script().written(2), std::string("\r\nrun-time error ") + c.report + "\r\n");
        EXPECT_EQ(status, expected_status);
        // The end of the run closes the last line of output.
        EXPECT_EQ(fake::script().written(1), c.ends_the_run ? "one\r\n" : "one");
    }
}

// At the console one unit holds both the record being written and the line
// being read. A failed read or write leaves it empty, so that the end of the
// run has nothing of it to write again and only ends the line.
TEST(FailureReport, AFailedConsoleStatementEmptiesTheSharedRecord) {
    for (const bool failing_write : {false, true}) {
        SCOPED_TRACE(failing_write ? "failed write" : "failed read");
        fake::reset();
        fake::script().input_is_device = true;
        fake::script().output_is_device = true;
        console::open_console();
        console::reset_end_of_run_state();
        console::tracking = {};
        const console::EditElement first[] = {console::literal(" one"), console::end()};
        console::write_formatted_unchecked(first, {});
        fake::script().reads = {{"abc\n"}};
        // From the third write on: the text of the next record.
        fake::script().write_outcomes[1] = {2, platform::WriteOutcome::no_space};
        int status = -1;
        try {
            if (failing_write) {
                const console::EditElement second[] = {console::literal(" two"), console::end()};
                console::write_formatted_unchecked(second, {});
            } else {
                std::int32_t value = 0;
                console::read_free_integer(value);
            }
        } catch (const fake::ProcessEnded& ended) {
            status = ended.status;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(fake::script().written(2).substr(0, 22),
                  failing_write ? "\r\nrun-time error F6422" : "\r\nrun-time error F6101");
        const console::ConsoleUnit& unit = console::output_unit();
        EXPECT_FALSE(unit.DIRTY);
        EXPECT_EQ(unit.pos, 0);
        EXPECT_EQ(unit.limit, -1);
    }
}

// A store through a null address changes the start of the data area. The
// checked build finds it at the exit: after the console is closed it writes
// R6001, which turns a status of 0 into 255 and leaves any other status as
// it was. The 32-bit build has no such check.
TEST(FailureReport, AChangedNullAreaIsReportedAtTheExit) {
    for (const int status : {0, 1, 131}) {
        SCOPED_TRACE(status);
        start_with_one_record();
        console::null_area[console::null_area_size - 1] = 0;
        int ended_with = -1;
        try {
            console::end_run(status);
        } catch (const fake::ProcessEnded& ended) {
            ended_with = ended.status;
        }
        console::null_area[console::null_area_size - 1] = console::null_area_pattern;
        EXPECT_EQ(fake::script().written(1), "one\r\n");
        if (checked_build) {
            EXPECT_EQ(fake::script().written(2), "\r\nrun-time error R6001\r\n- null pointer assignment\r\n");
            EXPECT_EQ(ended_with, status == 0 ? 255 : status);
        } else {
            EXPECT_EQ(fake::script().written(2), "");
            EXPECT_EQ(ended_with, status);
        }
    }
}

// An untouched area ends the run with its own status and no report.
TEST(FailureReport, AnIntactNullAreaLeavesTheExitAlone) {
    fake::reset();
    console::open_console();
    console::reset_end_of_run_state();
    int ended_with = -1;
    try {
        console::end_run(0);
    } catch (const fake::ProcessEnded& ended) {
        ended_with = ended.status;
    }
    EXPECT_EQ(fake::script().written(2), "");
    EXPECT_EQ(ended_with, 0);
}

}  // namespace
