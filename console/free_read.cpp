// Free-form input of one integer: the reads that fill the record buffer,
// the scan of the input lines, and the conversion of the value's text.
#include <algorithm>
#include <array>
#include <cstdint>

#include "console/build_rules.h"
#include "console/failure.h"
#include "console/free_io.h"
#include "console/unit.h"
#include "platform/platform.h"

namespace console {

namespace {

constexpr unsigned char ctrl_z = 26;  // the console's end-of-input character
constexpr unsigned char nul = 0;

// --- reads -------------------------------------------------------------------

// Where the build's rules say so, reads hold back the Ctrl-Z and NUL bytes
// at the end of what the system returned, and the next read begins with
// them. From a file the read position moves back in front of them, so that
// whoever reads the same file next finds them there too; input from a pipe
// or a console cannot be read a second time, so they wait with the console
// unit.

bool is_held_back(unsigned char byte) { return byte == ctrl_z || byte == nul; }

// One read of at most a record's worth of bytes from standard input into
// `buffer`. Returns the number of bytes delivered, 0 at end of file, -1 when
// the read fails.
int deliver_bytes(unsigned char* buffer) {
    if (!build_rules.holds_back_end_bytes) return platform::read_bytes(platform::standard_input, buffer, record_size);
    HeldBackBytes& held_back = held_back_input();
    const int carried = held_back.count;
    std::copy(held_back.bytes, held_back.bytes + carried, buffer);
    const int fresh = platform::read_bytes(platform::standard_input, buffer + carried, record_size - carried);
    if (fresh < 0) return -1;
    const int returned = carried + fresh;
    int delivered = returned;
    while (delivered > 0 && is_held_back(buffer[delivered - 1])) --delivered;
    const int held = returned - delivered;
    // Only bytes of this read can be given back to a file.
    if (held > 0 && held <= fresh && platform::move_read_position_back(platform::standard_input, held)) {
        held_back.count = 0;
        return delivered;
    }
    std::copy(buffer + delivered, buffer + returned, held_back.bytes);
    held_back.count = held;
    return delivered;
}

[[noreturn]] void end_of_file(ConsoleUnit& unit) {
    unit.AT_EOF = true;
    report_failure(Failure::end_of_file);
}

// Fills the record buffer with the next line, or with the next part of a
// long line from a file or pipe. Every line in the buffer ends with LF.
void read_record(ConsoleUnit& unit) {
    const int delivered = deliver_bytes(unit.buffer);
    if (delivered < 0) report_failure(Failure::read_failed);
    if (delivered == 0) end_of_file(unit);
    const bool ends_with_lf = unit.buffer[delivered - 1] == LF;
    // The console delivers whole lines; a full buffer without a line end
    // holds a line too long to be taken.
    if (delivered == record_size && !ends_with_lf && input_is_character_device())
        report_failure(Failure::terminal_overflow);
    // A line whose last character before its line end is Ctrl-Z.
    if (delivered >= 3 && unit.buffer[delivered - 3] == ctrl_z) end_of_file(unit);
    int last = delivered - 1;
    if (delivered < record_size && !ends_with_lf) unit.buffer[++last] = LF;
    unit.pos = 0;
    unit.limit = last;
}

// The byte at the scan position, reading first when the buffer has none left.
unsigned char current_byte(ConsoleUnit& unit) {
    if (unit.pos > unit.limit) read_record(unit);
    return unit.buffer[unit.pos];
}

bool is_line_end(unsigned char byte) { return byte == CR || byte == LF; }

// Gives up the rest of the current line; the scan position is on its line
// end or anywhere in front of it. The console delivers one line per read, so
// the rest of the buffer is the rest of the line; when the buffer holds no
// line, the line to give up is the one still to be typed. From a file or
// pipe the line runs up to its LF, which may lie beyond this buffer.
void finish_line(ConsoleUnit& unit) {
    if (input_is_character_device()) {
        if (unit.limit < 0) read_record(unit);
        unit.pos = 0;
        unit.limit = -1;
    } else {
        unsigned char byte;
        do {
            byte = current_byte(unit);
            ++unit.pos;
        } while (byte != LF);
    }
    unit.AFTER_OUTPUT = false;
}

// --- conversion ----------------------------------------------------------------

// Digit values of "0" to "9" and of the letters in either case (10 to 35);
// every other byte is no digit of any radix.
constexpr unsigned char no_digit = 255;
constexpr std::array<unsigned char, 256> digit_values = [] {
    std::array<unsigned char, 256> table{};
    table.fill(no_digit);
    for (int digit = 0; digit < 10; ++digit) table['0' + digit] = static_cast<unsigned char>(digit);
    for (int letter = 0; letter < 26; ++letter) {
        table['A' + letter] = static_cast<unsigned char>(10 + letter);
        table['a' + letter] = static_cast<unsigned char>(10 + letter);
    }
    return table;
}();

constexpr std::uint32_t decimal_limit = 2147483647u;  // also for radix 10
constexpr std::uint32_t radix_form_limit = 0xFFFFFFFFu;
constexpr std::uint32_t default_radix = 16;  // "#" with no radix or radix 0
constexpr std::uint32_t largest_radix = 36;

// Appends one digit to a magnitude; false when the result would exceed
// `limit`, which leaves the magnitude as it was.
bool append_digit(std::uint32_t& magnitude, std::uint32_t radix, std::uint32_t digit, std::uint32_t limit) {
    if (magnitude > (limit - digit) / radix) return false;
    magnitude = magnitude * radix + digit;
    return true;
}

// A value's text, converted character by character while the scan collects
// it, so that a value may run across reads. The first fault in the text
// decides the failure; it is reported only once the value has ended, as if
// the whole text were converted then.
struct IntegerText {
    enum class Part { sign, leading_digits, radix_digits };
    Part part = Part::sign;
    bool negative = false;
    // The decimal digits in front of any "#": the value itself, or the
    // radix once a "#" follows. Their excess over 2147483647 counts only
    // when it is known which they are.
    std::uint32_t leading = 0;
    bool leading_too_large = false;
    std::uint32_t radix = 0;   // set at the "#"
    std::uint32_t digits = 0;  // the digits after the "#"
    bool failed = false;
    Failure failure = Failure::invalid_integer;
};

void fail(IntegerText& text, Failure failure) {
    text.failed = true;
    text.failure = failure;
}

void begin_radix_digits(IntegerText& text) {
    const std::uint32_t radix = text.leading == 0 ? default_radix : text.leading;
    if (text.leading_too_large || radix == 1 || radix > largest_radix) {
        fail(text, Failure::illegal_radix);
        return;
    }
    text.radix = radix;
    text.part = IntegerText::Part::radix_digits;
}

void add_character(IntegerText& text, unsigned char byte) {
    if (text.failed) return;
    const unsigned digit = digit_values[byte];
    switch (text.part) {
    case IntegerText::Part::sign:
        text.part = IntegerText::Part::leading_digits;
        if (byte == '+' || byte == '-') {
            text.negative = byte == '-';
            return;
        }
        [[fallthrough]];
    case IntegerText::Part::leading_digits:
        if (digit < 10) {
            if (!text.leading_too_large && !append_digit(text.leading, 10, digit, decimal_limit))
                text.leading_too_large = true;
        } else if (byte == '#') {
            begin_radix_digits(text);
        } else {
            // The digits so far were the value: too many of them is the fault
            // found first.
            fail(text, text.leading_too_large ? Failure::integer_input_overflow : Failure::invalid_integer);
        }
        return;
    case IntegerText::Part::radix_digits:
        if (byte == '#') {
            fail(text, Failure::multiple_radix);
        } else if (digit >= text.radix) {
            fail(text, Failure::invalid_integer);
        } else {
            const std::uint32_t limit = text.radix == 10 ? decimal_limit : radix_form_limit;
            if (!append_digit(text.digits, text.radix, digit, limit)) fail(text, Failure::integer_input_overflow);
        }
        return;
    }
}

struct Converted {
    bool failed;
    Failure failure;
    std::int32_t value;
};

// The value of a complete text. Nothing after the sign (a lone sign, "#",
// "16#") is 0; the sign applies last, to the 32 bits of the magnitude.
Converted converted_value(const IntegerText& text) {
    if (text.failed) return {true, text.failure, 0};
    std::uint32_t magnitude = text.digits;
    if (text.part != IntegerText::Part::radix_digits) {
        if (text.leading_too_large) return {true, Failure::integer_input_overflow, 0};
        magnitude = text.leading;
    }
    const std::uint32_t bits = text.negative ? 0u - magnitude : magnitude;
    return {false, Failure::invalid_integer, static_cast<std::int32_t>(bits)};
}

// --- the scan ------------------------------------------------------------------

enum class ScanState {
    before_value,        // blanks, tabs and empty lines are passed over
    after_repeat_count,  // just behind the "*" of a repeat count
    in_value,            // collecting the value's characters
};

struct ValueScan {
    ScanState state = ScanState::before_value;
    bool repeat_given = false;
    IntegerText text;
};

// What the scan found for the variable.
struct ScannedValue {
    bool is_null;
    // The line end ended the value and finished its line. A null value that
    // a line end gave right behind a repeat count has its line finished, but
    // not by the value: the line after it is given up as well.
    bool ended_at_line_end;
    IntegerText text;
};

ScannedValue null_value(bool ended_at_line_end) { return {true, ended_at_line_end, IntegerText{}}; }

// The characters in front of "*" are a repeat count; the value starts afresh
// behind it. One value is read, so the count itself is not used.
void take_repeat_count(ValueScan& scan) {
    if (scan.repeat_given) report_failure(Failure::multiple_repeat);
    const Converted count = converted_value(scan.text);
    if (count.failed) report_failure(count.failure);
    if (count.value < 1) report_failure(Failure::repeat_not_positive);
    scan = {ScanState::after_repeat_count, true, IntegerText{}};
}

// A quoted text or a parenthesized pair runs to its closing character, over
// further lines if needed. Neither can be an integer.
[[noreturn]] void refuse_enclosed(ConsoleUnit& unit, unsigned char closing) {
    for (;;) {
        const unsigned char byte = current_byte(unit);
        if (is_line_end(byte)) {
            finish_line(unit);
            continue;
        }
        ++unit.pos;
        if (byte == closing) report_failure(Failure::invalid_number);
    }
}

// The value's first character, or what stands in front of it: a quote or a
// parenthesis opens a text or a complex value, which no integer answer can
// be; a star ends a repeat count, and the value proper follows it.
void take_first_character(ConsoleUnit& unit, ValueScan& scan, unsigned char byte) {
    if (byte == '\'') refuse_enclosed(unit, '\'');
    if (byte == '(') refuse_enclosed(unit, ')');
    if (byte == '*') {
        take_repeat_count(scan);
        return;
    }
    scan.state = ScanState::in_value;
    add_character(scan.text, byte);
}

ScannedValue scan_value(ConsoleUnit& unit) {
    ValueScan scan;
    for (;;) {
        const unsigned char byte = current_byte(unit);
        if (is_line_end(byte)) {
            finish_line(unit);
            switch (scan.state) {
            case ScanState::before_value: continue;  // the answer comes on a later line
            case ScanState::after_repeat_count: return null_value(false);
            case ScanState::in_value: return {false, true, scan.text};
            }
        }
        ++unit.pos;
        const bool is_blank = byte == ' ' || byte == '\t';
        const bool is_separator = byte == ',' || byte == '/';
        switch (scan.state) {
        case ScanState::before_value:
            if (is_blank) continue;
            if (is_separator) return null_value(false);
            take_first_character(unit, scan, byte);
            continue;
        case ScanState::after_repeat_count:
            if (is_blank || is_separator) return null_value(false);
            take_first_character(unit, scan, byte);
            continue;
        case ScanState::in_value:
            if (is_blank || is_separator) return {false, false, scan.text};
            if (byte == '*') {
                take_repeat_count(scan);
            } else {
                add_character(scan.text, byte);
            }
            continue;
        }
    }
}

}  // namespace

void read_free_integer(std::int32_t& variable) {
    begin_input_statement();
    ConsoleUnit& unit = input_unit();
    const ScannedValue scanned = scan_value(unit);
    if (!scanned.is_null) {
        const Converted converted = converted_value(scanned.text);
        if (converted.failed) report_failure(converted.failure);
        variable = converted.value;
    }
    // Everything after the first value on its line is ignored.
    if (!scanned.ended_at_line_end) finish_line(unit);
}

}  // namespace console
