// The statement in progress, which the failure report reads.
#include "console/tracking.h"

namespace console {

TrackingState tracking = {nullptr, 0};

}  // namespace console
