// The menu bar of a top-level window: SetMenu, GetMenu, DrawMenuBar, GetMenuItemRect,
// MenuItemFromPoint, HiliteMenuItem, its painting in the frame, and the default window
// procedure's ways into the menu loop (a click on the bar or the window-menu button, Alt, F10,
// Alt with an access key, Alt+Space).
#include "menu/menu_bar.h"

#include "menu/menu_draw.h"
#include "menu/menu_hooks.h"
#include "menu/menu_loop.h"
#include "user/nonclient.h"
#include "user/window.h"
#include "user/window_pos.h"
#include "winbase.h"

namespace platform::menu {
namespace {

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Where an item of `menu` is on the screen now: in the bar of `hwnd`, or in a shown popup.
bool item_screen_rect(HWND hwnd, HMENU menu, int position, RECT* out) {
  Menu* m = find_menu(menu);
  // The position is checked before any rectangle is read.
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return false;
  if (hwnd) {
    user::Window* w = user::find_window(hwnd);
    // Uses bar coordinates only when menu is this window's bar menu, which w->id holds for a
    // non-child window. Otherwise the menu is looked for as a shown popup.
    if (w && !(w->style & WS_CHILD) && reinterpret_cast<HMENU>(w->id) == menu) {
      // Laying out the bar first makes the item rectangles current before one is read.
      if (!laid_out_bar(hwnd)) return false;
      POINT o = window_origin(hwnd);
      *out = m->items[size_t(position)].rect;
      OffsetRect(out, o.x, o.y);
      return true;
    }
  }
  HWND popup = popup_window_of(menu);
  if (!popup) return false;
  RECT wr{};
  GetWindowRect(popup, &wr);
  *out = m->items[size_t(position)].rect;
  // Popup item rectangles are offset by the popup window's top-left to give screen coordinates.
  OffsetRect(out, wr.left, wr.top);
  return true;
}

void track_bar(HWND hwnd, bool system_only, bool by_mouse, POINT at, UINT ch) {
  // While a menu loop is already running, the request is dropped.
  if (menu_loop_running()) return;
  TrackRequest r;
  r.owner = hwnd;
  r.bar_window = hwnd;
  r.system_menu_only = system_only;
  r.by_mouse = by_mouse;
  r.at = at;
  r.access_char = ch;
  bool ok = false;
  run_menu_loop(r, &ok);
}

}  // namespace

Menu* laid_out_bar(HWND hwnd, RECT* bar) {
  user::Window* w = user::find_window(hwnd);
  // Answers nullptr when there is no bar, the handle is stale or the bar rectangle is empty. Each
  // call lays the bar out again.
  if (!w || !user::has_menu_bar(*w)) return nullptr;
  Menu* m = find_menu(reinterpret_cast<HMENU>(w->id));
  if (!m) return nullptr;
  user::NonClientLayout l = user::nonclient_layout(*w);
  if (IsRectEmpty(&l.menu_bar)) return nullptr;
  layout_bar(*m, hwnd, l.menu_bar);
  if (bar) *bar = l.menu_bar;
  return m;
}

POINT window_origin(HWND hwnd) {
  user::Window* w = user::find_window(hwnd);
  if (!w) return POINT{};
  RECT r = user::window_rect_on_screen(*w);
  return POINT{r.left, r.top};
}

RECT system_button_rect(HWND hwnd) {
  user::Window* w = user::find_window(hwnd);
  if (!w) return RECT{};
  return user::nonclient_layout(*w).system_menu_button;
}

void redraw_bar(HWND hwnd) {
  RECT bar{};
  Menu* m = laid_out_bar(hwnd, &bar);
  // An invisible window is laid out but not painted.
  if (!m || !IsWindowVisible(hwnd)) return;
  HDC hdc = GetWindowDC(hwnd);
  if (!hdc) return;
  paint_bar(*m, hwnd, hdc, bar);
  ReleaseDC(hwnd, hdc);
}

void paint_menu_bar(HWND hwnd, HDC hdc, const RECT& bar) {
  // An empty or inverted bar paints nothing. A bar without a usable menu is filled with the menu
  // colour.
  if (bar.right <= bar.left) return;
  RECT laid{};
  if (Menu* m = laid_out_bar(hwnd, &laid)) paint_bar(*m, hwnd, hdc, laid);
  else FillRect(hdc, &bar, GetSysColorBrush(COLOR_MENU));
}

bool on_menu_sys_command(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low four bits of wParam are masked off before the command is compared.
  UINT command = static_cast<UINT>(wParam & 0xFFF0);
  if (command != SC_KEYMENU && command != SC_MOUSEMENU) return false;
  user::Window* w = user::find_window(hwnd);
  // A child window swallows the command without opening any menu.
  if (!w || (w->style & WS_CHILD)) return true;
  bool has_bar = laid_out_bar(hwnd) != nullptr;
  // The window menu is offered only with WS_SYSMENU and a full caption, meaning both caption bits
  // are set.
  bool has_system = (w->style & WS_SYSMENU) && (w->style & WS_CAPTION) == WS_CAPTION;
  if (command == SC_MOUSEMENU) {
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The hit-test code rides in the low bits of wParam.
    if ((wParam & 0x000F) == HTSYSMENU) {
      if (has_system) track_bar(hwnd, true, true, at, 0);
    } else if (has_bar) {
      track_bar(hwnd, false, true, at, 0);
    }
    return true;
  }
  UINT ch = static_cast<UINT>(lParam);
  // A space in lParam opens the window menu from the keyboard, and only when the window has one.
  if (ch == ' ') {
    if (has_system) track_bar(hwnd, true, false, POINT{}, 0);
    return true;
  }
  // Without a bar, Alt, F10 and Alt with a key do nothing: no invisible menu mode takes the
  // keyboard from a window that draws a menu bar of its own (a toolbar, say).
  if (has_bar) track_bar(hwnd, false, false, POINT{}, ch);
  return true;
}

void on_cancel_mode(HWND hwnd) { cancel_menu_mode(hwnd); }

bool check_creation_menu(HMENU menu) { return !menu || get_menu(menu) != nullptr; }

void attach_bar(HWND hwnd, HMENU menu) {
  if (Menu* m = find_menu(menu)) m->bar_window = hwnd;
}

}  // namespace platform::menu

using namespace platform::menu;
using platform::handle_value;
using platform::user::Window;

PLATFORM_API BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  Window* w = platform::user::get_user_window(hWnd);
  if (!w) return FALSE;
  // A child window cannot have a menu bar.
  if (w->style & WS_CHILD) return fail(ERROR_CHILD_WINDOW_MENU);
  Menu* m = nullptr;
  if (hMenu && !(m = get_menu(hMenu))) return FALSE;
  // The previous menu loses its bar window only if it still points at this window.
  if (Menu* old = find_menu(reinterpret_cast<HMENU>(w->id)); old && old->bar_window == hWnd) old->bar_window = HWND{};
  // w->id holds the handle value that GetMenu and laid_out_bar read back.
  w->id = static_cast<LONG_PTR>(handle_value(hMenu));
  if (m) {
    m->bar_window = hWnd;
    // Clears highlights left from earlier use, so the new bar starts with none shown.
    for (auto& it : m->items) it.state &= ~MFS_HILITE;
  }
  // The client area grows or shrinks by the bar.
  SetWindowPos(hWnd, HWND{}, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

PLATFORM_API HMENU GetMenu(HWND hWnd) {
  Window* w = platform::user::get_window(hWnd);
  if (!w || (w->style & WS_CHILD)) return HMENU{};
  return reinterpret_cast<HMENU>(w->id);
}

PLATFORM_API BOOL DrawMenuBar(HWND hWnd) {
  Window* w = platform::user::get_user_window(hWnd);
  if (!w) return FALSE;
  if (w->style & WS_CHILD) return fail(ERROR_CHILD_WINDOW_MENU);
  if (Menu* m = find_menu(reinterpret_cast<HMENU>(w->id)))
    for (auto& it : m->items) it.measured = false;
  redraw_bar(hWnd);
  return TRUE;
}

PLATFORM_API BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem) {
  if (!lprcItem || !get_menu(hMenu)) return FALSE;
  *lprcItem = RECT{};
  // uItem is always taken as a position here.
  return item_screen_rect(hWnd, hMenu, static_cast<int>(uItem), lprcItem) ? TRUE : FALSE;
}

PLATFORM_API int MenuItemFromPoint(HWND hWnd, HMENU hMenu, POINT ptScreen) {
  Menu* m = get_menu(hMenu);
  if (!m) return -1;
  for (size_t i = 0; i < m->items.size(); ++i) {
    RECT r{};
    // Tests items in order, so the first rectangle containing the point wins. The answer is -1
    // when none does.
    if (item_screen_rect(hWnd, hMenu, static_cast<int>(i), &r) && PtInRect(&r, ptScreen)) return static_cast<int>(i);
  }
  return -1;
}

PLATFORM_API BOOL HiliteMenuItem(HWND hWnd, HMENU hMenu, UINT uIDHiliteItem, UINT uHilite) {
  Menu* m = get_menu(hMenu);
  if (!m) return FALSE;
  ItemRef ref = find_item(*m, uIDHiliteItem, (uHilite & MF_BYPOSITION) != 0);
  // Only an item directly in hMenu counts; a command found inside a submenu is rejected.
  if (!ref || ref.menu != m) return fail(ERROR_MENU_ITEM_NOT_FOUND);
  MenuItem& it = *ref.item();
  if (uHilite & MF_HILITE) it.state |= MFS_HILITE;
  else it.state &= ~MFS_HILITE;
  // Redraws only when hMenu is hWnd's bar menu.
  if (GetMenu(hWnd) == hMenu) redraw_bar(hWnd);
  return TRUE;
}
