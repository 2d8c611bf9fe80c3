// The edit-list engine: one formatted output statement.
#include <cstring>

#include "console/edit_list.h"
#include "console/fields.h"
#include "console/unit.h"

namespace console {

namespace {

// Places a field's text right-justified in its width, or the width in
// asterisks when the text does not fit.
void place_field(const char* text, int length, int width) {
    if (length > width) {
        for (int i = 0; i < width; ++i) place_text("*", 1);
        return;
    }
    add_pending_blanks(width - length);
    place_text(text, length);
}

void place_value(const EditElement& field, const FieldValue& value) {
    char text[field_text_capacity];
    const int length = field.kind == EditKind::integer_field
                           ? edit_integer(value.integer, field.digits, text)
                           : edit_real(value.real, field.width, field.digits, text);
    place_field(text, length, field.width);
}

}  // namespace

void write_formatted_unchecked(const EditElement* list, std::span<const FieldValue> values) {
    begin_output_statement();
    std::size_t next_value = 0;
    EditKind last_processed = EditKind::end;
    for (const EditElement* element = list; element->kind != EditKind::end; ++element) {
        if (is_field(element->kind)) {
            // Once every value is placed, the statement stops at its next field.
            if (next_value == values.size()) break;
            place_value(*element, values[next_value++]);
        } else if (element->kind == EditKind::literal) {
            place_text(element->text, static_cast<int>(std::strlen(element->text)));
        } else if (element->kind == EditKind::slash) {
            end_record();
        }
        last_processed = element->kind;
    }
    end_record();
    if (last_processed == EditKind::backslash) output_unit().CONTINUED = true;
}

}  // namespace console
