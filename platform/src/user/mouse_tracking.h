// The leave requests of TrackMouseEvent: which window wants to hear that the cursor left it (or
// left its client area), checked each time the mouse is routed.
#pragma once

#include "winuser.h"

namespace platform::user {

// The mouse went to `under` (0 when over no window of ours), into its client area or its frame:
// a window tracking the cursor that it no longer has gets WM_MOUSELEAVE or WM_NCMOUSELEAVE, and
// its request ends.
void mouse_moved_to(HWND under, bool client);
// Whether any window waits to hear that the cursor left it.
bool mouse_tracking_active();
// A window that goes away drops its requests without a message.
void forget_mouse_tracking(HWND hwnd);

}  // namespace platform::user
