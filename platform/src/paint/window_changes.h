// How painting follows the window manager: after SetWindowPos the surface takes the new size,
// the DCs that are out follow, the window is painted again where it changed and its parent where
// it uncovered something; a window that goes away leaves its DCs drawing nowhere.
#pragma once

#include "user/window.h"

namespace platform::paint {

struct PositionChange {
  RECT old_rect{};  // the window rectangle before, in the parent's client coordinates
  bool was_visible = false;
  UINT flags = 0;  // the SWP_ flags of the change
};

void window_position_changed(user::Window& w, const PositionChange& change);
void window_going_away(HWND hwnd);

}  // namespace platform::paint
