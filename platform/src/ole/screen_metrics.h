// The HIMETRIC conversions at the screen's resolution (platform::screen_dpi).
#pragma once

#include "wintypes.h"

namespace platform::ole {

constexpr int kHimetricPerInch = 2540;

LONG pixels_to_himetric_x(LONG pixels);
LONG pixels_to_himetric_y(LONG pixels);

}  // namespace platform::ole
