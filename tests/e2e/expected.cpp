#include "tests/e2e/expected.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <type_traits>

#include "tests/e2e/extended64.h"

namespace e2e {

const Build& dmorv32() {
    static const Build build{"dmorv32", DMORV32_PROGRAM, false, WorkingPrecision::double_precision};
    return build;
}

const Build& dmorv() {
    static const Build build{"dmorv", DMORV_PROGRAM, true, WorkingPrecision::extended_precision};
    return build;
}

const std::string inner_prompt = "Number of inner loops (suggest more than 3):  ";
const std::string outer_prompt = "Number of outer loops (suggest more than 1):  ";

std::string integer_field(std::int32_t value, int width, int min_digits) {
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    std::string digits;
    for (; magnitude > 0; magnitude /= 10) digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    if (static_cast<int>(digits.size()) < min_digits) digits.insert(0, min_digits - digits.size(), '0');
    if (value < 0) digits.insert(0, "-");
    if (static_cast<int>(digits.size()) > width) return std::string(width, '*');
    return std::string(width - digits.size(), ' ') + digits;
}

namespace {

// Keeps the first `keep` digits, rounding half up on the first digit
// dropped; a carry out of the first digit lengthens the string and adds one
// to the exponent.
void round_half_up(std::string& digits, std::size_t keep, int& exponent) {
    if (digits.size() <= keep) return;
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (!up) return;
    std::size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
        digits.insert(digits.begin(), '1');
        ++exponent;
    } else {
        ++digits[i - 1];
    }
}

}  // namespace

std::string real_field(const Build& build, double value) {
    constexpr int width = 12;
    constexpr int decimals = 2;
    bool negative = std::signbit(value);
    std::string digits = "0";  // D of 0.D x 10^e
    int exponent = 0;
    if (value == 0) {
        negative = false;
    } else {
        // The exact decimal expansion, then its significant digits.
        char text[128];
        std::snprintf(text, sizeof text, "%.80e", std::fabs(value));
        digits = std::string(1, text[0]) + std::string(text + 2, std::strchr(text, 'e'));
        exponent = std::atoi(std::strchr(text, 'e') + 1) + 1;
        round_half_up(digits, build.checked ? 16 : 17, exponent);
        digits.erase(digits.find_last_not_of('0') + 1);
    }
    const int shown = exponent + decimals;
    if (exponent < -decimals) {
        digits.clear();
        exponent = -decimals;
        negative = false;
    } else if (static_cast<int>(digits.size()) > std::min(shown, 16)) {
        const int keep = std::min(shown, 16);
        if (keep == 0) {
            if (digits[0] >= '5') {
                digits = "1";
                ++exponent;
            } else {
                digits.clear();
            }
        } else {
            round_half_up(digits, static_cast<std::size_t>(keep), exponent);
        }
    }
    if (digits.find_first_not_of('0') == std::string::npos) negative = false;

    std::string text = negative ? "-" : "";
    std::size_t used = 0;
    for (int i = 0; i < exponent; ++i, ++used) text += used < digits.size() ? digits[used] : '0';
    text += '.';
    std::string after(exponent < 0 ? static_cast<std::size_t>(-exponent) : 0, '0');
    if (used < digits.size()) after += digits.substr(used);
    after.resize(decimals, '0');
    text += after;
    if (static_cast<int>(text.size()) > width) return std::string(width, '*');
    return std::string(width - text.size(), ' ') + text;
}

namespace {

std::int32_t wrapped_product(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// A statement's result as the program stores it: rounded to a double. Held
// in an x87 register instead, a double would carry its 64-bit significand on
// into the next statement's arithmetic.
template <class Real>
double stored(Real value) {
    volatile double variable = static_cast<double>(value);
    return variable;
}

// The clock's value, seconds since midnight, for reading number `k`,
// combined from its four fields in each build's order. Real is the type
// whose operations are those of the build's working precision; each
// statement's result is rounded to double when stored.
template <class Real>
double clock_reading(const Build& build, const Clock& clock, int k) {
    constexpr long day = 24L * 3600 * 100;
    const long start = ((clock.hour * 60L + clock.minute) * 60 + clock.second) * 100 + clock.hundredth;
    const long now = (start + static_cast<long>(k) * clock.step_hundredths) % day;
    const Real hundredth = static_cast<Real>(now % 100);
    const Real second = static_cast<Real>(now / 100 % 60);
    const Real minute = static_cast<Real>(now / 6000 % 60);
    const Real hour = static_cast<Real>(now / 360000);
    const Real r100 = 100.0, r60 = 60.0, r3600 = 3600.0;
    if (build.checked) return stored((((hour * r3600) + (minute * r60)) + (hundredth / r100)) + second);
    return stored((((hundredth / r100) + (minute * r60)) + (hour * r3600)) + second);
}

template <class Real>
Figures figures_at(const Build& build, const Clock& clock, std::int32_t inner, std::int32_t outer) {
    Figures result{};
    for (int pass = 0; pass < 2; ++pass) {
        result.inner[pass] = pass == 0 ? inner : wrapped_product(inner, 2);
        const double begin = clock_reading<Real>(build, clock, 2 * pass);
        const double end = clock_reading<Real>(build, clock, 2 * pass + 1);
        Real elapsed = static_cast<Real>(end) - static_cast<Real>(begin);
        // A pass across midnight counts the whole day that the clock dropped.
        if (end < begin) elapsed = elapsed + static_cast<Real>(86400.0);
        result.elapsed[pass] = stored(elapsed);
        const Real product = static_cast<Real>(wrapped_product(outer, result.inner[pass]));
        result.rate[pass] = stored((product * static_cast<Real>(100.0)) / static_cast<Real>(result.elapsed[pass]));
    }
    result.time_error =
        stored(static_cast<Real>(result.elapsed[1]) - static_cast<Real>(2.0) * static_cast<Real>(result.elapsed[0]));
    const Real rate_error = static_cast<Real>(result.rate[0]) - static_cast<Real>(result.rate[1]);
    result.rate_error = stored(rate_error);
    // The checked build reads the stored rate error back; the unchecked one
    // takes it as the previous statement left it.
    const Real percent_base = build.checked ? static_cast<Real>(result.rate_error) : rate_error;
    result.percent_error = stored((percent_base * static_cast<Real>(100.0)) / static_cast<Real>(result.rate[1]));
    return result;
}

// The oracle of the 64-bit working precision: the x87's long double where
// the harness has it, its own 64-bit arithmetic where long double is
// something else.
#if defined(__SIZEOF_INT128__)
using Extended = std::conditional_t<std::numeric_limits<long double>::digits == 64, long double, Extended64>;
#else
static_assert(std::numeric_limits<long double>::digits == 64,
              "the expected figures of a 64-bit working precision need the x87's long double or 128-bit integers");
using Extended = long double;
#endif

}  // namespace

Figures figures(const Build& build, const Clock& clock, std::int32_t inner, std::int32_t outer) {
    if (build.precision == WorkingPrecision::extended_precision)
        return figures_at<Extended>(build, clock, inner, outer);
    return figures_at<double>(build, clock, inner, outer);
}

namespace {

const std::string crlf = "\r\n";
const std::string separator_row(60, '=');

std::string pass_header_line(int pass, std::int32_t outer, std::int32_t inner) {
    return "Pass #" + integer_field(pass, 3, 2) + ": " + integer_field(outer, 10, 1) + " outer loop(s)," +
           integer_field(inner, 10, 1) + " inner loop(s)";
}

std::string pass_result(const Build& build, double elapsed, double rate) {
    return crlf + "Elapsed time =" + real_field(build, elapsed) + " seconds" + crlf + "Morvanders   =" +
           real_field(build, rate) + " double-precision kilomorvs/second";
}

}  // namespace

std::string terminal_echo(const std::string& typed) {
    std::string shown = typed;
    shown.erase(std::remove(shown.begin(), shown.end(), end_of_input_key), shown.end());
    return shown;
}

std::string console_text(const Build& build, const Dialogue& dialogue, Reached reached, const Clock& clock,
                         std::int32_t inner, std::int32_t outer) {
    if (reached == Reached::nothing) return "";
    // The first record's line control is one CR LF although it is "0".
    std::string text = crlf + inner_prompt;
    if (dialogue.shared_unit) text += terminal_echo(dialogue.inner_typed);
    if (reached == Reached::inner_answer) return text;
    // At a terminal the echo has ended the prompt's line; redirected, the
    // prompt line stays open and the next record continues it, its
    // line-control blank written as text.
    text += dialogue.shared_unit ? outer_prompt + terminal_echo(dialogue.outer_typed) : " " + outer_prompt;
    if (reached == Reached::outer_answer) return text;

    const Figures run = figures(build, clock, inner, outer);
    for (int pass = 0; pass < 2; ++pass) {
        // The header's first empty record: after an answer at a terminal it
        // writes nothing, after the open prompt line a blank, after a
        // result its CR LF.
        if (pass == 1) {
            text += crlf;
        } else if (!dialogue.shared_unit) {
            text += " ";
        }
        text += crlf + crlf + pass_header_line(pass + 1, outer, run.inner[pass]) + crlf + separator_row;
        if (reached == (pass == 0 ? Reached::pass_1_rate : Reached::pass_2_rate)) return text;
        text += pass_result(build, run.elapsed[pass], run.rate[pass]);
    }
    if (reached == Reached::percentage) return text;
    text += crlf + crlf + crlf + separator_row;
    text += crlf + "Time error   =" + real_field(build, run.time_error) + " seconds";
    text += crlf + "Morv error   =" + real_field(build, run.rate_error) + " kmorvs/sec";
    text += crlf + "%    error   =" + real_field(build, run.percent_error) + " % morv error";
    if (run.elapsed[1] < 10.0) text += crlf + "TIME is less than 10 seconds -- suggest larger inner loop";
    return text;
}

namespace {

struct Failure {
    const char* context;
    const char* message;
};

Failure failure_of(const Build& build, const std::string& code) {
    static const std::map<std::string, Failure> failures = {
        {"F6101", {"READ(CON)", "invalid INTEGER"}},
        {"F6100", {"READ(CON)", "INTEGER overflow on input"}},
        {"F6302", {"READ(CON)", "multiple radix specifiers"}},
        {"F6303", {"READ(CON)", "illegal radix specifier"}},
        {"F6502", {"READ(CON)", "positive integer expected in repeat field"}},
        {"F6503", {"READ(CON)", "multiple repeat field"}},
        {"F6504", {"READ(CON)", "invalid number in input"}},
        {"F6501", {"READ(CON)", "end of file encountered"}},
        {"F6500", {"READ(CON)", "file not open for reading or file locked"}},
        {"F6407", {"READ(CON)", "terminal buffer overflow"}},
        {"F6422", {"WRITE(CON)", "no space left on device"}},
        {"F6421", {"WRITE(CON)", "file read-only or locked against writing"}},
        {"M6101", {"MATH", "floating-point error: invalid"}},
        {"M6103", {"MATH", "floating-point error: divide by zero"}},
        {"M6104", {"MATH", "floating-point error: overflow"}},
        {"F6099", {"$DEBUG", "INTEGER overflow"}},
        {"F6096", {"$DEBUG", "array subscript expression out of range"}},
    };
    const auto found = failures.find(code);
    if (found == failures.end()) throw std::invalid_argument("no failure " + code);
    Failure failure = found->second;
    if (code == "M6103" && build.checked) failure.message = "floating-point error: divide by 0";
    return failure;
}

}  // namespace

std::string failure_report(const Build& build, const std::string& code, int statement) {
    const Failure failure = failure_of(build, code);
    const std::string position =
        build.checked && statement != 0 ? "DMORV.CPP(" + std::to_string(statement) + ") : " : "";
    return crlf + position + "run-time error " + code + ": " + failure.context + crlf + "- " + failure.message +
           crlf;
}

int failure_status(const Build& build, const std::string& code) {
    failure_of(build, code);
    // The checked build ends a floating-point fault M61nn with 128 + nn.
    if (build.checked && code.rfind("M61", 0) == 0) return 128 + std::stoi(code.substr(3));
    return 1;
}

}  // namespace e2e
