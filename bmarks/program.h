// The program: its start-up and its main program.
#pragma once

namespace bmarks {

// The dialogue, the two timed passes and the summary.
void main_program();

// Start-up, the main program, and the end of the run; never returns.
[[noreturn]] void run_program();

}  // namespace bmarks
