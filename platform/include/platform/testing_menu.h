// Test control of menus: which popup the running menu loop shows. A TrackPopupMenu call blocks,
// so a test drives it with input posted before the call, or from the owner's WM_ENTERIDLE, a
// WH_MSGFILTER hook or a timer while the loop runs.
#pragma once

#include "winuser.h"

// The deepest popup window ("#32768") the menu loop of the calling thread shows; 0 when no loop
// runs or no popup is open (the bar selected with the keyboard).
PLATFORM_API HWND ptest_active_menu_window(void);
// Whether a menu loop runs on the calling thread.
PLATFORM_API BOOL ptest_menu_loop_running(void);
