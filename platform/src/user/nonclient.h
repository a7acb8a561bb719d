// The non-client layout of a window from its styles: frame, caption and its buttons, menu bar,
// scroll bars. The default WM_NCCALCSIZE and WM_NCHITTEST use it, and so can the painter of the
// frame, so that what is drawn is what is hit.
#pragma once

#include "user/window.h"

namespace platform::user {

// Rectangles in window coordinates (0,0 is the window's top-left corner); empty when absent.
struct NonClientLayout {
  int frame = 0;  // width of the frame and edges on each side
  bool sizing_frame = false;
  RECT caption{};
  RECT system_menu_button{};
  RECT minimize_button{};
  RECT maximize_button{};
  RECT close_button{};
  RECT menu_bar{};
  RECT vertical_scroll{};
  RECT horizontal_scroll{};
  RECT client{};
};

NonClientLayout nonclient_layout(DWORD style, DWORD ex_style, bool has_menu, int width, int height);
NonClientLayout nonclient_layout(const Window& w);
// Whether the window has a menu bar (a top-level window created with a menu).
bool has_menu_bar(const Window& w);
// The default answer to WM_NCCALCSIZE: the client rectangle inside the given window rectangle.
RECT default_client_rect(const Window& w, const RECT& window_rect);
// The default answer to WM_NCHITTEST for a point in screen coordinates.
LRESULT default_hit_test(const Window& w, POINT screen);

}  // namespace platform::user
