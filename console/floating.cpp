// Floating-point faults: how a trapped fault or a raised exception flag
// becomes its failure report.
#include "console/floating.h"

#include <cfenv>
#include <cstdint>

#include "console/build_rules.h"
#include "console/failure.h"
#include "platform/platform.h"

namespace console {

namespace {

Failure failure_for(platform::FloatingFault fault) {
    switch (fault) {
    case platform::FloatingFault::division_by_zero: return Failure::fp_divide_by_zero;
    case platform::FloatingFault::overflow: return Failure::fp_overflow;
    case platform::FloatingFault::invalid_operation: break;
    }
    return Failure::fp_invalid;
}

[[noreturn]] void on_floating_fault(platform::FloatingFault fault) { report_failure(failure_for(fault)); }

// What the platform said when the run's environment was set.
bool faults_trap = false;

}  // namespace

// The checked build's x87 control word: invalid operation, division by zero
// and overflow unmasked, the other exceptions masked, a 64-bit significand,
// rounding to nearest, affine infinity.
constexpr std::uint16_t checked_x87_control_word = 0x1332;

void set_floating_point_environment() {
    std::feclearexcept(FE_ALL_EXCEPT);
    if (build_rules.extended_working_precision) platform::load_x87_control_word(checked_x87_control_word);
    faults_trap = platform::trap_floating_faults(on_floating_fault);
}

void check_floating_point_flags() {
    if (faults_trap) return;
    if (std::fetestexcept(FE_INVALID)) on_floating_fault(platform::FloatingFault::invalid_operation);
    if (std::fetestexcept(FE_DIVBYZERO)) on_floating_fault(platform::FloatingFault::division_by_zero);
    if (std::fetestexcept(FE_OVERFLOW)) on_floating_fault(platform::FloatingFault::overflow);
}

}  // namespace console
