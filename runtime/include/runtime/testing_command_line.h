// Test control of the program's arguments.
#pragma once

namespace runtime {

// Forgets what initialize() kept, as if the program had never called it: Command() and
// arguments() go back to the arguments the process was started with.
void rtest_forget_arguments();

}  // namespace runtime
