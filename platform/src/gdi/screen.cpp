// The screen's resolution and the LOGFONT of a font description.
#include "platform/screen.h"

#include "winbase.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int kFallbackPixelsPerInch = 96;
constexpr LONGLONG kCyPerPoint = 10000;
constexpr LONGLONG kPointsPerInch = 72;
constexpr LONGLONG kMaxHeight = 0x7FFFFFFF;

// a * b / c rounded to the nearest integer, halves away from zero; c > 0.
LONGLONG scale_rounded(LONGLONG a, LONGLONG b, LONGLONG c) {
  // The product is formed in 128 bits, so a large size times a resolution cannot overflow before
  // the division.
  __int128 product = static_cast<__int128>(a) * b;
  __int128 half = c / 2;
  __int128 q = product >= 0 ? (product + half) / c : -((-product + half) / c);
  return static_cast<LONGLONG>(q);
}

void copy_face_name(std::string_view name, CHAR (&face)[LF_FACESIZE]) {
  size_t n = std::min(name.size(), size_t(LF_FACESIZE - 1));
  // When the name is cut, the cut moves back over UTF-8 continuation bytes (10xxxxxx) so no
  // multi-byte character is split.
  if (n < name.size())
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  std::copy_n(name.data(), n, face);
  face[n] = '\0';
}

}  // namespace

int screen_dpi(int axis) {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  int value = screen ? GetDeviceCaps(screen, axis) : 0;
  if (screen) DeleteDC(screen);
  return value > 0 ? value : kFallbackPixelsPerInch;
}

LOGFONTA logfont_for_screen(const FontDescription& font) {
  LONGLONG num = font.pixels_per_inch_num, den = font.pixels_per_inch_den;
  // A zero numerator or non-positive denominator means no resolution was given, so the screen's
  // vertical DPI is used.
  if (num == 0 || den <= 0) {
    num = screen_dpi(LOGPIXELSY);
    den = 1;
  }
  // size_cy counts 1/10000 point. For 12 pt (120000) at 96 pixels per inch, 120000 * 96 / (10000 *
  // 72) = 16, so lfHeight becomes -16.
  LONGLONG height = scale_rounded(font.size_cy, num, kCyPerPoint * kPointsPerInch * den);
  LOGFONTA lf{};
  // A negative lfHeight requests that character height; the clamp keeps at least one pixel for
  // tiny or zero sizes.
  lf.lfHeight = -LONG(std::clamp<LONGLONG>(height, 1, kMaxHeight));
  lf.lfWeight = font.weight;
  lf.lfItalic = font.italic;
  lf.lfUnderline = font.underline;
  lf.lfStrikeOut = font.strikethrough;
  lf.lfCharSet = font.charset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  copy_face_name(font.name, lf.lfFaceName);
  return lf;
}

}  // namespace platform
