// What the window manager asks of the menus: the default window procedure's menu keys, clicks
// and WM_CANCELMODE, the painting of the menu bar, and a window that goes away.
#pragma once

#include "winuser.h"

namespace platform::menu {

// WM_SYSCOMMAND SC_KEYMENU / SC_MOUSEMENU reached DefWindowProc: the menu bar or the window
// menu is entered. True when it was a menu command.
bool on_menu_sys_command(HWND hwnd, WPARAM wParam, LPARAM lParam);
// WM_CANCELMODE reached DefWindowProc: a menu loop owned by the window ends.
void on_cancel_mode(HWND hwnd);
// Paints the menu bar (window coordinates) into a window DC of the frame.
void paint_menu_bar(HWND hwnd, HDC hdc, const RECT& bar);
// A top-level window is created with a menu: false (ERROR_INVALID_MENU_HANDLE set) when the
// handle names no menu; otherwise the menu becomes the window's bar.
bool check_creation_menu(HMENU menu);
void attach_bar(HWND hwnd, HMENU menu);
// The window is going: its menu bar (`menu`, 0 for none) and its window-menu copy go with it.
void forget_window_menus(HWND hwnd, HMENU menu);

}  // namespace platform::menu
