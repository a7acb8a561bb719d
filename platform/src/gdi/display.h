// The screen as the graphics layer knows it: its size and work area. The display back end sets
// them when it finds a real screen; until then the screen is 1280 x 1024 with no task bar.
#pragma once

#include "wintypes.h"

namespace platform::gdi {

constexpr int kDefaultScreenWidth = 1280;
constexpr int kDefaultScreenHeight = 1024;
constexpr int kScreenDpi = 96;
constexpr int kScreenBitsPixel = 32;

SIZE display_size();
RECT work_area();
// For the display back end: the screen size and the part of it not taken by desktop bars.
void set_display_geometry(SIZE size, RECT work);

}  // namespace platform::gdi
