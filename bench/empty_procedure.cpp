/*
 * Keeps the empty body apart from its callers, which see only the declaration.
 */
#include "bench/empty_procedure.h"

#include "bmarks/compiler.h"

namespace bench {

GENUINE_CALL void empty_procedure(double&, double&, double&) {}

}  // namespace bench
