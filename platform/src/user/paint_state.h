// The update areas of windows: what RedrawWindow and InvalidateRect add and ValidateRect and
// BeginPaint take away, and which window the message loop reports with WM_PAINT. The update
// region of a window is kept in its client coordinates, inside its client area; the frame has a
// flag of its own that BeginPaint turns into WM_NCPAINT.
#pragma once

#include "gdi/region.h"
#include "user/window.h"

namespace platform::user {

// Changes update areas as RedrawWindow does with RDW_INVALIDATE or RDW_VALIDATE and their
// companions (RDW_ERASE, RDW_FRAME, RDW_INTERNALPAINT, RDW_NOERASE, RDW_NOFRAME,
// RDW_NOINTERNALPAINT). `area` is in the window's client coordinates; nullptr means the whole
// window. Children that the area covers take their part too with RDW_ALLCHILDREN, or without
// RDW_NOCHILDREN when the window lacks WS_CLIPCHILDREN (the parent draws over them then).
void update_area(Window& w, const gdi::Region* area, UINT flags);
// The window alone: adds a client rectangle (nullptr: the whole client area).
void invalidate_window(Window& w, const RECT* rect, bool erase);
// The window alone: removes a client rectangle (nullptr: everything, frame and flags too).
void validate_window(Window& w, const RECT* rect);
// Whether the window will be reported with WM_PAINT: something to paint, visible, not locked.
bool window_wants_paint(const Window& w);
// Whether the window and every ancestor up to the desktop are visible.
bool ancestors_visible(const Window& w);
// Whether LockWindowUpdate holds back the window's drawing.
bool window_update_locked(const Window& w);
// The first window of the calling thread that wants painting and passes the filter (parents
// before their children), or 0.
HWND find_window_to_paint(HWND filter);
// Whether the erase flag was set with the update area, clearing it (BeginPaint's WM_ERASEBKGND).
bool take_erase_flag(Window& w);

}  // namespace platform::user
