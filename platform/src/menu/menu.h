// Menu objects: a menu is a list of items reached by a checked handle; an item is a command, a
// separator, a submenu opener, a bitmap or an owner-drawn item. The layout (item rectangles) is
// worked out when the menu is shown (menu_layout.cpp) and kept in the items.
#pragma once

#include <string>
#include <vector>

#include "handle_table.h"
#include "winuser.h"

namespace platform::menu {

// The type bits an item keeps (MFT_), and its state bits (MFS_).
constexpr UINT kTypeMask = MFT_BITMAP | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_OWNERDRAW | MFT_RADIOCHECK |
                           MFT_SEPARATOR | MFT_RIGHTORDER | MFT_RIGHTJUSTIFY;
constexpr UINT kStateMask = MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT;

struct MenuItem {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU submenu{};
  std::string text;
  ULONG_PTR data = 0;
  HBITMAP bitmap{};  // MFT_BITMAP's bitmap or MIIM_BITMAP's hbmpItem
  HBITMAP checked_bitmap{};
  HBITMAP unchecked_bitmap{};
  // Layout, in the coordinates of the menu's window (popup client, or the bar's window).
  RECT rect{};
  int shortcut_x = 0;     // where the text after the tab starts (its column's tab stop)
  bool measured = false;  // an owner-drawn item was asked for its size (WM_MEASUREITEM)
  SIZE owner_size{};      // what the owner answered
};

struct Menu {
  HMENU handle{};
  bool popup = false;  // CreatePopupMenu (a bar made by CreateMenu otherwise)
  std::vector<MenuItem> items;
  HWND bar_window{};               // the window whose menu bar this is (SetMenu)
  HWND system_menu_of{};           // the window whose window-menu copy this is
  SIZE size{};                     // popup layout: the size of its window; 0 until laid out
  std::vector<int> column_breaks;  // popup layout: x of the dividing lines of MF_MENUBARBREAK
};

// The menu behind a handle, or nullptr; get_menu sets ERROR_INVALID_MENU_HANDLE.
Menu* find_menu(HMENU menu);
Menu* get_menu(HMENU menu);

// An item found by command (depth first through submenus; a submenu opener matches its
// submenu's handle as well as its own id) or by position.
struct ItemRef {
  Menu* menu = nullptr;
  int position = -1;
  MenuItem* item() const { return menu ? &menu->items[size_t(position)] : nullptr; }
  explicit operator bool() const { return menu != nullptr; }
};
ItemRef find_item(Menu& menu, UINT item, bool by_position);

// Whether an item cannot be chosen (grayed or disabled).
inline bool item_disabled(const MenuItem& it) { return (it.state & MFS_GRAYED) != 0; }
inline bool item_is_separator(const MenuItem& it) {
  return (it.type & MFT_SEPARATOR) != 0 && !(it.type & (MFT_OWNERDRAW | MFT_BITMAP));
}
// The flags of GetMenuState / WM_MENUSELECT for an item: its type and state bits, MF_POPUP.
UINT item_flags(const MenuItem& it);

// Forgets the layout of a menu so the next show measures it again.
void invalidate_layout(Menu& menu);
// Redraws the menu bar of the window that shows the menu, if any (after a change of an item).
void menu_changed(Menu& menu);

// The window menu copy of a window, if it has one; dropped when the window goes.
HMENU system_menu_if_any(HWND hwnd);
// Brings the items of a window-menu copy up to date with the window's state (Restore only when
// minimised or maximised, Size only with a sizing frame, ...).
void update_system_menu(HWND hwnd, HMENU menu);

}  // namespace platform::menu
