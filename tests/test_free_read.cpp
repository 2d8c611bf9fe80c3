// Free-form input of one integer on the scripted platform: the value each
// answer gives, the lines each read takes and gives up, and the failure that
// ends the run, for the console and for redirected input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bmarks/switch.h"
#include "console/failure.h"
#include "console/free_io.h"
#include "console/tracking.h"
#include "console/unit.h"
#include "tests/fake_platform.h"

namespace {

using fake::Delivery;

// Where standard input and standard output are connected.
enum class Connection {
    console,             // both are the console: one shared unit, one typed line per read
    console_input_only,  // typed lines, standard output redirected: two units
    redirected,          // input from a file or pipe: a read may hold several lines
};

const char* name_of(Connection connection) {
    switch (connection) {
    case Connection::console: return "console";
    case Connection::console_input_only: return "console input, redirected output";
    case Connection::redirected: return "redirected input";
    }
    return "";
}

// The variable's value in front of every read, so that a null value shows.
constexpr std::int32_t untouched = -777;

struct ReadOutcome {
    std::vector<std::int32_t> values;  // the variable after each completed read
    std::string failure;               // error code of the failure report, empty when none
    int status = -1;                   // exit status when the run ended
    std::vector<int> capacities;       // bytes asked for by each read
    bool after_output = false;         // the input unit's AFTER_OUTPUT at the end
    bool at_eof = false;
    std::string output;  // everything written to standard output
};

std::string error_code(const std::string& report) {
    const std::string lead = "run-time error ";
    const std::size_t at = report.find(lead);
    return at == std::string::npos ? std::string() : report.substr(at + lead.size(), 5);
}

// Starts fresh units on the connection, leaves the output unit as a prompt
// that ends at a backslash leaves it, and makes up to `statements` reads.
ReadOutcome run_reads(Connection connection, const std::vector<Delivery>& input, int statements,
                      bool input_is_file = false) {
    fake::reset();
    fake::script().input_is_device = connection != Connection::redirected;
    fake::script().input_is_file = input_is_file;
    fake::script().output_is_device = connection == Connection::console;
    for (const Delivery& delivery : input) fake::script().reads.push_back(delivery);
    console::open_console();
    console::reset_end_of_run_state();
    console::tracking = {};
    console::output_unit().AFTER_OUTPUT = true;
    console::output_unit().CONTINUED = true;

    ReadOutcome run;
    try {
        for (int i = 0; i < statements; ++i) {
            std::int32_t variable = untouched;
            console::read_free_integer(variable);
            run.values.push_back(variable);
        }
    } catch (const fake::ProcessEnded& ended) {
        run.status = ended.status;
        run.failure = error_code(fake::script().written(platform::standard_error));
    }
    run.capacities = fake::script().read_capacities;
    run.after_output = console::input_unit().AFTER_OUTPUT;
    run.at_eof = console::input_unit().AT_EOF;
    run.output = fake::script().written(platform::standard_output);
    return run;
}

// Lines as the console delivers them, one per read.
std::vector<Delivery> typed(const std::vector<std::string>& lines) {
    std::vector<Delivery> deliveries;
    for (const std::string& line : lines) deliveries.push_back({line});
    return deliveries;
}

void expect_failure(const ReadOutcome& run, const std::string& code) {
    EXPECT_EQ(run.failure, code);
    EXPECT_EQ(run.status, code.empty() ? -1 : 1);
}

// --- answers -------------------------------------------------------------------

struct Answer {
    const char* text;      // the line as typed, without its line end
    std::int32_t value;    // the variable afterwards (untouched for a null value)
    const char* failure;   // error code, "" when the read succeeds
};

const Answer answers[] = {
    {"42", 42, ""},
    {"  42  ", 42, ""},
    {"\t42", 42, ""},
    {"42,7", 42, ""},
    {"42 7", 42, ""},
    {"42/", 42, ""},
    {"42\t7", 42, ""},
    {",", untouched, ""},
    {"/", untouched, ""},
    {"  ,42", untouched, ""},
    {"+", 0, ""},
    {"-", 0, ""},
    {"+5", 5, ""},
    {"-5", -5, ""},
    {"0042", 42, ""},
    {"3*7", 7, ""},
    {"3* 7", untouched, ""},
    {"3*,7", untouched, ""},
    {"16#A*7", 7, ""},
    {"2147483647", 2147483647, ""},
    {"-2147483647", -2147483647, ""},
    {"000000000002147483647", 2147483647, ""},
    {"16#ff", 255, ""},
    {"#FF", 255, ""},
    {"0#10", 16, ""},
    {"016#ff", 255, ""},
    {"2#101", 5, ""},
    {"36#z", 35, ""},
    {"36#Z", 35, ""},
    {"10#2147483647", 2147483647, ""},
    {"16#FFFFFFFF", -1, ""},
    {"16#80000000", INT32_MIN, ""},
    {"-16#FF", -255, ""},
    {"-16#FFFFFFFF", 1, ""},
    {"-16#80000000", INT32_MIN, ""},
    {"#", 0, ""},
    {"16#", 0, ""},
    {"-#", 0, ""},
    {"1.5", 0, "F6101"},
    {"1e3", 0, "F6101"},
    {"12abc", 0, "F6101"},
    {"--5", 0, "F6101"},
    {"5-", 0, "F6101"},
    {"abc", 0, "F6101"},
    {"8#9", 0, "F6101"},
    {"16#G", 0, "F6101"},
    {"10#-5", 0, "F6101"},
    {"5'", 0, "F6101"},
    {"5)", 0, "F6101"},
    {"\x1a" "5", 0, "F6101"},
    {"2147483648", 0, "F6100"},
    {"-2147483648", 0, "F6100"},
    {"99999999999", 0, "F6100"},
    {"99999999999x", 0, "F6100"},
    {"16#100000000", 0, "F6100"},
    {"10#2147483648", 0, "F6100"},
    {"99999999999*7", 0, "F6100"},
    {"37#1", 0, "F6303"},
    {"1#1", 0, "F6303"},
    {"99999999999#1", 0, "F6303"},
    {"16#1#2", 0, "F6302"},
    {"#1#", 0, "F6302"},
    {"0*7", 0, "F6502"},
    {"*7", 0, "F6502"},
    {"-1*7", 0, "F6502"},
    {"2*3*4", 0, "F6503"},
    {"3**", 0, "F6503"},
    {"'5'", 0, "F6504"},
    {"(5)", 0, "F6504"},
    {"3*'5'", 0, "F6504"},
};

// Each answer is followed by the line "99": a read that succeeds takes its
// own line only, so the next read gets 99.
TEST(FreeReadAnswers, GiveTheirValueOrFailure) {
    for (Connection connection : {Connection::console, Connection::console_input_only, Connection::redirected}) {
        for (const Answer& answer : answers) {
            SCOPED_TRACE(std::string(name_of(connection)) + ": \"" + answer.text + "\"");
            const std::string line = std::string(answer.text) + "\r\n";
            const std::vector<Delivery> input =
                connection == Connection::redirected ? typed({line + "99\r\n"}) : typed({line, "99\r\n"});
            const ReadOutcome run = run_reads(connection, input, 2);
            expect_failure(run, answer.failure);
            if (*answer.failure == '\0') {
                EXPECT_EQ(run.values, (std::vector<std::int32_t>{answer.value, 99}));
                EXPECT_EQ(run.capacities.size(), connection == Connection::redirected ? 1u : 2u);
            } else {
                EXPECT_TRUE(run.values.empty());
            }
        }
    }
}

// --- lines taken and given up ----------------------------------------------------

struct LineCase {
    const char* name;
    Connection connection;
    std::vector<Delivery> input;
    int statements;
    std::vector<std::int32_t> values;  // after each completed read
    const char* failure;
    std::size_t reads;
};

const std::string blanks_130(130, ' ');
const std::string blanks_131(131, ' ');

const LineCase line_cases[] = {
    // The console: every read is one typed line.
    {"empty and blank lines are passed over", Connection::console,
     typed({"\r\n", " \t \r\n", "42\r\n"}), 1, {42}, "", 3},
    {"3* then Enter gives up the next line too", Connection::console,
     typed({"3*\r\n", "7\r\n", "8\r\n"}), 2, {untouched, 8}, "", 3},
    {"3* then Enter needs a further line", Connection::console,
     typed({"3*\r\n"}), 1, {}, "F6501", 2},
    {"3* then Enter, console input only", Connection::console_input_only,
     typed({"3*\r\n", "7\r\n", "8\r\n"}), 2, {untouched, 8}, "", 3},
    {"the rest of a line is given up", Connection::console,
     typed({"42 7\r\n", "8\r\n"}), 2, {42, 8}, "", 2},
    {"lines ending in LF alone", Connection::console,
     typed({"42\n", "43\n"}), 2, {42, 43}, "", 2},
    {"a line delivered without a line end", Connection::console,
     typed({"42", "43"}), 2, {42, 43}, "", 2},
    {"132 bytes ending in LF", Connection::console,
     typed({blanks_130 + "5\n"}), 1, {5}, "", 1},
    {"131 bytes without LF", Connection::console,
     typed({blanks_130 + "5"}), 1, {5}, "", 1},
    {"132 bytes without LF", Connection::console,
     typed({blanks_131 + "5"}), 1, {}, "F6407", 1},
    {"132 bytes without LF, console input only", Connection::console_input_only,
     typed({blanks_131 + "5"}), 1, {}, "F6407", 1},
    {"Ctrl-Z then Enter", Connection::console, typed({"\x1a\r\n"}), 1, {}, "F6501", 1},
    {"5, Ctrl-Z, Enter", Connection::console, typed({"5\x1a\r\n"}), 1, {}, "F6501", 1},
    {"Ctrl-Z on a later line", Connection::console, typed({"\r\n", "\x1a\r\n"}), 1, {}, "F6501", 2},
    {"end of input", Connection::console, {}, 1, {}, "F6501", 1},
    {"a failing read", Connection::console, {{"", true}}, 1, {}, "F6500", 1},
    {"a quoted text over two lines", Connection::console,
     typed({"'5\r\n", "x'\r\n", "7\r\n"}), 1, {}, "F6504", 2},
    {"a parenthesized pair over two lines", Connection::console,
     typed({"(1,\r\n", " 2)\r\n", "7\r\n"}), 1, {}, "F6504", 2},
    {"a read holding two lines gives up the second", Connection::console,
     typed({"42\r\n43\r\n", "44\r\n"}), 2, {42, 44}, "", 2},
    {"a read holding two lines, console input only", Connection::console_input_only,
     typed({"42\r\n43\r\n", "44\r\n"}), 2, {42, 44}, "", 2},

    // A file or pipe: a read may hold several lines, or part of one.
    {"several lines in one read", Connection::redirected,
     typed({"42\r\n43\r\n"}), 2, {42, 43}, "", 1},
    {"lines ending in LF alone", Connection::redirected,
     typed({"1\n2\n3\n"}), 3, {1, 2, 3}, "", 1},
    {"empty and blank lines are passed over", Connection::redirected,
     typed({"\r\n\n \t \r\n42\r\n"}), 1, {42}, "", 1},
    {"3* then line end skips the next line", Connection::redirected,
     typed({"3*\r\n7\r\n8\r\n"}), 2, {untouched, 8}, "", 1},
    {"3* on the last line needs a further line", Connection::redirected,
     typed({"3*\r\n"}), 1, {}, "F6501", 2},
    {"a long line is read across reads", Connection::redirected,
     typed({std::string(200, ' ') + "42\r\n"}), 1, {42}, "", 2},
    {"a value across two reads", Connection::redirected,
     typed({blanks_130 + "1234\r\n"}), 1, {1234}, "", 2},
    {"132 bytes without LF are no failure", Connection::redirected,
     typed({blanks_131 + "5\r\n"}), 1, {5}, "", 2},
    {"the rest of a long line is skipped across reads", Connection::redirected,
     typed({"7 " + std::string(300, 'x') + "\r\n8\r\n"}), 2, {7, 8}, "", 3},
    {"a read that ends without LF ends its line", Connection::redirected,
     typed({"4", "2\r\n"}), 2, {4, 2}, "", 2},
    {"a last line without a line end", Connection::redirected,
     typed({"1\r\n5"}), 2, {1, 5}, "", 1},
    {"end of the file after the last line", Connection::redirected,
     typed({"42\r\n"}), 2, {42}, "F6501", 2},
    {"a short file ending in Ctrl-Z, CR, LF", Connection::redirected,
     typed({"5\r\n\x1a\r\n"}), 1, {}, "F6501", 1},
    {"a quoted text over lines ending in LF alone", Connection::redirected,
     typed({"'5\nx'\n7\n"}), 1, {}, "F6504", 1},
    {"an empty file", Connection::redirected, {}, 1, {}, "F6501", 1},
};

TEST(FreeReadLines, AreTakenAndGivenUpLineByLine) {
    for (const LineCase& row : line_cases) {
        SCOPED_TRACE(std::string(name_of(row.connection)) + ": " + row.name);
        const ReadOutcome run = run_reads(row.connection, row.input, row.statements);
        EXPECT_EQ(run.values, row.values);
        expect_failure(run, row.failure);
        EXPECT_EQ(run.capacities.size(), row.reads);
    }
}

TEST(FreeReadLines, EveryReadAsksForOneRecord) {
    const ReadOutcome run = run_reads(Connection::redirected, typed({std::string(300, ' ') + "1\r\n"}), 1);
    EXPECT_EQ(run.values, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(run.capacities, (std::vector<int>{132, 132, 132}));
}

TEST(FreeReadLines, EndOfFileIsRecordedInTheUnit) {
    const ReadOutcome run = run_reads(Connection::redirected, typed({"42\r\n"}), 2);
    EXPECT_EQ(run.failure, "F6501");
    EXPECT_TRUE(run.at_eof);
    const ReadOutcome value = run_reads(Connection::redirected, typed({"42\r\n"}), 1);
    EXPECT_FALSE(value.at_eof);
}

// --- Ctrl-Z and NUL at the end of a read -------------------------------------------

// The 16-bit build holds back the Ctrl-Z and NUL bytes that end a read and
// begins the next read with them; to the 32-bit build they are characters.
struct EndBytesCase {
    const char* name;
    std::vector<Delivery> input;  // redirected input
    int statements;
    struct Expected {
        std::vector<std::int32_t> values;
        const char* failure;
        std::vector<int> capacities;
    };
    Expected dmorv32;
    Expected dmorv;
};

const std::string two_nuls("\0\0", 2);

const EndBytesCase end_bytes_cases[] = {
    {"Ctrl-Z alone, no line end", typed({"\x1a"}), 1,
     {{}, "F6101", {132}},
     {{}, "F6501", {132}}},
    {"Ctrl-Z as the last byte, after the last line", typed({"5\r\n\x1a"}), 2,
     {{5}, "F6101", {132}},
     {{5}, "F6501", {132, 131}}},
    {"Ctrl-Z right after the value", typed({"5\x1a"}), 1,
     {{}, "F6101", {132}},
     {{5}, "", {132}}},
    {"NUL bytes after the last line", typed({"7\r\n" + two_nuls}), 2,
     {{7}, "F6101", {132}},
     {{7}, "F6501", {132, 130}}},
    {"held back, then a line end arrives", typed({"7\r\n\x1a", "\r\n"}), 2,
     {{7}, "F6101", {132}},
     {{7}, "F6501", {132, 131}}},
    {"held back, then more of the line arrives", typed({"7\r\n\x1a", "8\r\n"}), 2,
     {{7}, "F6101", {132}},
     {{7}, "F6101", {132, 131}}},
    {"a read of nothing but Ctrl-Z", typed({"\x1a\x1a", "5\r\n"}), 1,
     {{}, "F6101", {132}},
     {{}, "F6501", {132}}},
    {"Ctrl-Z inside a line", typed({"\x1a\x1a" "5\r\n"}), 1,
     {{}, "F6101", {132}},
     {{}, "F6101", {132}}},
};

TEST(FreeReadEndBytes, FollowTheBuild) {
    for (const EndBytesCase& row : end_bytes_cases) {
        SCOPED_TRACE(row.name);
        const EndBytesCase::Expected& expected = checked_build ? row.dmorv : row.dmorv32;
        const ReadOutcome run = run_reads(Connection::redirected, row.input, row.statements);
        EXPECT_EQ(run.values, expected.values);
        expect_failure(run, expected.failure);
        EXPECT_EQ(run.capacities, expected.capacities);
    }
}

// From a regular file the held-back bytes go back into the file: its read
// position moves back in front of them, so that the next read, and any
// reader of the same file after the program, begins with them.
struct FileEndBytesCase {
    const char* name;
    std::string file;
    int statements;
    struct Expected {
        std::vector<std::int32_t> values;
        const char* failure;
        std::vector<int> moves;  // bytes moved back by each read
        std::string left;        // what remains in the file behind its position
    };
    Expected dmorv32;
    Expected dmorv;
};

const FileEndBytesCase file_end_bytes_cases[] = {
    {"two Ctrl-Z after the last line", "5\r\n\x1a\x1a", 2,
     {{5}, "F6101", {}, ""},
     {{5}, "F6501", {2, 2}, "\x1a\x1a"}},
    {"NUL bytes after the last line", "7\r\n" + two_nuls, 2,
     {{7}, "F6101", {}, ""},
     {{7}, "F6501", {2, 2}, two_nuls}},
    {"Ctrl-Z right after the value", "5\x1a", 1,
     {{}, "F6101", {}, ""},
     {{5}, "", {1}, "\x1a"}},
    {"Ctrl-Z inside a line", "\x1a\x1a" "5\r\n", 1,
     {{}, "F6101", {}, ""},
     {{}, "F6101", {}, ""}},
};

TEST(FreeReadEndBytes, FromAFileTheyAreLeftInTheFile) {
    for (const FileEndBytesCase& row : file_end_bytes_cases) {
        SCOPED_TRACE(row.name);
        const FileEndBytesCase::Expected& expected = checked_build ? row.dmorv : row.dmorv32;
        const ReadOutcome run = run_reads(Connection::redirected, {{row.file}}, row.statements, true);
        EXPECT_EQ(run.values, expected.values);
        expect_failure(run, expected.failure);
        EXPECT_EQ(fake::script().position_moves, expected.moves);
        std::string left;
        for (const Delivery& delivery : fake::script().reads) left += delivery.bytes;
        EXPECT_EQ(left, expected.left);
        // Nothing is kept aside: every read asks for a whole record.
        for (int capacity : run.capacities) EXPECT_EQ(capacity, 132);
    }
}

// --- AFTER_OUTPUT: the line end after a failure report -----------------------------

// The end of the run ends the prompt's line with CR LF only while the last
// finished record is the prompt: a line finished by the read clears that.
struct AfterOutputCase {
    const char* name;
    Connection connection;
    std::vector<Delivery> input;
    const char* failure;
    bool after_output;  // the input unit's flag afterwards
    const char* output;  // standard output, the end of the run included
};

const AfterOutputCase after_output_cases[] = {
    {"a value ended by its line end", Connection::console, typed({"42\r\n"}), "", false, ""},
    {"a value ended by a blank", Connection::console, typed({"42 7\r\n"}), "", false, ""},
    {"a null value", Connection::console, typed({",\r\n"}), "", false, ""},
    {"a bad value ended by its line end", Connection::console, typed({"abc\r\n"}), "F6101", false, ""},
    {"a bad value ended by a blank", Connection::console, typed({"abc 5\r\n"}), "F6101", true, "\r\n"},
    {"a bad value ended by a comma", Connection::console, typed({"abc,\r\n"}), "F6101", true, "\r\n"},
    {"a bad repeat count", Connection::console, typed({"0*7\r\n"}), "F6502", true, "\r\n"},
    {"a quoted text on its line", Connection::console, typed({"'5'\r\n"}), "F6504", true, "\r\n"},
    {"a quoted text over two lines", Connection::console, typed({"'5\r\n", "'\r\n"}), "F6504", false, ""},
    {"end of input before any line", Connection::console, {}, "F6501", true, "\r\n"},
    {"end of input after an empty line", Connection::console, typed({"\r\n"}), "F6501", false, ""},
    {"Ctrl-Z then Enter", Connection::console, typed({"\x1a\r\n"}), "F6501", true, "\r\n"},
    // Two units: the output unit keeps the prompt's flag whatever the read does.
    {"two units, a bad value ended by its line end", Connection::redirected, typed({"abc\r\n"}), "F6101",
     false, "\r\n"},
};

TEST(FreeReadAfterOutput, DecidesTheLineEndAfterAReport) {
    for (const AfterOutputCase& row : after_output_cases) {
        SCOPED_TRACE(std::string(name_of(row.connection)) + ": " + row.name);
        const ReadOutcome run = run_reads(row.connection, row.input, 1);
        expect_failure(run, row.failure);
        EXPECT_EQ(run.after_output, row.after_output);
        EXPECT_EQ(run.output, row.output);
    }
}

TEST(FreeReadReport, NamesTheReadAndTheCause) {
    const ReadOutcome run = run_reads(Connection::console, typed({"abc\r\n"}), 1);
    const std::string report = fake::script().written(platform::standard_error);
    EXPECT_NE(report.find("run-time error F6101: READ(CON)\r\n- invalid INTEGER\r\n"), std::string::npos)
        << report;
    EXPECT_EQ(run.status, 1);
}

}  // namespace
