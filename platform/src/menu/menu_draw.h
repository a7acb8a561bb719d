// Measuring and painting menus in the classic look: popup menus in their own windows, the menu
// bar in a window's non-client area. Owner-drawn items are measured and drawn by the owner
// (WM_MEASUREITEM once per item, WM_DRAWITEM on each paint).
#pragma once

#include "menu/menu.h"

namespace platform::menu {

// The width of the raised frame round a popup menu.
constexpr int kPopupBorder = 3;

// The menu font (the non-client metrics' lfMenuFont), and its bold form for default items.
HFONT menu_font(bool bold);

// Lays out a popup menu's items in columns inside its frame and sets menu.size, asking `owner`
// for the size of owner-drawn items it has not measured yet.
void layout_popup(Menu& menu, HWND owner);
// Lays out a bar's items in `bar` (window coordinates of `window`).
void layout_bar(Menu& menu, HWND window, const RECT& bar);

// Paints the whole popup (frame, items, column lines) into a DC of its window.
void paint_popup(Menu& menu, HWND owner, HDC hdc);
// Paints the whole bar into a window DC of its window (window coordinates).
void paint_bar(Menu& menu, HWND window, HDC hdc, const RECT& bar);
// Paints one item again; `action` is ODA_DRAWENTIRE or ODA_SELECT for an owner-drawn one.
void paint_item(Menu& menu, int position, HWND owner, HDC hdc, UINT action, bool in_bar);

}  // namespace platform::menu
