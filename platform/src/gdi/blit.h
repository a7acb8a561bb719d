// Bit-block transfers: any ternary raster operation between a source, the destination DC's brush
// and the destination, with stretching, mirroring and monochrome/colour conversion.
#pragma once

#include "gdi/dc.h"
#include "gdi/pixels.h"

namespace platform::gdi {

struct BlitSource {
  PixelView view;
  int dx = 0;  // source logical coordinates plus (dx, dy) are source pixels
  int dy = 0;
  COLORREF bk_color = RGB(255, 255, 255);  // a colour source's background turns into white on mono
};

// A source over a DC's pixels (the DC's Target must outlive the source).
BlitSource blit_source(Dc& dc, const Target& t);

// The transfer itself. Widths and heights may be negative (mirrored). `mask`, when given, is a
// monochrome view choosing per pixel between the low (mask bit 1) and high (mask bit 0) ternary
// codes of `rop`, as MaskBlt does.
bool blit(Dc& dst, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw, int sh, DWORD rop,
          const PixelView* mask = nullptr, int mask_x = 0, int mask_y = 0);

}  // namespace platform::gdi
