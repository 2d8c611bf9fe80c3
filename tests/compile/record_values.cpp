// A formatted statement compiles only with one value for each field of its
// edit list. Built once with RECORD_VALUES set to each case: 0 must compile,
// every other case must be refused by the compiler.
#include "console/edit_list.h"

namespace {

using namespace console;

constexpr EditElement two_fields[] = {literal(" a"), integer_field(3), literal(" b"), real_field(8, 2), end()};
constexpr EditElement no_field[] = {literal(" text"), end()};

}  // namespace

void statement() {
#if RECORD_VALUES == 0
    write_formatted(two_fields, {integer_value(1), real_value(2.0)});
    write_formatted(no_field);
#elif RECORD_VALUES == 1
    write_formatted(two_fields, {integer_value(1)});
#elif RECORD_VALUES == 2
    write_formatted(two_fields, {integer_value(1), real_value(2.0), real_value(3.0)});
#elif RECORD_VALUES == 3
    write_formatted(two_fields);
#elif RECORD_VALUES == 4
    write_formatted(no_field, {integer_value(1)});
#endif
}
