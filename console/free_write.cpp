// Free-form output of character items.
#include <cstring>

#include "console/free_io.h"
#include "console/unit.h"

namespace console {

namespace {

// Item characters that one free-form record holds after its leading blank.
constexpr int record_line_space = 79;
int line_space = 0;

void begin_free_record() {
    add_pending_blanks(1);  // the record's line-control character
    line_space = record_line_space;
}

}  // namespace

void begin_free_write() {
    begin_output_statement();
    begin_free_record();
}

void put_free_item(const char* text) {
    int length = static_cast<int>(std::strlen(text));
    while (length >= line_space) {
        place_text(text, line_space);
        text += line_space;
        length -= line_space;
        end_record();
        begin_free_record();
    }
    place_text(text, length);
    line_space -= length;
}

void end_free_write() { end_record(); }

}  // namespace console
