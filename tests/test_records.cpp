// Output records: line control, the flush, the backslash, free-form records,
// the close of the console unit, and what a refused write does.
#include <gtest/gtest.h>

#include <string>

#include "bmarks/records.h"
#include "console/edit_list.h"
#include "console/failure.h"
#include "console/free_io.h"
#include "console/tracking.h"
#include "console/unit.h"
#include "tests/fake_platform.h"

namespace {

using namespace console;

class Records : public ::testing::Test {
protected:
    // A fresh console on standard handles of the given kind.
    void open(bool devices) {
        fake::reset();
        fake::script().input_is_device = devices;
        fake::script().output_is_device = devices;
        open_console();
        reset_end_of_run_state();
        tracking = {};  // no statement in progress: reports carry no prefix
    }
    static std::string out() { return fake::script().written(1); }
    static void text(const char* record) {
        const EditElement list[] = {literal(record), end()};
        write_formatted_unchecked(list, {});
    }
    static void prompt(const char* record) {
        const EditElement list[] = {literal(record), backslash(), end()};
        write_formatted_unchecked(list, {});
    }
};

// The bytes in front of a record's text for each line-control character,
// first with no output record before it, then after one.
TEST_F(Records, LineControlDependsOnTheCharacterAndOnTheRecordBefore) {
    struct Case {
        const char* record;
        const char* first;
        const char* after_output;
    };
    const Case cases[] = {
        {" text", "text", "\r\ntext"},
        {"xtext", "text", "\r\ntext"},
        {"0text", "\r\ntext", "\r\n\r\ntext"},
        {"+text", "\rtext", "\rtext"},
        {"1text", "\r\n\f\b \rtext", "\r\n\f\b \rtext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        open(false);
        text(c.record);
        EXPECT_EQ(out(), c.first);
        text(c.record);
        EXPECT_EQ(out(), std::string(c.first) + c.after_output);
    }
}

TEST_F(Records, AnEmptyRecordIsOneBlankAndWritesOnlyItsLineControl) {
    open(false);
    const EditElement two_empty[] = {slash(), end()};
    write_formatted_unchecked(two_empty, {});
    EXPECT_EQ(out(), "\r\n");  // the first writes nothing, the second CR LF
    begin_free_write();
    end_free_write();
    EXPECT_EQ(out(), "\r\n\r\n");
}

TEST_F(Records, EachRecordIsWrittenTheMomentItEndsInAtMostTwoWrites) {
    open(false);
    text(" first");
    ASSERT_EQ(fake::script().writes[1].size(), 1u);  // no line control before the first
    text(" second");
    ASSERT_EQ(fake::script().writes[1].size(), 3u);
    EXPECT_EQ(fake::script().writes[1][1], "\r\n");
    EXPECT_EQ(fake::script().writes[1][2], "second");
}

TEST_F(Records, AfterABackslashTheNextRecordContinuesTheLineWithItsFirstCharacterAsText) {
    open(false);
    prompt("0Number:  ");
    EXPECT_TRUE(output_unit().CONTINUED);
    text(" next");
    text(" last");
    EXPECT_EQ(out(), "\r\nNumber:   next\r\nlast");
    EXPECT_FALSE(output_unit().CONTINUED);
}

TEST_F(Records, ARecordLongerThanTheBufferGoesOutInPartsOfOneLine) {
    open(false);
    text(" before");
    const std::string long_text = " " + std::string(200, 'a');
    text(long_text.c_str());
    // The first part carries the line control, the rest continues the line.
    EXPECT_EQ(out(), "before\r\n" + std::string(200, 'a'));
    EXPECT_FALSE(output_unit().CONTINUED);
    text(" after");
    EXPECT_EQ(out(), "before\r\n" + std::string(200, 'a') + "\r\nafter");
}

TEST_F(Records, FreeFormItemsFillSeventyNineCharactersARecord) {
    open(false);
    begin_free_write();
    const std::string item(100, 'x');
    put_free_item(item.c_str());
    put_free_item("yz");
    end_free_write();
    EXPECT_EQ(out(), std::string(79, 'x') + "\r\n" + std::string(21, 'x') + "yz");
}

TEST_F(Records, TheProgramsRecordsHaveTheirLengths) {
    struct Case {
        const char* name;
        const EditElement* list;
        std::vector<FieldValue> values;
        std::vector<std::size_t> lengths;  // of each record, line control included
    };
    const Case cases[] = {
        {"inner prompt", bmarks::records::inner_prompt, {}, {47}},
        {"outer prompt", bmarks::records::outer_prompt, {}, {47}},
        {"pass header", bmarks::records::pass_header,
         {integer_value(1), integer_value(5), integer_value(10)}, {1, 1, 61}},
        {"pass result", bmarks::records::pass_result, {real_value(2.75), real_value(1818.18)}, {35, 61}},
        {"summary", bmarks::records::summary, {real_value(-0.01), real_value(-3.31), real_value(-0.18)},
         {35, 38, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(false);
        text("0");  // every record of the statement now has its line control written
        fake::script().writes.clear();
        write_formatted_unchecked(c.list, c.values);
        const auto& writes = fake::script().writes[1];
        // A write of line breaks alone is a line control; the text of a
        // record follows its line control unless the record is one blank.
        const auto is_control = [](const std::string& bytes) {
            return bytes.find_first_not_of("\r\n") == std::string::npos;
        };
        std::vector<std::size_t> lengths;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            if (!is_control(writes[i]))
                lengths.push_back(writes[i].size() + 1);
            else if (i + 1 == writes.size() || is_control(writes[i + 1]))
                lengths.push_back(1);
        }
        EXPECT_EQ(lengths, c.lengths);
    }
}

TEST_F(Records, ClosingTheUnitEndsTheLastLineOnlyAfterOutput) {
    open(false);
    close_console_unit();
    EXPECT_EQ(out(), "");
    text(" last");
    close_console_unit();
    EXPECT_EQ(out(), "last\r\n");
}

TEST_F(Records, AnInputStatementEndsAnOpenLineUnlessItIsContinued) {
    open(true);
    text(" shown");
    begin_input_statement();
    EXPECT_EQ(out(), "shown\r\n");
    open(true);
    prompt(" prompt:  ");
    begin_input_statement();
    EXPECT_EQ(out(), "prompt:  ");
    EXPECT_FALSE(input_unit().CONTINUED);
}

// A write that the platform refuses ends the run with its report; any other
// shortfall is ignored and output goes on.
TEST_F(Records, ARefusedWriteEndsTheRunWithItsReport) {
    struct Case {
        platform::WriteOutcome outcome;
        const char* report;  // empty: the run goes on
    };
    const Case cases[] = {
        {platform::WriteOutcome::no_space,
         "\r\nrun-time error F6422: WRITE(CON)\r\n- no space left on device\r\n"},
        {platform::WriteOutcome::access_denied,
         "\r\nrun-time error F6421: WRITE(CON)\r\n- file read-only or locked against writing\r\n"},
        {platform::WriteOutcome::shortfall, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        open(false);
        text(" one");
        fake::script().write_outcomes[1] = {1, c.outcome};
        int status = -1;
        try {
            text(" two");
            text(" three");
        } catch (const fake::ProcessEnded& ended) {
            status = ended.status;
        }
        EXPECT_EQ(fake::script().written(2), c.report);
        EXPECT_EQ(status, c.report[0] ? 1 : -1);
        // The attempts after the failure: the failed one, and the CR LF of
        // the end of the run, which fails as well but is not reported again.
        if (c.report[0]) {
            EXPECT_EQ(fake::script().writes[1].size(), 3u);
        }
    }
}

}  // namespace
