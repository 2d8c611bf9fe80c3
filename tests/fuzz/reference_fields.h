// Reference texts of the program's fields, worked out from the editing
// rules with the C library's exact decimal expansion of a double as the
// source of digits: what an integer field Iw.m and the real field F12.2
// show in their widths.
#pragma once

#include <cstdint>
#include <string>

namespace reference {

// An integer field Iw.m as it stands in its width.
std::string integer_field(std::int32_t value, int width, int minimum_digits);

// A real field Fw.d as it stands in its width, rounded from
// `significand_digits` significant digits of the value.
std::string real_field(double value, int width, int decimals, int significand_digits);

}  // namespace reference
