// The floating-point unit of the processors whose floating-point hardware
// is part of every model: there is nothing to probe, and no x87.
#include "platform/platform.h"

namespace platform {

bool floating_point_unit_present() { return true; }

bool load_x87_control_word(std::uint16_t) { return false; }

}  // namespace platform
