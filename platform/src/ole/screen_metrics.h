// The screen's pixels per inch and the HIMETRIC conversions that use it.
#pragma once

#include "wintypes.h"

namespace platform::ole {

constexpr int kHimetricPerInch = 2540;

// LOGPIXELSX / LOGPIXELSY of the display.
int screen_pixels_per_inch_x();
int screen_pixels_per_inch_y();

LONG pixels_to_himetric_x(LONG pixels);
LONG pixels_to_himetric_y(LONG pixels);

}  // namespace platform::ole
