/*
 * Loads a recorded run from its output, error and status files, and replays its text through the
 * report reader with made-up, evenly spaced times.
 */
#include "tests/runner/recordings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace runner_test {

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Recording recording(const std::string& name) {
    const std::string base = std::string(RUNNER_RECORDINGS) + "/" + name;
    Recording recorded;
    recorded.output = contents(base + ".out");
    recorded.error = contents(base + ".err");
    std::istringstream statuses(contents(std::string(RUNNER_RECORDINGS) + "/status.txt"));
    std::string entry;
    int status;
    while (statuses >> entry >> status) {
        // If a name is listed more than once, its last entry counts.
        if (entry == name) recorded.status = status;
    }
    if (recorded.status < 0) throw std::runtime_error("no status recorded for " + name);
    return recorded;
}

// Each piece takes the next whole second: "\r\nAB\r\n" arrives as a line control at 0, AB at 1 and
// a line control at 2. The error text follows in one piece after all output.
runner::Report read_recording(const Recording& recorded) {
    runner::ReportReader reader;
    double second = 0;
    std::string piece;
    for (std::size_t i = 0; i < recorded.output.size(); ++i) {
        if (recorded.output.compare(i, 2, "\r\n") == 0) {
            // An empty piece is not sent and uses up no second, so line controls in a row get
            // consecutive times.
            if (!piece.empty()) reader.add_output(piece, second++);
            piece.clear();
            reader.add_output("\r\n", second++);
            // Steps over the line feed; the loop's own increment passes the carriage return.
            ++i;
        } else {
            piece += recorded.output[i];
        }
    }
    if (!piece.empty()) reader.add_output(piece, second++);
    reader.add_error(recorded.error);
    return reader.finish();
}

runner::Ending ending_of(const Recording& recorded) { return runner::Ending{true, recorded.status}; }

}  // namespace runner_test
