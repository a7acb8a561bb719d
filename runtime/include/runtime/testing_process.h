// Test control of what the runtime keeps for the whole process, for tests that need it as a
// program finds it at its start while other tests of the same process have changed it.
#pragma once

namespace runtime {

// Forgets what initialize() kept, as if the program had never called it: Command() and
// arguments() go back to the arguments the process was started with.
void rtest_forget_arguments();

// Forgets the title SetTitle gave the App object: Title() is the EXEName again.
void rtest_forget_title();

}  // namespace runtime
