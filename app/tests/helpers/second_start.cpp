// A second start of the program as a process of its own, for the hand-over tests: it runs the
// program's start-up against the instance the test runs, answers its own message box with OK,
// and reports on standard output what it told and how it ends:
//   told <the message box's text, with line breaks as "|">
//   exit <code>
#include "AppSettings.h"
#include "MainModule.h"
#include "Variabler.h"

#include "runtime/app.h"
#include "runtime/command_line.h"
#include "runtime/forms/message_loop.h"

#include "objbase.h"
#include "platform/testing.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  // A real second start waits on the real clock; the test's virtual clock would never move here.
  unsetenv("QUORVEL_VIRTUAL_CLOCK");
  runtime::initialize(argc, argv);
  runtime::App().SetTitle(std::string(kAppTitle));
  if (FAILED(CoInitialize(nullptr))) return 1;
  ptest_message_box_script(IDOK);
  int code = 1;
  if (runtime::forms::start([] { Main(); })) code = Variabler().g_iExitCode;
  char text[8192] = {};
  if (ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr)) {
    std::string told(text);
    for (char& c : told)
      if (c == '\r' || c == '\n') c = '|';
    std::printf("told %s\n", told.c_str());
  }
  std::printf("exit %d\n", code);
  std::fflush(stdout);
  CoUninitialize();
  return code;
}
