// The outer iteration: the measured work of the benchmark.
#include "bmarks/kernel.h"

#include "bmarks/checked.h"
#include "bmarks/modules.h"

namespace bmarks {

KernelState KERNEL_STATE;
MainProgram MAIN;

void outer_iteration() {
    set_constants_and_counts();
    module_2();
    module_3();
    module_4();
    module_6();
    module_7();
    module_8();
    module_9();
    module_11();
    statement(240); MAIN.INNER = MAIN.ISAVE;
}

}  // namespace bmarks
