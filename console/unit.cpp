// The console units and the record primitives built on them.
#include "console/unit.h"

#include "console/failure.h"
#include "platform/platform.h"

namespace console {

namespace {

// The one shared unit, or the input unit, lives in the first slot; the
// output unit of a two-unit connection in the second.
ConsoleUnit units[2];
bool shared = false;
bool input_device = false;

// State of the output statement in progress.
struct OutputStatement {
    int pending_blanks;  // blanks owed in front of the next characters
    int placed;          // characters placed into the current record
};
OutputStatement statement_state;

HeldBackBytes held_back = {{}, 0};

void reset_unit(ConsoleUnit& unit, int handle) {
    unit = ConsoleUnit{};
    unit.handle = handle;
    unit.limit = -1;
}

// The bytes in front of a record's text, chosen by its line-control
// character and by whether an output record ended before it.
struct LineControl {
    unsigned char bytes[6];
    int count;
};

LineControl line_control(unsigned char control, bool after_output) {
    switch (control) {
    case '0':
        if (after_output) return {{CR, LF, CR, LF}, 4};
        return {{CR, LF}, 2};
    case '+':
        return {{CR}, 1};
    case '1':
        return {{CR, LF, 12, 8, 32, CR}, 6};
    default:
        if (after_output) return {{CR, LF}, 2};
        return {{}, 0};
    }
}

// Ends the line on the screen that the last record left open.
void write_line_end() {
    constexpr unsigned char line_end[] = {CR, LF};
    write_console_bytes(platform::standard_output, line_end, 2);
}

// Writes what the buffer holds: a continued line as plain text, otherwise
// the line control of its first character followed by the rest. The
// characters leave the buffer with this write whether it succeeds or not: a
// write that fails ends the run, and nothing is written a second time.
void write_buffer(ConsoleUnit& unit) {
    unit.DIRTY = false;
    if (unit.CONTINUED) {
        write_console_bytes(unit.handle, unit.buffer, unit.pos);
    } else {
        const LineControl control = line_control(unit.buffer[0], unit.AFTER_OUTPUT);
        write_console_bytes(unit.handle, control.bytes, control.count);
        if (unit.pos > 1) write_console_bytes(unit.handle, unit.buffer + 1, unit.pos - 1);
    }
}

void place_byte(ConsoleUnit& unit, unsigned char byte) {
    if (unit.pos == record_size) {
        // A record longer than the buffer: this part goes out now and the
        // rest continues the same line.
        write_buffer(unit);
        unit.CONTINUED = true;
        unit.pos = 0;
    }
    unit.buffer[unit.pos++] = byte;
    unit.DIRTY = true;
    ++statement_state.placed;
}

}  // namespace

void open_console() {
    input_device = platform::is_character_device(platform::standard_input);
    shared = input_device && platform::is_character_device(platform::standard_output);
    reset_unit(units[0], platform::standard_input);
    reset_unit(units[1], platform::standard_output);
    statement_state = {};
    held_back = {{}, 0};
}

ConsoleUnit& output_unit() { return shared ? units[0] : units[1]; }
ConsoleUnit& input_unit() { return units[0]; }
bool input_is_character_device() { return input_device; }
HeldBackBytes& held_back_input() { return held_back; }

void write_console_bytes(int handle, const unsigned char* bytes, int count) {
    if (count <= 0) return;
    switch (platform::write_bytes(handle, bytes, count)) {
    case platform::WriteOutcome::no_space:
        report_failure(Failure::no_space_left);
    case platform::WriteOutcome::access_denied:
        report_failure(Failure::write_refused);
    case platform::WriteOutcome::complete:
    case platform::WriteOutcome::shortfall:
        return;
    }
}

void begin_output_statement() {
    ConsoleUnit& unit = output_unit();
    unit.handle = platform::standard_output;
    unit.pos = 0;
    unit.limit = record_size - 1;
    statement_state = {};
}

void add_pending_blanks(int count) { statement_state.pending_blanks += count; }

void place_text(const char* text, int length) {
    ConsoleUnit& unit = output_unit();
    for (int i = 0; i < length; ++i) {
        for (; statement_state.pending_blanks > 0; --statement_state.pending_blanks) place_byte(unit, ' ');
        place_byte(unit, static_cast<unsigned char>(text[i]));
    }
}

void end_record() {
    ConsoleUnit& unit = output_unit();
    if (statement_state.placed == 0) place_byte(unit, ' ');
    write_buffer(unit);
    unit.AFTER_OUTPUT = true;
    unit.CONTINUED = false;
    unit.pos = 0;
    statement_state = {};
}

void begin_input_statement() {
    ConsoleUnit& unit = input_unit();
    unit.handle = platform::standard_input;
    if (!unit.AFTER_OUTPUT) return;
    if (!unit.CONTINUED) {
        write_line_end();
    }
    unit.CONTINUED = false;
    unit.pos = 0;
    unit.limit = -1;
}

void close_console_unit() {
    ConsoleUnit& unit = output_unit();
    unit.handle = platform::standard_output;
    if (unit.DIRTY) {
        write_buffer(unit);
        unit.pos = 0;
    }
    if (unit.AFTER_OUTPUT) {
        write_line_end();
    }
}

void discard_shared_record() {
    if (!shared) return;
    units[0].pos = 0;
    units[0].limit = -1;
    units[0].DIRTY = false;
}

}  // namespace console
