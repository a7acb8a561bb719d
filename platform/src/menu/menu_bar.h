// The menu bar of a top-level window: its place in the non-client area, its layout and its
// painting, and the window (system) menu button beside the caption.
#pragma once

#include "menu/menu.h"

namespace platform::menu {

// The window's bar menu laid out in its bar (window coordinates in *bar); nullptr when the
// window shows no bar or its menu handle is stale.
Menu* laid_out_bar(HWND hwnd, RECT* bar = nullptr);
// The window's rectangle on the screen (frame included), for turning window coordinates of
// the bar into screen coordinates.
POINT window_origin(HWND hwnd);
// The caption's window-menu button (window coordinates); empty when the window has none.
RECT system_button_rect(HWND hwnd);
// Paints the bar now (after the highlight of an item changed).
void redraw_bar(HWND hwnd);

}  // namespace platform::menu
