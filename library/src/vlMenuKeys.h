// The popup menus' keyboard hook: one thread keyboard hook for all menus of the thread, asking
// them, the last registered first, whether a key is one of their shortcuts. The list holds the
// menus' addresses without a reference; each menu unregisters itself before it goes.
#pragma once

#include "windows.h"

namespace vlcore {

class vlPopupMenu;

// Adds the menu (once); the first menu of the thread installs the hook.
void RegisterMenuForKeys(vlPopupMenu& menu);
// Removes it; the last one removes the hook.
void UnregisterMenuForKeys(vlPopupMenu& menu);
// The hook procedure (WH_KEYBOARD): a key going down with Ctrl or Alt, or Esc, Del or F1 to
// F12 alone, that a menu handles is eaten (result 1).
LRESULT CALLBACK MenuKeyboardProc(int code, WPARAM wParam, LPARAM lParam) noexcept;

}  // namespace vlcore
