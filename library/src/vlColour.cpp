#include "vlColour.h"

#include "olectl.h"
#include "wingdi.h"

#include <algorithm>
#include <cmath>

namespace vlcore {
namespace {

constexpr float kChannelMax = 255.0f;
// Above this lightness a colour cannot get lighter, so it is darkened instead.
constexpr float kAlmostWhite = 0.99f;
constexpr float kLighten = 1.25f;
constexpr float kDarken = 0.8f;
// Up to this many bits per pixel a display has a palette of at most 256 colours.
constexpr int kPaletteBits = 8;

// The module's per-thread caches of these routines.
struct ColourCache {
  bool lighterKnown = false;
  LONG lighterInput = 0;
  LONG lighterResult = 0;
  bool displayKnown = false;
  bool highColour = false;
};
thread_local ColourCache t_cache;

LONG ChannelOf(float value) { return RoundHalfEven(static_cast<double>(value * kChannelMax)); }

}  // namespace

LONG RoundHalfEven(double value) {
  // nearbyint rounds in the current mode, which is to the nearest with halves to even.
  return static_cast<LONG>(std::nearbyint(value));
}

LONG TranslateOleColour(LONG colour, HPALETTE palette) {
  COLORREF rgb = 0;
  if (FAILED(OleTranslateColor(static_cast<OLE_COLOR>(colour), palette, &rgb))) return -1;
  return static_cast<LONG>(rgb);
}

LONG LighterColour(LONG colour) {
  const LONG rgb = TranslateOleColour(colour);
  // A colour that has no RGB value has no lighter form either.
  if (rgb == -1) return -1;
  if (t_cache.lighterKnown && rgb == t_cache.lighterInput) return t_cache.lighterResult;
  HLS hls = RGBToHLS(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  hls.l = hls.l <= kAlmostWhite ? std::min(hls.l * kLighten, 1.0f) : hls.l * kDarken;
  const RGBChannels c = HLSToRGB(hls);
  t_cache.lighterKnown = true;
  t_cache.lighterInput = rgb;
  t_cache.lighterResult = static_cast<LONG>(RGB(c.r, c.g, c.b));
  return t_cache.lighterResult;
}

bool IsHighColourDisplay(bool bRefresh) {
  if (bRefresh) t_cache.displayKnown = false;
  if (!t_cache.displayKnown) {
    if (HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {
      const int bits = GetDeviceCaps(display, BITSPIXEL);
      DeleteDC(display);
      if (bits != 0) {
        t_cache.displayKnown = true;
        t_cache.highColour = bits > kPaletteBits;
      }
    }
  }
  return t_cache.displayKnown && t_cache.highColour;
}

HLS RGBToHLS(LONG r, LONG g, LONG b) {
  const float red = static_cast<float>(r) / kChannelMax;
  const float green = static_cast<float>(g) / kChannelMax;
  const float blue = static_cast<float>(b) / kChannelMax;
  const float max = std::max({red, green, blue});
  const float min = std::min({red, green, blue});
  HLS hls;
  hls.l = (max + min) / 2;
  if (max == min) return hls;  // a grey: no saturation, no hue
  const float d = max - min;
  hls.s = hls.l <= 0.5f ? d / (max + min) : d / (2 - max - min);
  if (red == max) hls.h = (green - blue) / d;
  else if (green == max) hls.h = 2 + (blue - red) / d;
  else hls.h = 4 + (red - green) / d;
  return hls;
}

RGBChannels HLSToRGB(const HLS& hls) {
  const float h = hls.h;
  const float l = hls.l;
  const float s = hls.s;
  if (s == 0) {
    const LONG grey = ChannelOf(l);
    return {grey, grey, grey};
  }
  const float m1 = l <= 0.5f ? l * (1 - s) : l - (1 - l) * s;
  const float m2 = 2 * l - m1;
  const float span = m2 - m1;
  float red = 0;
  float green = 0;
  float blue = 0;
  if (h < 0) {
    red = m2;
    green = m1;
    blue = m1 - h * span;
  } else if (h < 1) {
    red = m2;
    green = m1 + h * span;
    blue = m1;
  } else if (h < 2) {
    red = m1 - (h - 2) * span;
    green = m2;
    blue = m1;
  } else if (h < 3) {
    red = m1;
    green = m2;
    blue = m1 + (h - 2) * span;
  } else if (h < 4) {
    red = m1;
    green = m1 - (h - 4) * span;
    blue = m2;
  } else {
    red = m1 + (h - 4) * span;
    green = m1;
    blue = m2;
  }
  return {ChannelOf(red), ChannelOf(green), ChannelOf(blue)};
}

}  // namespace vlcore
