// A memory DC with a 32-bit bitmap to draw on in graphics tests.
#pragma once

#include "platform/testing_gdi.h"
#include "windows.h"

// Owns a memory DC and the bitmap selected into it; width and height set the full-canvas rectangle
// that clear and the one-argument count use.
struct GdiCanvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  int width = 0;
  int height = 0;

  GdiCanvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h) {
    // The bitmap is made compatible with the display DC rather than the new memory DC, so it gets
    // the screen's colour format instead of a monochrome one; the display DC is needed only until
    // then.
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    DeleteDC(screen);
    old = SelectObject(dc, bitmap);
    clear(fill);
  }
  ~GdiCanvas() {
    // The original object goes back in first, because a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  void clear(COLORREF fill) {
    HBRUSH b = CreateSolidBrush(fill);
    RECT r{0, 0, width, height};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  COLORREF at(int x, int y) const { return ptest_bitmap_pixel(bitmap, x, y); }
  int count(RECT r, COLORREF c) const { return ptest_count_pixels(dc, &r, c); }
  int count(COLORREF c) const { return count(RECT{0, 0, width, height}, c); }
};
