/*
 * Hands control to run_program, which never returns, so main yields no status.
 */
#include "bmarks/program.h"

int main() { bmarks::run_program(); }
