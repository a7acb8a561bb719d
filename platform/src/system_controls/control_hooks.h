// What the window manager calls into the standard controls: the window scroll bars in the frame
// (painting, mouse tracking) and the default colours of WM_CTLCOLORxxx.
#pragma once

#include "windows.h"

namespace platform::controls {

// Draws the SB_HORZ or SB_VERT bar of a window into a DC of the whole window (DCX_WINDOW).
void paint_window_scroll_bar(HDC window_dc, HWND hwnd, int bar);
// Tracks the mouse pressed at a screen point on a window bar until the button goes up.
void track_window_scroll_bar(HWND hwnd, int bar, POINT screen);
// The mouse moved over the frame (screen point): bars in a flat look show the part under it.
void hot_track_window_scroll_bar(HWND hwnd, POINT screen);
// DefWindowProcA's WM_CTLCOLORxxx: sets the DC's colours, answers the system brush.
HBRUSH default_control_brush(HDC hdc, UINT ctlcolor_message);

}  // namespace platform::controls
