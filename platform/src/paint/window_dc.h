// The DCs the window manager hands out (GetDC, GetDCEx, GetWindowDC, BeginPaint): surface DCs of
// the graphics layer over the window's top-level surface. Each one keeps how it was asked for,
// so that its origin, visible region and surface follow the window when it moves, is resized,
// shown or hidden while the DC is out.
#pragma once

#include <optional>

#include "gdi/region.h"
#include "user/window.h"

namespace platform::paint {

struct WindowDcRequest {
  explicit WindowDcRequest(DWORD dcx_flags = 0) : flags(dcx_flags) {}
  DWORD flags;  // DCX_WINDOW, DCX_CLIPCHILDREN, DCX_CLIPSIBLINGS, DCX_LOCKWINDOWUPDATE
  // Device coordinates of the DC (client or window corner at 0, 0).
  std::optional<gdi::Region> intersect;
  std::optional<gdi::Region> exclude;
};

// The DCX_ clipping flags GetDC and BeginPaint take from the window's styles.
DWORD style_clip_flags(const user::Window& w);
// A DC over the window (the desktop window: the screen); nullptr when none can be made.
HDC make_window_dc(HWND hwnd, const WindowDcRequest& request);
// Presents what the DC may have drawn and deletes it. False when it is no window DC.
bool release_window_dc(HDC hdc);
// Whether the DC is one of those handed out for a window.
bool is_window_dc(HDC hdc);
// Brings every DC that is out up to date with the window tree.
void refresh_window_dcs();
// The DCs of a window that goes away draw nowhere from now on.
void window_dcs_orphaned(HWND hwnd);

}  // namespace platform::paint
