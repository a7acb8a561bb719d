// Moving and sizing a window where no window manager does it for us: the platform's own modal
// loop, as the system's WM_SYSCOMMAND SC_MOVE and SC_SIZE run it. It serves every window with a
// caption, top-level or child; a child stays inside its parent's client area.
#pragma once

#include "windows.h"

namespace platform::user {

// Follows the mouse from `screen` (where the button went down on the part `hit`: HTCAPTION
// moves, HTLEFT..HTBOTTOMRIGHT size) until the left button is released; Esc puts the window
// back. The window gets WM_ENTERSIZEMOVE, WM_MOVING or WM_SIZING before every change and
// WM_EXITSIZEMOVE at the end.
void run_move_size_loop(HWND hwnd, int hit, POINT screen);

// The window menu's Move: the arrow keys move the window until Return keeps it there or Esc
// puts it back (a click keeps it too), with the same messages as the mouse's move.
void run_keyboard_move_loop(HWND hwnd);

}  // namespace platform::user
