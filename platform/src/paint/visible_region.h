// Where a window may draw on its top-level window's surface: its client area (or whole window)
// inside every ancestor's client area, less the siblings above it and its children where the
// clipping styles or DCX_ flags say so.
#pragma once

#include "gdi/region.h"
#include "user/window.h"

namespace platform::paint {

struct VisibleOptions {
  bool window_area = false;  // the whole window, not only its client area
  bool clip_children = false;
  bool clip_siblings = false;
};

// The options GetDC and BeginPaint take from the window's styles.
VisibleOptions options_from_style(const user::Window& w, bool window_area);
// In surface coordinates of `top` (surface_window(w)); empty when the window or an ancestor is
// hidden.
gdi::Region visible_region(const user::Window& w, const user::Window& top, const VisibleOptions& options);

}  // namespace platform::paint
