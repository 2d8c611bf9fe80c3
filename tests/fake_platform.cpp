/*
 * Backs the platform calls with one global script, so that code under test runs without real
 * handles or a real clock. A test fills the script, runs the code, then looks at what the calls
 * recorded in it. Reads use up the queued deliveries and remember their last bytes, which a move
 * back returns to the queue. The script outlives a test, so each one needs a reset() first.
 */
#include "tests/fake_platform.h"

#include <algorithm>
#include <cstring>

namespace fake {

namespace {
Script current;
std::string last_read;  // what the last read delivered, for a move back
}

Script& script() { return current; }
// Clears the remembered read too; otherwise a move back could bring in bytes from an earlier test.
void reset() {
    current = Script{};
    last_read.clear();
}

std::string Script::written(int handle) const {
    std::string all;
    const auto found = writes.find(handle);
    if (found == writes.end()) return all;
    for (const std::string& piece : found->second) all += piece;
    return all;
}

platform::TimeOfDay time_of_day(int hour, int minute, int second, int hundredth) {
    return {static_cast<std::int16_t>(hour), static_cast<std::int16_t>(minute),
            static_cast<std::int16_t>(second), static_cast<std::int16_t>(hundredth)};
}

}  // namespace fake

namespace platform {

void start_process() {}

bool is_character_device(int handle) {
    if (handle == standard_input) return fake::current.input_is_device;
    if (handle == standard_output) return fake::current.output_is_device;
    return false;
}

int read_bytes(int, unsigned char* buffer, int capacity) {
    fake::current.read_capacities.push_back(capacity);
    fake::current.read_buffers.push_back(buffer);
    // Cleared before the early returns, so that after an end of file or a failed read there is
    // nothing to move back.
    fake::last_read.clear();
    if (fake::current.reads.empty()) return 0;
    fake::Delivery& next = fake::current.reads.front();
    if (next.fails) {
        fake::current.reads.pop_front();
        return -1;
    }
    // A delivery longer than the capacity is served in pieces: 10 bytes at a capacity of 4 come as
    // 4, 4 and 2.
    const int count = std::min<int>(capacity, static_cast<int>(next.bytes.size()));
    std::memcpy(buffer, next.bytes.data(), static_cast<size_t>(count));
    fake::last_read.assign(next.bytes, 0, static_cast<size_t>(count));
    next.bytes.erase(0, static_cast<size_t>(count));
    if (next.bytes.empty()) fake::current.reads.pop_front();
    return count;
}

bool move_read_position_back(int handle, int count) {
    if (handle != standard_input || !fake::current.input_is_file) return false;
    // Only bytes of the last read can go back. After a read of "abc", a move of 2 returns "bc" and
    // leaves "a" for a further move of 1.
    if (count > static_cast<int>(fake::last_read.size())) return false;
    fake::current.position_moves.push_back(count);
    const std::string again = fake::last_read.substr(fake::last_read.size() - static_cast<size_t>(count));
    fake::last_read.resize(fake::last_read.size() - static_cast<size_t>(count));
    // A failing delivery never hands out its bytes, so the returned ones need a delivery of their
    // own ahead of it.
    if (fake::current.reads.empty() || fake::current.reads.front().fails) {
        fake::current.reads.push_front({again});
    } else {
        fake::current.reads.front().bytes.insert(0, again);
    }
    return true;
}

WriteOutcome write_bytes(int handle, const unsigned char* bytes, int count) {
    auto& list = fake::current.writes[handle];
    const auto forced = fake::current.write_outcomes.find(handle);
    // The list's size before this write is the write's 0-based number: with 2 as the first, two
    // writes complete and the third is forced.
    if (forced != fake::current.write_outcomes.end() &&
        static_cast<int>(list.size()) >= forced->second.first) {
        list.emplace_back();  // counts the attempt, writes nothing
        return forced->second.second;
    }
    const auto single = fake::current.single_write_outcomes.find(handle);
    if (single != fake::current.single_write_outcomes.end() &&
        static_cast<int>(list.size()) == single->second.first) {
        // The empty entry moves the numbering on; without it every later write would match the
        // same number again.
        list.emplace_back();
        return single->second.second;
    }
    list.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    return WriteOutcome::complete;
}

TimeOfDay local_time_of_day() {
    ++fake::current.clock_readings;
    if (fake::current.clock.empty()) return {};
    const TimeOfDay reading = fake::current.clock.front();
    fake::current.clock.pop_front();
    return reading;
}

bool trap_floating_faults(FloatingFaultHandler) { return fake::current.traps; }

// Recorded, and on an x87 its precision and rounding taken with every
// exception still masked: the tests run at the precision that the program
// asks for (a Windows process starts at 53 bits, a Linux one at 64), and
// nothing traps.
bool load_x87_control_word(std::uint16_t word) {
    fake::current.x87_control_words.push_back(word);
#if defined(__x86_64__) || defined(__i386__)
    // Sets the six exception mask bits and keeps the rest: 0x0320 loads as 0x033F, while the
    // script holds the word as asked.
    const std::uint16_t masked = word | 0x003F;
    __asm__ volatile("fldcw %0" : : "m"(masked));
#endif
    return true;
}

bool floating_point_unit_present() { return fake::current.fpu_present; }

[[noreturn]] void end_process(int status) { throw fake::ProcessEnded{status}; }

}  // namespace platform
