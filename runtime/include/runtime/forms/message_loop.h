// The runtime's message loop. The program's start-up shows its first form and calls run(),
// which dispatches messages until the last form is unloaded:
//
//   int main(int argc, char** argv) {
//     runtime::forms::start([] { Main(); });    // Sub Main; an error leaving it is shown
//     return runtime::forms::run();
//   }
// DoEvents (runtime/interaction.h) pumps the waiting messages through the same keyboard
// handling (Tab, Enter and Esc of a form, KeyPreview, menu shortcuts).
#pragma once

#include <winuser.h>

#include <functional>

namespace runtime::forms {

// Runs the program's start procedure; an error leaving it is shown in the runtime's error box
// and ends the program (answers false), as an error in Sub Main does.
bool start(const std::function<void()>& main);
// Dispatches messages until no form is loaded (or WM_QUIT); answers the exit code.
int run();
// Takes and dispatches every waiting message (what DoEvents does); answers how many.
int pump_waiting_messages();
// The runtime's handling of one message before it is dispatched; true when it was used up.
bool pre_translate(MSG& msg);
// Dispatches one message with the runtime's handling.
void dispatch(MSG& msg);
// Registers the pump with DoEvents; done by the first form that loads.
void install_do_events_pump();
// Whether run() (or a modal Show) is running.
bool loop_running();

}  // namespace runtime::forms
