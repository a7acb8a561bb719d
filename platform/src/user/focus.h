// Focus and activation of the calling thread, with Windows' message order:
//   deactivated window: WM_NCACTIVATE(FALSE), WM_ACTIVATE(WA_INACTIVE)
//   first activation of the thread: WM_ACTIVATEAPP(TRUE) to its top-level windows
//   activated window: WM_NCACTIVATE(TRUE), WM_ACTIVATE(WA_ACTIVE or WA_CLICKACTIVE), whose
//   default sets the focus: WM_KILLFOCUS to the old focus, WM_SETFOCUS to the new.
#pragma once

#include "winuser.h"

namespace platform::user {

// Activates a top-level window of the calling thread; `raise` first brings it to the top.
void activate_window(HWND hwnd, int how, bool raise);
// The active window is going (hidden, minimised, destroyed): activates another window of the
// thread, or leaves the thread without an active window (WM_ACTIVATEAPP(FALSE), no focus).
void activate_other_window(HWND leaving);
// The window that takes the user's input in place of a disabled top-level window: the first
// enabled visible window it owns, looked for through owned windows that are disabled too (a
// message box over a modal dialog). 0 when there is none.
HWND enabled_popup_of(HWND owner);
// Forgets the foreground window when it is destroyed.
void forget_foreground(HWND hwnd);

}  // namespace platform::user
