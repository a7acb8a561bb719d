// The update area of windows: what InvalidateRect adds and ValidateRect takes away, and which
// window the message loop reports with WM_PAINT. GDI's BeginPaint/EndPaint validate through
// validate_window; the area is a bounding rectangle in client coordinates.
#pragma once

#include "user/window.h"

namespace platform::user {

// Adds a client rectangle (nullptr: the whole client area) to the window's update area.
void invalidate_window(Window& w, const RECT* rect, bool erase);
// Removes a client rectangle (nullptr: all) from the update area.
void validate_window(Window& w, const RECT* rect);
// Whether the window will be reported with WM_PAINT: an update area, visible, not locked.
bool window_wants_paint(const Window& w);
// The first window of the calling thread that wants painting and passes the filter (parents
// before their children), or 0.
HWND find_window_to_paint(HWND filter);
// Whether the erase flag was set with the update area, clearing it (BeginPaint's WM_ERASEBKGND).
bool take_erase_flag(Window& w);

}  // namespace platform::user
