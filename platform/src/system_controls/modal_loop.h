// What the platform's own modal loops (scroll-bar tracking, message boxes) do while their queue
// is empty: tell the owner (WM_ENTERIDLE, for dialog boxes), give a test its turn, then wait.
#pragma once

#include "windows.h"

namespace platform::controls {

// Called by a modal loop when no message waits. `owner`, when given, gets
// WM_ENTERIDLE(MSGF_DIALOGBOX, modal) as the owner of a dialog does; the test's idle procedure
// (ptest_set_modal_idle_proc) runs next with `msgf`; without one the thread waits for a message.
void modal_loop_idle(HWND modal, UINT msgf, HWND owner);

}  // namespace platform::controls
