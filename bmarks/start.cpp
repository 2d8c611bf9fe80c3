// Start-up of the program and the end of its run.
#include <cstdint>

#include "bmarks/checked.h"
#include "bmarks/compiler.h"
#include "bmarks/program.h"
#include "console/failure.h"
#include "console/unit.h"
#include "platform/platform.h"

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
    console::register_end_of_run();
    main_program();
    console::end_run(0);
}

}  // namespace bmarks
