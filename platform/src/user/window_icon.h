// A top-level window's icons on the display (its taskbar or window-list entry).
#pragma once

#include "windows.h"

namespace platform::user {

// Hands the window's small and big icons (its own, else its class's) to the display back end,
// as 16 and 32 pixel images. Only top-level windows shown by the display take part.
void sync_display_icon(HWND hwnd);

}  // namespace platform::user
