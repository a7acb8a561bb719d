// What DefWindowProcA paints: the classic frame (WM_NCPAINT) and the class background
// (WM_ERASEBKGND).
#pragma once

#include "wintypes.h"

namespace platform::paint {

// Draws the non-client area: frame, caption with its icon, text and buttons, menu bar ground,
// client edges and scroll bars, as nonclient_layout places them. `region` is the part to draw
// in screen coordinates, or 1 (or 0) for all of it.
void paint_nonclient(HWND hwnd, HRGN region);
// Fills the client area with the class background brush; false when the class has none.
bool erase_background(HWND hwnd, HDC hdc);

}  // namespace platform::paint
