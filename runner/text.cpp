/*
 * Formats numbers and pads text for the runner's tables.
 */
#include "runner/text.h"

#include <cstdio>

namespace runner {

std::string fixed(double value, int decimals) {
    char text[64];
    // The size limit cuts a longer number to 63 characters.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string fixed(const std::optional<double>& value, int decimals) {
    return value ? fixed(*value, decimals) : "-";
}

std::string column(const std::string& text, int width) {
    const std::size_t size = static_cast<std::size_t>(width < 0 ? -width : width);
    // Text too wide is returned whole: the row shifts, but no digit is lost.
    if (text.size() >= size) return text;
    const std::string fill(size - text.size(), ' ');
    return width < 0 ? text + fill : fill + text;
}

}  // namespace runner
