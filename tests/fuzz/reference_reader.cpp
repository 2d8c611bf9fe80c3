#include "tests/fuzz/reference_reader.h"

#include <algorithm>

namespace reference {

namespace {

constexpr int buffer_size = 132;
constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char ctrl_z = '\x1a';

// Ends the model's run with an error code.
struct Failed {
    std::string code;
};

// The standard input of the model and what the reader holds of it.
class Input {
public:
    Input(const Setting& setting, std::deque<Chunk> chunks, std::vector<int>& capacities)
        : setting_(setting), chunks_(std::move(chunks)), capacities_(capacities) {}

    bool holds_line() const { return held_; }
    int pos() const { return pos_; }
    int limit() const { return held_ ? static_cast<int>(line_.size()) - 1 : -1; }
    void drop_line() { held_ = false; }

    // The next byte of the line, reading when none is left.
    char peek() {
        if (!held_ || pos_ >= static_cast<int>(line_.size())) read_line();
        return line_[static_cast<std::size_t>(pos_)];
    }
    void take() { ++pos_; }

    // Gives up the rest of the line the scan is on.
    void finish_line() {
        if (setting_.input_device) {
            if (!held_) read_line();
            held_ = false;
            return;
        }
        for (;;) {
            const char byte = peek();
            take();
            if (byte == LF) return;
        }
    }

private:
    // The system's read: a failure, or up to `capacity` bytes of the next
    // chunk; nothing at all once the chunks are used up.
    std::string system_read(int capacity) {
        capacities_.push_back(capacity);
        if (chunks_.empty()) return {};
        Chunk& next = chunks_.front();
        if (next.fails) {
            chunks_.pop_front();
            throw Failed{"F6500"};
        }
        const std::size_t count = std::min(next.bytes.size(), static_cast<std::size_t>(capacity));
        std::string got = next.bytes.substr(0, count);
        next.bytes.erase(0, count);
        if (next.bytes.empty()) chunks_.pop_front();
        return got;
    }

    // What one read of the reader delivers. The checked build keeps the
    // trailing Ctrl-Z and NUL bytes of each read for the front of the next:
    // in a file, by moving its position back in front of them.
    std::string delivered() {
        if (!setting_.checked_build) return system_read(buffer_size);
        std::string got = carried_ + system_read(buffer_size - static_cast<int>(carried_.size()));
        std::size_t keep = got.size();
        while (keep > 0 && (got[keep - 1] == ctrl_z || got[keep - 1] == '\0')) --keep;
        if (setting_.regular_file && keep < got.size()) {
            give_back(got.substr(keep));
            carried_.clear();
        } else {
            carried_ = got.substr(keep);
        }
        got.resize(keep);
        return got;
    }

    void give_back(const std::string& bytes) {
        if (chunks_.empty() || chunks_.front().fails) {
            chunks_.push_front({bytes, false});
        } else {
            chunks_.front().bytes.insert(0, bytes);
        }
    }

    void read_line() {
        std::string bytes = delivered();
        const std::size_t n = bytes.size();
        if (n == 0) throw Failed{"F6501"};
        const bool ends_with_lf = bytes.back() == LF;
        if (n == buffer_size && !ends_with_lf && setting_.input_device) throw Failed{"F6407"};
        if (n >= 3 && bytes[n - 3] == ctrl_z) throw Failed{"F6501"};
        if (n < buffer_size && !ends_with_lf) bytes += LF;
        line_ = bytes;
        pos_ = 0;
        held_ = true;
    }

    Setting setting_;
    std::deque<Chunk> chunks_;
    std::vector<int>& capacities_;
    std::string carried_;
    std::string line_;
    int pos_ = 0;
    bool held_ = false;
};

bool is_blank(char byte) { return byte == ' ' || byte == '\t'; }
bool is_separator(char byte) { return byte == ',' || byte == '/'; }
bool is_line_end(char byte) { return byte == CR || byte == LF; }

// A value's text as the scan collects it: the value, or null.
struct Scanned {
    bool is_null;
    bool ended_at_line_end;
    std::string text;
};

// A quoted text or a parenthesized pair: read to its end, then refused.
[[noreturn]] void refuse_enclosed(Input& input, char closing) {
    for (;;) {
        const char byte = input.peek();
        if (is_line_end(byte)) {
            input.finish_line();
            continue;
        }
        input.take();
        if (byte == closing) throw Failed{"F6504"};
    }
}

Scanned scan(Input& input) {
    enum { before, after_star, in_value } state = before;
    bool had_repeat = false;
    std::string text;
    const auto repeat_count = [&] {
        if (had_repeat) throw Failed{"F6503"};
        const Conversion count = convert(text);
        if (!count.failure.empty()) throw Failed{count.failure};
        if (count.value < 1) throw Failed{"F6502"};
        had_repeat = true;
        state = after_star;
        text.clear();
    };
    for (;;) {
        const char byte = input.peek();
        if (is_line_end(byte)) {
            input.finish_line();
            if (state == before) continue;
            if (state == after_star) return {true, false, ""};
            return {false, true, text};
        }
        input.take();
        if (state == in_value) {
            if (is_blank(byte) || is_separator(byte)) return {false, false, text};
            if (byte == '*') {
                repeat_count();
            } else {
                text += byte;
            }
            continue;
        }
        if (is_separator(byte) || (state == after_star && is_blank(byte))) return {true, false, ""};
        if (is_blank(byte)) continue;
        if (byte == '\'') refuse_enclosed(input, '\'');
        if (byte == '(') refuse_enclosed(input, ')');
        if (byte == '*') {
            repeat_count();
            continue;
        }
        state = in_value;
        text += byte;
    }
}

// The value of a digit character in radix 36, or -1.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

// The decimal number a string of decimal digits spells, or a value beyond
// every limit when it has more than ten digits after its leading zeros.
std::uint64_t decimal_number(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    if (digits.size() - first > 10) return UINT64_MAX;
    return std::stoull(digits.substr(first));
}

}  // namespace

Conversion convert(const std::string& text) {
    std::string rest = text;
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.erase(0, 1);
    }
    const std::size_t end_of_digits = rest.find_first_not_of("0123456789");
    const std::uint64_t leading = decimal_number(rest.substr(0, end_of_digits));
    std::uint64_t magnitude = leading;
    if (end_of_digits == std::string::npos) {
        if (leading > 2147483647u) return {"F6100"};
    } else if (rest[end_of_digits] != '#') {
        return {leading > 2147483647u ? "F6100" : "F6101"};
    } else {
        std::uint64_t radix = leading == 0 ? 16 : leading;
        if (radix == 1 || radix > 36) return {"F6303"};
        const std::uint64_t limit = radix == 10 ? 2147483647u : 4294967295u;
        magnitude = 0;
        for (std::size_t i = end_of_digits + 1; i < rest.size(); ++i) {
            if (rest[i] == '#') return {"F6302"};
            const int digit = digit_value(rest[i]);
            if (digit < 0 || static_cast<std::uint64_t>(digit) >= radix) return {"F6101"};
            magnitude = magnitude * radix + static_cast<std::uint64_t>(digit);
            if (magnitude > limit) return {"F6100"};
        }
    }
    const std::uint32_t bits = static_cast<std::uint32_t>(negative ? (1ull << 32) - magnitude : magnitude);
    return {"", static_cast<std::int32_t>(bits)};
}

Outcome read_statements(const Setting& setting, std::deque<Chunk> chunks, int statements) {
    Outcome outcome;
    Input input(setting, std::move(chunks), outcome.capacities);
    try {
        for (int i = 0; i < statements; ++i) {
            // The prompt in front ends at a backslash: with one shared unit
            // its record leaves no input line behind.
            if (setting.shared_unit) input.drop_line();
            const Scanned scanned = scan(input);
            Statement statement{true, 0};
            if (!scanned.is_null) {
                const Conversion conversion = convert(scanned.text);
                if (!conversion.failure.empty()) throw Failed{conversion.failure};
                statement = {false, conversion.value};
            }
            if (!scanned.ended_at_line_end) input.finish_line();
            outcome.statements.push_back(statement);
        }
        outcome.pos = input.holds_line() ? input.pos() : 0;
        outcome.limit = input.limit();
    } catch (const Failed& failed) {
        outcome.failure = failed.code;
    }
    return outcome;
}

}  // namespace reference
