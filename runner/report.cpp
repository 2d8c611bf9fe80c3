/*
 * Rebuilds a structured Report from the text a program printed, handed over in pieces of arbitrary
 * length. add_output joins the pieces into lines and gives each to read_line, which compares it
 * with the fixed texts and fills in the report. The order of lines carries meaning: a pass header
 * opens a pass, and the separator, time and rate lines after it belong to that pass. Error text is
 * only gathered until finish, which closes the last line and looks for a run-time error. Lines
 * that are neither known nor blank are kept in unknown_lines.
 */
#include "runner/report.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace runner {

namespace {

// The fixed texts of the report's records, without their line-control
// character, and the widths of their fields.
constexpr std::string_view inner_prompt_text = "Number of inner loops (suggest more than 3):  ";
constexpr std::string_view outer_prompt_text = "Number of outer loops (suggest more than 1):  ";
constexpr std::string_view pass_text = "Pass #";
constexpr std::string_view outer_text = " outer loop(s),";
constexpr std::string_view inner_text = " inner loop(s)";
constexpr std::string_view elapsed_text = "Elapsed time =";
constexpr std::string_view seconds_text = " seconds";
constexpr std::string_view rate_text = "Morvanders   =";
constexpr std::string_view rate_unit_text = " double-precision kilomorvs/second";
constexpr std::string_view time_error_text = "Time error   =";
constexpr std::string_view rate_error_text = "Morv error   =";
constexpr std::string_view rate_error_unit_text = " kmorvs/sec";
constexpr std::string_view percent_text = "%    error   =";
constexpr std::string_view percent_unit_text = " % morv error";
constexpr std::string_view warning_text = "TIME is less than 10 seconds -- suggest larger inner loop";
constexpr std::size_t separator_length = 60;
// labelled_real cuts exactly this many characters between label and unit; a number printed in
// another width makes the line an unknown one.
constexpr std::size_t real_width = 12;

std::string trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(begin, end - begin));
}

// A record made of a label, one real field and a unit, as
// "Elapsed time =        2.75 seconds"; false when the line is not one.
bool labelled_real(std::string_view line, std::string_view label, std::string_view unit,
                   std::optional<double>& value) {
    // The exact length comes first because it keeps the substr calls in bounds. "Elapsed time =
    // 2.75 seconds" has 14 + 12 + 8 = 34 characters.
    if (line.size() != label.size() + real_width + unit.size()) return false;
    if (line.substr(0, label.size()) != label || line.substr(label.size() + real_width) != unit) return false;
    // The line counts as recognised even when the field is no number, such as a row of asterisks;
    // value is then empty and the caller stores that.
    value = real_field(std::string(line.substr(label.size(), real_width)));
    return true;
}

// "Pass # 01:          5 outer loop(s),        10 inner loop(s)": I3.2,
// I10 and I10 at fixed columns.
bool pass_header(std::string_view line, Pass& pass) {
    // The columns follow from the field widths: the number at 6, the outer count at 11, its text
    // at 21, the inner count at 36 and its text at 46, for a line of 60 characters.
    constexpr std::size_t number_at = pass_text.size(), outer_at = number_at + 3 + 2,
                          outer_text_at = outer_at + 10, inner_at = outer_text_at + outer_text.size(),
                          inner_text_at = inner_at + 10;
    if (line.size() != inner_text_at + inner_text.size()) return false;
    if (line.substr(0, number_at) != pass_text || line.substr(number_at + 3, 2) != ": " ||
        line.substr(outer_text_at, outer_text.size()) != outer_text ||
        line.substr(inner_text_at) != inner_text) {
        return false;
    }
    // A field that does not parse leaves its member empty, but the header still opens a pass, so
    // the time and rate lines after it find their place.
    pass.number = integer_field(std::string(line.substr(number_at, 3)));
    pass.outer = integer_field(std::string(line.substr(outer_at, 10)));
    pass.inner = integer_field(std::string(line.substr(inner_at, 10)));
    return true;
}

}  // namespace

std::optional<double> real_field(const std::string& text) {
    const std::string value = trimmed(text);
    if (value.empty()) return std::nullopt;
    for (char c : value) {
        // Keeps out forms that strtod would take, such as "inf", "nan", hexadecimal and exponents.
        if (!(c == '-' || c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
    }
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.2.3" or "1-2" leaves end short of
    // the text, and a lone "." converts nothing.
    if (end != value.c_str() + value.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<long long> integer_field(const std::string& text) {
    const std::string value = trimmed(text);
    if (value.empty()) return std::nullopt;
    std::size_t at = value[0] == '-' ? 1 : 0;
    // A minus sign with no digit after it is not a number.
    if (at == value.size()) return std::nullopt;
    for (std::size_t i = at; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return std::nullopt;
    }
    // At most 12 characters, sign included, so strtoll cannot overflow.
    if (value.size() > 12) return std::nullopt;
    return std::strtoll(value.c_str(), nullptr, 10);
}

// A piece may end anywhere, so line_ and line_started_ carry an unfinished line over to the next
// call. A line gets the time of the piece with its first byte: "Pas" at 1.0 and the rest at 1.2 is
// read with 1.0.
void ReportReader::add_output(const std::string& bytes, double seconds) {
    for (char c : bytes) {
        if (line_started_ < 0) line_started_ = seconds;
        if (c == '\n') {
            // The carriage return is dropped only at the line's end, as it may have come in an
            // earlier piece than its newline.
            if (!line_.empty() && line_.back() == '\r') line_.pop_back();
            read_line(line_, line_started_);
            line_.clear();
            line_started_ = -1;
        } else {
            line_ += c;
        }
    }
}

void ReportReader::add_error(const std::string& bytes) { error_ += bytes; }

// To be called after the last piece. A program that was stopped may leave a line without a
// newline, which is read here like the others.
Report ReportReader::finish() {
    if (!line_.empty()) {
        if (line_.back() == '\r') line_.pop_back();
        read_line(line_, line_started_);
        line_.clear();
    }
    // Error lines that are not part of the failure are added behind the unknown lines of the
    // output.
    report_.failure = read_failure(error_, report_.unknown_lines);
    error_.clear();
    return report_;
}

void ReportReader::read_line(const std::string& text, double seconds) {
    std::string_view line = text;
    if (line.empty()) return;
    Pass header;
    std::optional<double> value;
    // Compared by its beginning only, because more text can follow on the line; the other records
    // have to match in full.
    if (line.substr(0, inner_prompt_text.size()) == inner_prompt_text) {
        // Redirected, the outer-count prompt continues the same line, its
        // line-control blank written as text.
        report_.inner_prompt = true;
        const std::size_t outer = line.find(outer_prompt_text);
        if (outer != std::string_view::npos) report_.outer_prompt = true;
    } else if (line.substr(0, outer_prompt_text.size()) == outer_prompt_text) {
        report_.outer_prompt = true;
    } else if (pass_header(line, header)) {
        report_.passes.push_back(header);
    } else if (line.size() == separator_length && line.find_first_not_of('=') == std::string_view::npos) {
        // The row in front of a pass, or the one in front of the summary.
        if (!report_.passes.empty() && report_.passes.back().started_at < 0 && !report_.passes.back().has_result) {
            // Reached only while the newest pass has neither start nor result. Once it has a
            // result, the next row belongs to what follows and changes nothing.
            report_.passes.back().started_at = seconds;
        }
    } else if (labelled_real(line, elapsed_text, seconds_text, value)) {
        // A time needs an open pass; a second one for the same pass is kept as unknown instead of
        // replacing the first.
        if (report_.passes.empty() || report_.passes.back().has_result) {
            report_.unknown_lines.push_back(text);
            return;
        }
        Pass& pass = report_.passes.back();
        pass.has_result = true;
        pass.seconds = value;
        pass.ended_at = seconds;
    } else if (labelled_real(line, rate_text, rate_unit_text, value)) {
        // The rate is accepted only after the time line, which is what sets has_result.
        if (report_.passes.empty() || !report_.passes.back().has_result) {
            report_.unknown_lines.push_back(text);
            return;
        }
        report_.passes.back().rate = value;
    } else if (labelled_real(line, time_error_text, seconds_text, value)) {
        // This line alone marks the summary as present; the rate and percent errors are stored
        // without touching the flag.
        report_.has_summary = true;
        report_.time_error = value;
    } else if (labelled_real(line, rate_error_text, rate_error_unit_text, value)) {
        report_.rate_error = value;
    } else if (labelled_real(line, percent_text, percent_unit_text, value)) {
        report_.percent_error = value;
    } else if (line == warning_text) {
        report_.warning = true;
    } else if (trimmed(line).empty()) {
        return;
    } else {
        report_.unknown_lines.push_back(text);
    }
}

// Splits the text into its non-blank lines, then takes the first one with the marker as the
// failure. The others go to `unknown`, later marker lines included.
std::optional<Failure> read_failure(const std::string& text, std::vector<std::string>& unknown) {
    constexpr std::string_view marker = "run-time error ";
    std::vector<std::string> lines;
    std::string line;
    // The added newline ends the last line, so it needs no step of its own after the loop.
    for (char c : text + "\n") {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!trimmed(line).empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    std::optional<Failure> failure;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t at = lines[i].find(marker);
        if (failure || at == std::string::npos) {
            unknown.push_back(lines[i]);
            continue;
        }
        Failure found;
        std::string position = lines[i].substr(0, at);
        // In "x.for(12) : run-time error F6501: READ" the text before the marker is "x.for(12) :
        // "; without its last three characters it is the position. The code is then "F6501" and
        // the context "READ".
        if (position.size() >= 3 && position.substr(position.size() - 3) == " : ") {
            position.resize(position.size() - 3);
        }
        found.position = trimmed(position);
        std::string rest = lines[i].substr(at + marker.size());
        // substr takes what there is when fewer than five characters follow the marker, and the
        // context is then empty.
        found.code = rest.substr(0, 5);
        rest = rest.size() > 5 ? rest.substr(5) : "";
        if (rest.size() >= 2 && rest.substr(0, 2) == ": ") rest = rest.substr(2);
        found.context = trimmed(rest);
        if (i + 1 < lines.size() && lines[i + 1].substr(0, 2) == "- ") {
            found.message = lines[i + 1].substr(2);
            // The message line is used up here, so the loop does not list it as unknown as well.
            ++i;
        }
        failure = found;
    }
    return failure;
}

}  // namespace runner
