// The modal menu loop: TrackPopupMenu's and the menu bar's. One loop runs at a time on a
// thread (TPM_RECURSE nests one inside another); it takes the thread's messages itself, hands
// each to the WH_MSGFILTER hooks (MSGF_MENU) first, and answers keys and the mouse.
#pragma once

#include "menu/menu.h"

namespace platform::menu {

// How a menu loop is started.
struct TrackRequest {
  HWND owner{};             // receives the notifications (and the command)
  UINT flags = 0;           // TPM_
  bool popup_call = false;  // TrackPopupMenu (WM_ENTERMENULOOP's wParam)
  // TrackPopupMenu: the menu, where to show it and the rectangle to keep clear.
  HMENU menu{};
  POINT at{};
  bool has_exclude = false;
  RECT exclude{};
  // Menu bar: the window whose bar (and window menu) is tracked.
  HWND bar_window{};
  bool system_menu_only = false;  // the window menu of a window without a bar (Alt+Space, its icon)
  bool by_mouse = false;          // the bar was entered with a click at `at`
  UINT access_char = 0;           // Alt+key: open the bar item with that access key
};

// Runs the loop; the chosen command (0 for none). `ok` tells whether the menu could be shown.
UINT run_menu_loop(const TrackRequest& request, bool* ok);

bool menu_loop_running();
// WM_CANCELMODE reached DefWindowProc of `hwnd`: a loop owned by it ends.
void cancel_menu_mode(HWND hwnd);
// The popup window that shows `menu` now, 0 when it is not shown.
HWND popup_window_of(HMENU menu);
// The deepest popup window shown by the loop, 0 when none.
HWND active_popup_window();
// The menu a popup window of the loop shows.
HMENU menu_of_popup_window(HWND hwnd);
// The window the running loop notifies (owner-drawn items are drawn by it); 0 when none runs.
HWND menu_loop_owner();
// EndMenu.
void end_menu_loop();

}  // namespace platform::menu
