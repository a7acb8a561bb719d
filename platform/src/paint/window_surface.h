// The pixels of top-level windows. Every top-level window (and popup) draws into its own cairo
// image surface the size of its window, frame included; its children draw into the same surface
// at their place. The surface is kept across paints and follows the window's size; the changed
// part is handed to the display back end after each paint.
#pragma once

#include <cairo.h>

#include "user/window.h"

namespace platform::paint {

// Beyond this many pixels a side, the surface stops growing: what lies past it is not drawn.
constexpr int kMaxSurfaceSide = 8192;

// The top-level window whose surface a window draws on: itself when its parent is the desktop,
// else the nearest such ancestor; nullptr for message-only windows and the roots.
user::Window* surface_window(const user::Window& w);
// The surface of a top-level window, made or resized to its window size first (what old and new
// share is kept).
cairo_surface_t* window_surface(user::Window& top);
// Where a window's top-left corner lies on the surface of its top-level window.
POINT window_corner_on_surface(const user::Window& w, const user::Window& top);
POINT client_corner_on_surface(const user::Window& w, const user::Window& top);
// A 1 x 1 surface for the DCs of windows that draw nowhere (message-only windows).
cairo_surface_t* nowhere_surface();
// Shows the changed part (surface coordinates) of a top-level window on the display.
void present(user::Window& top, const RECT& dirty);

}  // namespace platform::paint
