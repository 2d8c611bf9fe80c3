// Fuzz target: the field editor of the build it is linked with. The first
// four bytes are a 32-bit integer for the fields I3.2 and I10, the next
// eight the bit pattern of a double for F12.2 (zeros where the input is
// shorter). One formatted record holds the three fields; each must have its
// width, show asterisks exactly when its text does not fit, and equal the
// reference text of the editing rules; a real field that fits reads back to
// within half a unit of its last decimal of the value.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bmarks/switch.h"
#include "console/edit_list.h"
#include "console/unit.h"
#include "tests/fake_platform.h"
#include "tests/fuzz/reference_fields.h"

namespace {

using namespace console;

// A record of a blank line control and the three fields, nothing between.
constexpr EditElement record[] = {literal(" "), integer_field(3, 2), integer_field(10), real_field(12, 2), end()};

constexpr int significand_digits = checked_build ? 16 : 17;

[[noreturn]] void mismatch(const char* field, const std::string& shown, const std::string& expected,
                           const std::string& value) {
    std::fprintf(stderr, "%s of %s shows \"%s\", the editing rules give \"%s\"\n", field, value.c_str(),
                 shown.c_str(), expected.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[12] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    std::int32_t integer;
    std::uint64_t bits;
    std::memcpy(&integer, bytes, sizeof integer);
    std::memcpy(&bits, bytes + 4, sizeof bits);
    const double real = std::bit_cast<double>(bits);

    fake::reset();
    open_console();
    const FieldValue values[] = {integer_value(integer), integer_value(integer), real_value(real)};
    write_formatted(record, values);
    const std::string shown = fake::script().written(platform::standard_output);

    char described[64];
    std::snprintf(described, sizeof described, "%d", static_cast<int>(integer));
    const std::string expected_i3 = reference::integer_field(integer, 3, 2);
    const std::string expected_i10 = reference::integer_field(integer, 10, 1);
    if (shown.substr(0, 3) != expected_i3) mismatch("I3.2", shown.substr(0, 3), expected_i3, described);
    if (shown.substr(3, 10) != expected_i10) mismatch("I10", shown.substr(3, 10), expected_i10, described);

    std::snprintf(described, sizeof described, "%a (bits %016llx)", real, static_cast<unsigned long long>(bits));
    const std::string expected_f = reference::real_field(real, 12, 2, significand_digits);
    const std::string field = shown.size() == 25 ? shown.substr(13) : shown;
    if (shown.size() != 25 || field != expected_f) mismatch("F12.2", field, expected_f, described);

    // The shown value is the value to two decimals, give or take what the
    // rounding to significant digits may add.
    if (std::isfinite(real) && field[0] != '*') {
        const double read_back = std::strtod(field.c_str(), nullptr);
        const double allowed = 0.005 + std::fabs(real) * 1e-15;
        if (!(std::fabs(read_back - real) <= allowed)) mismatch("F12.2 read back", field, "the value", described);
    }
    return 0;
}
