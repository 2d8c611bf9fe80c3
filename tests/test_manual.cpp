// The manual page of each program against the reports the programs write:
// every failure report with its code, context and message, where each
// belongs, and the exit status that each ends the run with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/documents.h"

namespace {

// Every failure report of the two programs, with the status that ends the
// run in each (0: the program has no such report).
struct Report {
    const char* heading;  // the report's first line after "run-time error "
    const char* message_dmorv32;
    const char* message_dmorv;
    int status_dmorv32;
    int status_dmorv;
};

const Report reports[] = {
    {"F6101: READ(CON)", "invalid INTEGER", "invalid INTEGER", 1, 1},
    {"F6100: READ(CON)", "INTEGER overflow on input", "INTEGER overflow on input", 1, 1},
    {"F6302: READ(CON)", "multiple radix specifiers", "multiple radix specifiers", 1, 1},
    {"F6303: READ(CON)", "illegal radix specifier", "illegal radix specifier", 1, 1},
    {"F6502: READ(CON)", "positive integer expected in repeat field",
     "positive integer expected in repeat field", 1, 1},
    {"F6503: READ(CON)", "multiple repeat field", "multiple repeat field", 1, 1},
    {"F6504: READ(CON)", "invalid number in input", "invalid number in input", 1, 1},
    {"F6501: READ(CON)", "end of file encountered", "end of file encountered", 1, 1},
    {"F6500: READ(CON)", "file not open for reading or file locked", "file not open for reading or file locked", 1,
     1},
    {"F6407: READ(CON)", "terminal buffer overflow", "terminal buffer overflow", 1, 1},
    {"F6422: WRITE(CON)", "no space left on device", "no space left on device", 1, 1},
    {"F6421: WRITE(CON)", "file read-only or locked against writing", "file read-only or locked against writing", 1,
     1},
    {"M6101: MATH", "floating-point error: invalid", "floating-point error: invalid", 1, 129},
    {"M6103: MATH", "floating-point error: divide by zero", "floating-point error: divide by 0", 1, 131},
    {"M6104: MATH", "floating-point error: overflow", "floating-point error: overflow", 1, 132},
    {"F6099: $DEBUG", nullptr, "INTEGER overflow", 0, 1},
    {"F6096: $DEBUG", nullptr, "array subscript expression out of range", 0, 1},
    {"R6000", nullptr, "stack overflow", 0, 255},
    {"R6001", nullptr, "null pointer assignment", 0, 255},
    {"R6002", nullptr, "floating-point support not loaded", 0, 255},
};

std::string code_of(const Report& report) { return std::string(report.heading).substr(0, 5); }

const documents::Item* find_item(const std::vector<documents::Item>& items, const std::string& tag) {
    for (const documents::Item& item : items)
        if (item.tag == tag) return &item;
    return nullptr;
}

class ManualPage : public ::testing::Test {
protected:
    const std::vector<std::string> page = documents::read_lines(DMORV_MANUAL_PAGE);
};

TEST_F(ManualPage, ListsEveryFailureReportWithItsMessagesWhereItBelongs) {
    const std::vector<documents::Item> diagnostics = documents::items_of_section(page, "DIAGNOSTICS");
    // The reports of the checked build alone follow this line.
    const int checked_only = documents::line_containing(page, "The remaining codes belong to");
    ASSERT_GT(checked_only, 0);
    for (const Report& report : reports) {
        SCOPED_TRACE(report.heading);
        const documents::Item* item = find_item(diagnostics, report.heading);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->body.find(std::string("- ") + report.message_dmorv), std::string::npos) << item->body;
        if (report.message_dmorv32) {
            EXPECT_NE(item->body.find(std::string("- ") + report.message_dmorv32), std::string::npos) << item->body;
        }
        EXPECT_EQ(item->line > checked_only, report.status_dmorv32 == 0);
    }
    EXPECT_EQ(diagnostics.size(), std::size(reports));
}

TEST_F(ManualPage, GivesTheExitStatusOfEveryReport) {
    const std::vector<documents::Item> statuses = documents::items_of_section(page, "EXIT STATUS");
    const std::vector<documents::Item> diagnostics = documents::items_of_section(page, "DIAGNOSTICS");
    for (const Report& report : reports) {
        SCOPED_TRACE(report.heading);
        if (report.status_dmorv != 1) {
            // A status of its own: the status's item names the code.
            const documents::Item* item = find_item(statuses, std::to_string(report.status_dmorv));
            ASSERT_NE(item, nullptr);
            EXPECT_NE(item->body.find(code_of(report)), std::string::npos) << item->body;
            if (report.status_dmorv32 == 1) {
                const std::string both = "Exit status 1 in dmorv32, " + std::to_string(report.status_dmorv) +
                                         " in dmorv.";
                EXPECT_NE(find_item(diagnostics, report.heading)->body.find(both), std::string::npos);
            }
        } else {
            // Status 1 belongs to the F codes and to every failure of dmorv32.
            EXPECT_EQ(code_of(report)[0], 'F');
        }
    }
    const documents::Item* failure = find_item(statuses, "1");
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(failure->body.find("Every failure of dmorv32;"), std::string::npos) << failure->body;
    EXPECT_NE(failure->body.find("code begins with F"), std::string::npos) << failure->body;
    ASSERT_NE(find_item(statuses, "0"), nullptr);
    // 0, 1, and the statuses of dmorv's floating-point faults and base run time.
    EXPECT_EQ(statuses.size(), 6u);
}

}  // namespace
