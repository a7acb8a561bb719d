// GetSystemMenu: each window gets its own copy of the standard window menu on first use (an
// MDI child's copy closes with Ctrl+F4 and has Next), kept until bRevert or until the window
// goes; and the window's menus going with the window.
#include <map>

#include "menu/menu.h"
#include "menu/menu_hooks.h"
#include "user/user_lock.h"
#include "user/window.h"
#include "winbase.h"

namespace platform::menu {
namespace {

std::map<HWND, HMENU>& copies() {
  static std::map<HWND, HMENU> map;
  return map;
}

struct StandardItem {
  UINT id;
  const char* text;  // nullptr for the separator
};

constexpr StandardItem kWindowMenu[] = {
    {SC_RESTORE, "&Restore"},   {SC_MOVE, "&Move"}, {SC_SIZE, "&Size"},           {SC_MINIMIZE, "Mi&nimize"},
    {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},       {SC_CLOSE, "&Close\tAlt+F4"},
};
constexpr StandardItem kChildWindowMenu[] = {
    {SC_RESTORE, "&Restore"},
    {SC_MOVE, "&Move"},
    {SC_SIZE, "&Size"},
    {SC_MINIMIZE, "Mi&nimize"},
    {SC_MAXIMIZE, "Ma&ximize"},
    {0, nullptr},
    {SC_CLOSE, "&Close\tCtrl+F4"},
    {0, nullptr},
    {SC_NEXTWINDOW, "Nex&t\tCtrl+F6"},
};

HMENU make_copy(HWND hwnd, bool mdi_child) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return HMENU{};
  auto add = [&](const StandardItem& s) { AppendMenuA(menu, s.text ? MF_STRING : MF_SEPARATOR, s.id, s.text); };
  if (mdi_child)
    for (const auto& s : kChildWindowMenu) add(s);
  else
    for (const auto& s : kWindowMenu) add(s);
  if (Menu* m = find_menu(menu)) m->system_menu_of = hwnd;
  update_system_menu(hwnd, menu);
  return menu;
}

void enable(HMENU menu, UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }

}  // namespace

HMENU system_menu_if_any(HWND hwnd) {
  user::UserLock lock(user::user_mutex());
  auto it = copies().find(hwnd);
  return it == copies().end() ? HMENU{} : it->second;
}

void update_system_menu(HWND hwnd, HMENU menu) {
  user::Window* w = user::find_window(hwnd);
  if (!w) return;
  DWORD style = w->style;
  bool minimized = style & WS_MINIMIZE, maximized = style & WS_MAXIMIZE;
  enable(menu, SC_RESTORE, minimized || maximized);
  enable(menu, SC_MOVE, !maximized);
  enable(menu, SC_SIZE, (style & WS_THICKFRAME) && !minimized && !maximized);
  enable(menu, SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimized);
  enable(menu, SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximized);
  enable(menu, SC_CLOSE, !(w->window_class && (w->window_class->style & CS_NOCLOSE)));
  // Close is what a double click on the button does, so it is the default.
  Menu* m = find_menu(menu);
  if (!m) return;
  for (auto& it : m->items) {
    if (it.submenu) continue;
    if (it.id == SC_CLOSE) it.state |= MFS_DEFAULT;
    else if (it.id >= SC_SIZE) it.state &= ~MFS_DEFAULT;
  }
}

void forget_window_menus(HWND hwnd, HMENU menu) {
  HMENU copy{};
  {
    user::UserLock lock(user::user_mutex());
    auto it = copies().find(hwnd);
    if (it != copies().end()) {
      copy = it->second;
      copies().erase(it);
    }
  }
  if (copy) DestroyMenu(copy);
  // The bar goes with its window, as long as it is still that window's bar.
  if (Menu* m = find_menu(menu); m && m->bar_window == hwnd) DestroyMenu(menu);
}

}  // namespace platform::menu

using namespace platform::menu;

PLATFORM_API HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
  platform::user::Window* w = platform::user::get_user_window(hWnd);
  if (!w) return HMENU{};
  HMENU existing = system_menu_if_any(hWnd);
  if (bRevert) {
    if (existing) {
      {
        platform::user::UserLock lock(platform::user::user_mutex());
        copies().erase(hWnd);
      }
      DestroyMenu(existing);
    }
    return HMENU{};
  }
  if (existing && IsMenu(existing)) return existing;
  HMENU made = make_copy(hWnd, (w->ex_style & WS_EX_MDICHILD) != 0);
  if (!made) return HMENU{};
  platform::user::UserLock lock(platform::user::user_mutex());
  copies()[hWnd] = made;
  return made;
}
