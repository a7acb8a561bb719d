// Environ$, Shell and DoEvents.
//
//   runtime::Environ("HOME")                                        -> "/home/ann"
//   runtime::Shell("/usr/bin/tallyq", {"/home/ann/index.htm"}, runtime::rtNormalFocus)
//
// Shell starts a program with an argument vector (posix_spawn), never through a shell, so no
// character of an argument is ever interpreted.
#pragma once

#include <wintypes.h>

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// The value of a variable ("" when there is none; names compare without regard to ASCII case).
std::string Environ(std::string_view name);
// The n-th entry of the environment (from 1) as "NAME=value"; "" beyond the last. n < 1 raises
// kErrInvalidProcedureCall.
std::string Environ(LONG n);

enum VbAppWinStyle : int {
  rtHide = 0,
  rtNormalFocus = 1,
  rtMinimizedFocus = 2,
  rtMaximizedFocus = 3,
  rtNormalNoFocus = 4,
  rtMinimizedNoFocus = 6,
};

// Starts `program` with `arguments` (argv[1] on) and returns its process id at once, without
// waiting for it; the runtime reaps the process when it ends. A program without a "/" is looked
// up in PATH. A program that is missing raises 53 "File not found", one that may not be run 70
// "Permission denied", one that is no program 5 "Invalid procedure call or argument". The style
// is checked (another value raises that too) but does not reach the program: an outside program
// on this system decides itself how it shows its windows.
DWORD Shell(std::string_view program, const std::vector<std::string>& arguments = {},
            VbAppWinStyle style = rtMinimizedFocus);

// Lets the messages that are waiting be handled (the window manager's pump; see
// set_do_events_pump). The default pump dispatches the thread's waiting messages.
void DoEvents();

// The message pump DoEvents runs: a function that takes and dispatches the thread's waiting
// messages (PeekMessageA with PM_REMOVE, TranslateMessage, DispatchMessageA) until none is left.
// The forms runtime installs it once the window manager is there; nullptr removes it. Gives
// the pump it replaces.
using DoEventsPump = void (*)();
DoEventsPump set_do_events_pump(DoEventsPump pump);

}  // namespace runtime
