// The progress line on standard error while runs go: which run, the time
// it has taken and the time it is expected to take, and a bar.
#pragma once

#include <string>

namespace runner {

// "run 2 of 3: 12.5 s of about 33.0 s [#######.......]", fitted into
// `columns` characters; without an expected time, no bar.
std::string progress_line(const std::string& what, double elapsed, double expected, int columns);

// Shows the line in place (carriage return, the line, clearing what is
// left of a longer one) when enabled; `clear` removes it.
class Progress {
public:
    explicit Progress(bool enabled) : enabled_(enabled) {}
    bool enabled() const { return enabled_; }
    void show(const std::string& what, double elapsed, double expected);
    void clear();

private:
    bool enabled_;
    bool shown_ = false;
};

}  // namespace runner
