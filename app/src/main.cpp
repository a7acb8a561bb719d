// The program's entry point: the runtime takes the arguments, Main decides between starting the
// program and handing the command line to the instance already running, and the runtime's
// message loop runs until the last form is unloaded.
#include "AppSettings.h"
#include "MainModule.h"
#include "Variabler.h"

#include "runtime/app.h"
#include "runtime/command_line.h"
#include "runtime/forms/message_loop.h"

#include "objbase.h"

#include <string>

int main(int argc, char** argv) {
  runtime::initialize(argc, argv);
  runtime::App().SetTitle(std::string(kAppTitle));
  if (FAILED(CoInitialize(nullptr))) return 1;
  int code = 1;
  if (runtime::forms::start([] { Main(); })) code = runtime::forms::run();
  // A start that ended before the main window says why in its exit code too.
  if (code == 0) code = Variabler().g_iExitCode;
  CoUninitialize();
  return code;
}
