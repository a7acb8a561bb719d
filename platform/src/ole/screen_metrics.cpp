#include "ole/screen_metrics.h"

#include "winbase.h"
#include "wingdi.h"

namespace platform::ole {

namespace {

constexpr int kFallbackPixelsPerInch = 96;

int screen_caps(int index) {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  int value = screen ? GetDeviceCaps(screen, index) : 0;
  if (screen) DeleteDC(screen);
  return value > 0 ? value : kFallbackPixelsPerInch;
}

}  // namespace

int screen_pixels_per_inch_x() { return screen_caps(LOGPIXELSX); }
int screen_pixels_per_inch_y() { return screen_caps(LOGPIXELSY); }

LONG pixels_to_himetric_x(LONG pixels) { return MulDiv(pixels, kHimetricPerInch, screen_pixels_per_inch_x()); }
LONG pixels_to_himetric_y(LONG pixels) { return MulDiv(pixels, kHimetricPerInch, screen_pixels_per_inch_y()); }

}  // namespace platform::ole
