// The floating-point unit probe of the processors whose floating-point
// hardware is part of every model: there is nothing to probe.
#include "platform/platform.h"

namespace platform {

bool floating_point_unit_present() { return true; }

}  // namespace platform
