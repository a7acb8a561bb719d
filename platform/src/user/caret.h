// The thread's caret, as the window manager and the painting code see it. The caret is drawn by
// inverting its rectangle in the window's pixels; while a DC of its window is out (GetDC,
// BeginPaint) it is taken off, so that painting never mixes with it, and put back afterwards.
#pragma once

#include "winuser.h"

namespace platform::user {

// A DC of the window is handed out / given back.
void caret_dc_opened(HWND hwnd);
void caret_dc_closed(HWND hwnd);
// The focus left the window (after its WM_KILLFOCUS) or the window is being destroyed: a caret
// it still owns goes away.
void caret_owner_gone(HWND hwnd);

}  // namespace platform::user
