/*
 * Formats a progress text that fits one terminal row and redraws it in place on standard error.
 * show notes that a line is up, so clear writes nothing when there is none.
 */
#include "runner/progress.h"

#include <cstdio>

#include "runner/process.h"
#include "runner/text.h"

namespace runner {

std::string progress_line(const std::string& what, double elapsed, double expected, int columns) {
    std::string line = what + ": " + fixed(elapsed, 1) + " s";
    if (expected > 0) {
        line += " of about " + fixed(expected, 1) + " s";
        // The last column stays free so the terminal does not wrap, and 3 is for " [" and "]". In
        // 80 columns a text of 34 leaves 42, capped to 40; 12.5 of 33.0 s then fills 15.
        const int room = columns - 1 - static_cast<int>(line.size()) - 3;
        if (room >= 10) {
            const int width = room > 40 ? 40 : room;
            double share = elapsed / expected;
            if (share > 1) share = 1;
            if (share < 0) share = 0;
            const int filled = static_cast<int>(share * width);
            line += " [" + std::string(static_cast<std::size_t>(filled), '#') +
                    std::string(static_cast<std::size_t>(width - filled), '.') + "]";
        }
    }
    // Cuts a long text; a width of 1 or less is ignored.
    if (columns > 1 && static_cast<int>(line.size()) > columns - 1) line.resize(static_cast<std::size_t>(columns - 1));
    return line;
}

void Progress::show(const std::string& what, double elapsed, double expected) {
    if (!enabled_) return;
    const std::string line = progress_line(what, elapsed, expected, terminal_columns());
    std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void Progress::clear() {
    if (!enabled_ || !shown_) return;
    std::fprintf(stderr, "\r\x1b[K");
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace runner
