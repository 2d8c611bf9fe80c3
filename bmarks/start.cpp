// Start-up of the program and the end of its run.
#include <cstdint>

#include "bmarks/checked.h"
#include "bmarks/compiler.h"
#include "bmarks/program.h"
#include "console/build_rules.h"
#include "console/failure.h"
#include "console/floating.h"
#include "console/unit.h"
#include "platform/platform.h"

namespace bmarks {
namespace {

// The console of each deliverable. The checked build holds back the
// end-of-input bytes of a read, edits reals from one digit fewer, ends a
// floating-point fault with its own status and text, names the statement in
// progress in its reports, computes at the x87 unit's extended precision and
// guards the start of its data area.
constexpr console::BuildRules unchecked_console = {
    .holds_back_end_bytes = false,
    .significand_digits = 17,
    .fault_status_names_fault = false,
    .divide_by_zero_message = "floating-point error: divide by zero",
    .names_statement_in_progress = false,
    .extended_working_precision = false,
    .checks_null_area = false,
};
constexpr console::BuildRules checked_console = {
    .holds_back_end_bytes = true,
    .significand_digits = 16,
    .fault_status_names_fault = true,
    .divide_by_zero_message = "floating-point error: divide by 0",
    .names_statement_in_progress = true,
    .extended_working_precision = true,
    .checks_null_area = true,
};

}  // namespace
}  // namespace bmarks

// Fixed when the program is built: no start-up order can see it unset.
constinit const console::BuildRules console::build_rules =
    checked_build ? bmarks::checked_console : bmarks::unchecked_console;

namespace bmarks {

// Far more stack than the program's fixed, shallow call depth can use.
constexpr std::uintptr_t stack_reserve = 1024 * 1024;
std::uintptr_t stack_lower_limit = 0;

[[noreturn]] void run_program() {
    platform::start_process();
    stack_lower_limit = compiler::frame_address() - stack_reserve;
    if constexpr (checked_build) {
        if (!platform::floating_point_unit_present())
            console::report_failure(console::Failure::no_floating_point);
    }
    console::open_console();
    console::set_floating_point_environment();
    console::reset_end_of_run_state();
    main_program();
    console::end_run(0);
}

}  // namespace bmarks
