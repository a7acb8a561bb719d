/*
 * Converts screen pixels to HIMETRIC at the screen's DPI on each axis: at 96 DPI, 96 pixels give
 * 2540.
 */
#include "ole/screen_metrics.h"

#include "platform/screen.h"
#include "winbase.h"
#include "wingdi.h"

namespace platform::ole {

LONG pixels_to_himetric_x(LONG pixels) { return MulDiv(pixels, kHimetricPerInch, screen_dpi(LOGPIXELSX)); }
LONG pixels_to_himetric_y(LONG pixels) { return MulDiv(pixels, kHimetricPerInch, screen_dpi(LOGPIXELSY)); }

}  // namespace platform::ole
