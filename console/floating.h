// The floating-point environment of the run, and how a fault becomes its
// failure report.
#pragma once

namespace console {

// Invalid operation, division by zero and overflow end the run with their
// report, the other exceptions are masked. Set once at start-up.
void set_floating_point_environment();

// Called after each division that may fault. Where the platform traps the
// faults there is nothing to do; where it cannot, a raised exception flag
// ends the run with the fault's report.
void check_floating_point_flags();

}  // namespace console
