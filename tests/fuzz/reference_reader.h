// A reference model of free-form integer input, written from the reading
// rules alone: the reads of at most 132 bytes and what each delivers, the
// lines the scan takes and gives up, and a conversion of the value's whole
// text by plain 64-bit arithmetic. The fuzz target runs the program's reader
// on the same deliveries and compares every outcome with this model.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace reference {

// What one read of standard input gets from the system, in order: a failed
// read, or bytes, of which a read takes at most as many as it asks for (the
// rest stays for the next read, as in a pipe). Past the last, end of file.
struct Chunk {
    std::string bytes;
    bool fails = false;
};

struct Setting {
    bool checked_build;   // reads hold back trailing Ctrl-Z and NUL bytes
    bool input_device;    // standard input is a character device
    bool shared_unit;     // standard output is one too: one unit for both
    // Standard input is a regular file: held-back bytes go back into it,
    // in front of what the next read gets, instead of waiting in memory.
    bool regular_file;
};

struct Statement {
    bool is_null;        // the variable kept its value
    std::int32_t value;  // the value stored otherwise
};

struct Outcome {
    std::vector<Statement> statements;  // the statements that completed
    std::string failure;                // error code that ended the run, "" for none
    std::vector<int> capacities;        // bytes asked for by each read
    // After the last statement, when none failed: the line held and the
    // next byte of it to scan (no line held: limit -1).
    int pos = 0;
    int limit = -1;
};

// Runs `statements` input statements, each after a prompt that leaves the
// output line open, on the deliveries.
Outcome read_statements(const Setting& setting, std::deque<Chunk> chunks, int statements);

// The conversion of one value's complete text: the error code of the first
// fault in it, or "" and the value.
struct Conversion {
    std::string failure;
    std::int32_t value = 0;
};
Conversion convert(const std::string& text);

}  // namespace reference
