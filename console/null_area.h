// The start of the program's data area, which the program never addresses.
// The checked build verifies at every exit that it still holds its pattern:
// a store through a null address would have changed it.
#pragma once

namespace console {

constexpr int null_area_size = 16;
constexpr unsigned char null_area_pattern = 0x55;

extern unsigned char null_area[null_area_size];

// True when every byte of the area still holds the pattern.
bool null_area_intact();

}  // namespace console
