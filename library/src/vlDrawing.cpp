#include "vlDrawing.h"

#include "vlColour.h"

#include "platform/gdi_scope.h"
#include "winuser_draw.h"

#include <algorithm>

namespace vlcore {
namespace {

constexpr int kGradientSteps = 255;
constexpr int kMinBand = 3;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The module's per-thread glyph cache: a memory context holding a monochrome bitmap at least
// as large as the last glyph drawn.
struct GlyphCache {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  int width = 0;
  int height = 0;
};
thread_local GlyphCache t_glyphs;

BYTE Blend(BYTE b, BYTE a, double t) {
  return static_cast<BYTE>(RoundHalfEven(b + t * (static_cast<int>(a) - static_cast<int>(b))));
}

void FillSolid(HDC hdc, const RECT& band, COLORREF colour) { platform::fill_solid(hdc, band, colour); }

bool BuildGlyphCache(int width, int height) {
  ReleaseGlyphCache();
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
  if (!bitmap) {
    DeleteDC(dc);
    return false;
  }
  t_glyphs.dc = dc;
  t_glyphs.bitmap = bitmap;
  t_glyphs.previous = SelectObject(dc, bitmap);
  SetBkColor(dc, kWhite);
  t_glyphs.width = width;
  t_glyphs.height = height;
  return true;
}

}  // namespace

void FillGradient(HDC hdc, const RECT& rect, COLORREF a, COLORREF b, bool bVertical) {
  const int span = bVertical ? rect.bottom - rect.top : rect.right - rect.left;
  const int band = std::max(span / kGradientSteps, kMinBand);
  const int edge = bVertical ? rect.bottom : rect.right;
  const int start = bVertical ? rect.top : rect.left;
  for (int k = 0; k * band <= span; ++k) {
    const int from = std::max(edge - (k + 1) * band, start);
    const int to = edge - k * band;
    if (to <= from) continue;
    COLORREF colour = b;
    if (k >= 1) {
      const double t = static_cast<double>((k - 1) * band) / span;
      colour = RGB(Blend(GetRValue(b), GetRValue(a), t), Blend(GetGValue(b), GetGValue(a), t),
                   Blend(GetBValue(b), GetBValue(a), t));
    }
    const RECT fill = bVertical ? RECT{rect.left, from, rect.right, to} : RECT{from, rect.top, to, rect.bottom};
    FillSolid(hdc, fill, colour);
  }
}

void TileBlt(HDC hdc, int x, int y, int width, int height, HDC source, int sourceWidth, int sourceHeight) {
  // A source without pixels has no tile to repeat.
  if (sourceWidth <= 0 || sourceHeight <= 0) return;
  // The grid is aligned to the origin also left of or above it, where % would go negative.
  const int firstX = ((x % sourceWidth) + sourceWidth) % sourceWidth;
  const int firstY = ((y % sourceHeight) + sourceHeight) % sourceHeight;
  const int right = x + width;
  const int bottom = y + height;
  for (int ty = y, sy = firstY; ty < bottom; ty += sourceHeight - sy, sy = 0) {
    const int h = std::min(sourceHeight - sy, bottom - ty);
    for (int tx = x, sx = firstX; tx < right; tx += sourceWidth - sx, sx = 0) {
      const int w = std::min(sourceWidth - sx, right - tx);
      BitBlt(hdc, tx, ty, w, h, source, sx, sy, SRCCOPY);
    }
  }
}

void DrawGlyphMasked(HDC hdc, const RECT& rect, UINT type, UINT state) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  if (!t_glyphs.dc || t_glyphs.width < width || t_glyphs.height < height) {
    if (!BuildGlyphCache(width, height)) return;
  }
  // A menu mark is drawn black on white over the whole rectangle, so the part of a larger
  // cache that is copied never holds the last glyph.
  RECT glyph{0, 0, width, height};
  DrawFrameControl(t_glyphs.dc, &glyph, type, state);
  SetBkColor(hdc, kWhite);
  BitBlt(hdc, rect.left, rect.top, width, height, t_glyphs.dc, 0, 0, SRCAND);
}

void ReleaseGlyphCache() {
  if (t_glyphs.dc && t_glyphs.previous) SelectObject(t_glyphs.dc, t_glyphs.previous);
  if (t_glyphs.bitmap) DeleteObject(t_glyphs.bitmap);
  if (t_glyphs.dc) DeleteDC(t_glyphs.dc);
  // Forget the handles, so that a later draw or release never reaches the freed objects.
  t_glyphs = GlyphCache{};
}

void DrawListImage(HDC hdc, HIMAGELIST imageList, int index, int x, int y, bool bSelected, bool bBlend25) {
  UINT flags = ILD_TRANSPARENT;
  if (bSelected) flags |= ILD_BLEND50;
  if (bBlend25) flags |= ILD_BLEND25;
  ImageList_Draw(imageList, index, hdc, x, y, flags);
}

void DrawListImageDisabled(HDC hdc, HIMAGELIST imageList, int index, int x, int y, int size) {
  HICON icon = ImageList_GetIcon(imageList, index, ILD_NORMAL);
  if (!icon) return;
  DrawStateA(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, size, size, DST_ICON | DSS_DISABLED);
  DestroyIcon(icon);
}

}  // namespace vlcore
