// The console unit: the record state of one console connection, and the
// primitives that every output and input statement is built from.
#pragma once

#include <cstdint>

namespace console {

constexpr int record_size = 132;

// The bytes that end a line, on the screen and in the input.
constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;

struct ConsoleUnit {
    int handle;                           // 1 during output, 0 during input
    unsigned char buffer[record_size];    // record being built or line being scanned
    int pos;                              // next byte to fill or to scan
    int limit;                            // last usable byte; -1: no input held
    bool DIRTY;                           // buffer holds characters not yet written
    bool CONTINUED;                       // next flush continues the line on the screen
    bool AFTER_OUTPUT;                    // last finished record was an output record
    bool AT_EOF;                          // end of file met while reading
};

// Decides the connection (one shared unit when standard input and output are
// both character devices, otherwise an input unit and an output unit) and
// gives every unit its starting state. Called once at start-up.
void open_console();

ConsoleUnit& output_unit();
ConsoleUnit& input_unit();
bool input_is_character_device();

// Bytes that one read of the input held back for the next read; a fresh
// connection holds none.
struct HeldBackBytes {
    unsigned char bytes[record_size];
    int count;
};
HeldBackBytes& held_back_input();

// --- output records -------------------------------------------------------

// Starts an output statement on the output unit: its handle becomes 1 and a
// new record begins with no characters and no pending blanks.
void begin_output_statement();

// Blanks owed in front of the next characters of the current record.
void add_pending_blanks(int count);

// Places characters into the current record, writing out a full buffer as a
// continued part of the same line.
void place_text(const char* text, int length);

// Ends the current record (the flush): line control, then the text.
void end_record();

// Writes bytes to a standard handle, turning a refused write into the
// matching failure report. The only way the console layer writes.
void write_console_bytes(int handle, const unsigned char* bytes, int count);

// --- input lines ----------------------------------------------------------

// Starts an input statement on the input unit: ends an open output line
// when it is not continued, and empties the buffer after output.
void begin_input_statement();

// Closes the console output at the end of the run.
void close_console_unit();

// Empties the shared unit's record buffer before a failure report.
void discard_shared_record();

}  // namespace console
