#include "bench/empty_procedure.h"

#if defined(__clang__)
#define GENUINE_CALL [[gnu::noinline]]
#else
#define GENUINE_CALL [[gnu::noipa]]
#endif

namespace bench {

GENUINE_CALL void empty_procedure(double&, double&, double&) {}

}  // namespace bench
