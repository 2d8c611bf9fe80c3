// A procedure that does nothing, kept out of line, so that the floor can
// time the bare call and return that SUB1, SUB2 and SUB3 cost.
#pragma once

namespace bench {

void empty_procedure(double& x, double& y, double& z);

}  // namespace bench
