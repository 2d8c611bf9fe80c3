// Free-form output of character items, and free-form input of one integer.
#pragma once

#include <cstdint>

namespace console {

void begin_free_write();
void put_free_item(const char* text);
void end_free_write();

// Reads one integer into `variable`; a null value leaves it as it was.
// Every failure ends the run through its failure report.
void read_free_integer(std::int32_t& variable);

}  // namespace console
