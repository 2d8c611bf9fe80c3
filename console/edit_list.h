// Edit lists: the constant description of one formatted output statement,
// and the one engine that interprets them.
#pragma once

#include <cstdint>

namespace console {

enum class EditKind {
    literal,        // text placed as it stands
    slash,          // ends the current record
    backslash,      // as the last element processed: the line stays open
    integer_field,  // Iw.m
    real_field,     // Fw.d
    end,            // end of the edit list
};

struct EditElement {
    EditKind kind;
    const char* text;  // literal only
    int width;         // w of a field
    int digits;        // m of Iw.m, d of Fw.d
};

constexpr EditElement literal(const char* text) { return {EditKind::literal, text, 0, 0}; }
constexpr EditElement slash() { return {EditKind::slash, nullptr, 0, 0}; }
constexpr EditElement backslash() { return {EditKind::backslash, nullptr, 0, 0}; }
constexpr EditElement integer_field(int width, int minimum_digits = 1) {
    return {EditKind::integer_field, nullptr, width, minimum_digits};
}
constexpr EditElement real_field(int width, int decimals) {
    return {EditKind::real_field, nullptr, width, decimals};
}
constexpr EditElement end() { return {EditKind::end, nullptr, 0, 0}; }

// One value of a formatted statement: a 32-bit integer for an integer field,
// a double for a real field.
struct FieldValue {
    bool is_real;
    std::int32_t integer;
    double real;
};
constexpr FieldValue integer_value(std::int32_t value) { return {false, value, 0.0}; }
constexpr FieldValue real_value(double value) { return {true, 0, value}; }

// One formatted output statement on the output unit: the edit list's
// elements in order, one value for each field.
void write_formatted(const EditElement* list, const FieldValue* values, int value_count);

}  // namespace console
