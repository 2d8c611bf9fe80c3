// Edit lists: the constant description of one formatted output statement,
// and the one engine that interprets them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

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

constexpr bool is_field(EditKind kind) { return kind == EditKind::integer_field || kind == EditKind::real_field; }

constexpr std::size_t field_count(const EditElement* list) {
    std::size_t fields = 0;
    for (const EditElement* element = list; element->kind != EditKind::end; ++element) {
        if (is_field(element->kind)) ++fields;
    }
    return fields;
}

// One formatted output statement on the output unit: the edit list's
// elements in order, the values to its fields in order. Once every value is
// placed, the statement stops at its next field.
void write_formatted_unchecked(const EditElement* list, std::span<const FieldValue> values);

// Named in a compile-time error: the record is given fewer or more values
// than its edit list has fields.
void edit_list_needs_one_value_for_each_field();

// An edit list fixed at compile time, checked there to have `Values` fields.
template <std::size_t Values>
struct CheckedEditList {
    const EditElement* elements;

    template <std::size_t Size>
    consteval CheckedEditList(const EditElement (&list)[Size]) : elements(list) {
        if (list[Size - 1].kind != EditKind::end || field_count(list) != Values)
            edit_list_needs_one_value_for_each_field();
    }
};

// The program's formatted output statements: a constant edit list and one
// value for each of its fields, the count checked at compile time.
template <std::size_t Values>
void write_formatted(std::type_identity_t<CheckedEditList<Values>> list, const FieldValue (&values)[Values]) {
    write_formatted_unchecked(list.elements, values);
}
inline void write_formatted(CheckedEditList<0> list) { write_formatted_unchecked(list.elements, {}); }

}  // namespace console
