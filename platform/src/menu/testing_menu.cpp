// Test control of menus (platform/testing_menu.h).
#include "platform/testing_menu.h"

#include "menu/menu_loop.h"

// Both test hooks only forward to the menu loop; the second maps its bool onto TRUE or FALSE.
PLATFORM_API HWND ptest_active_menu_window(void) { return platform::menu::active_popup_window(); }

PLATFORM_API BOOL ptest_menu_loop_running(void) { return platform::menu::menu_loop_running() ? TRUE : FALSE; }
