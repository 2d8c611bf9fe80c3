// Field editing: the text of one integer field Iw.m or real field Fw.d,
// before it is placed right-justified into its width.
#pragma once

#include <cstdint>

namespace console {

// Room for the longest text a field can produce (a double's integer part has
// at most 309 digits) with up to 100 decimals.
constexpr int field_text_capacity = 420;

// Writes the text of `value` with at least `minimum_digits` digits into
// `out` and returns its length. No "+" is ever written; 0 with m = 1 is "0".
int edit_integer(std::int32_t value, int minimum_digits, char* out);

// Writes the text of `value` with `decimals` digits after the point into
// `out` and returns its length. Infinities and NaNs give their own texts,
// already filled out to `width`. The value is taken by reference and read
// by its bits first: copied as a double through an x87 register, a
// signalling NaN would turn quiet and raise an invalid operation.
int edit_real(const double& value, int width, int decimals, char* out);

}  // namespace console
