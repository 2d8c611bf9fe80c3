// Numbers as the runner's tables, CSV rows and chart show them.
#pragma once

#include <optional>
#include <string>

namespace runner {

// Fixed decimals; "-" for nothing.
std::string fixed(double value, int decimals);
std::string fixed(const std::optional<double>& value, int decimals);
// Right-justified (positive width) or left-justified (negative) in a column.
std::string column(const std::string& text, int width);

}  // namespace runner
