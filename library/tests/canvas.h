// A small drawing surface for pixel probes: a memory context holding a 32-bit DIB section
// filled with one colour, released with the canvas.
#pragma once

#include "windows.h"

#include "platform/testing.h"

namespace vltest {

class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous_ = SelectObject(dc, bitmap);
    Fill(fill);
  }
  ~Canvas() {
    SelectObject(dc, previous_);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(COLORREF colour) { Fill(RECT{0, 0, width_, height_}, colour); }
  void Fill(const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  }
  COLORREF At(int x, int y) const { return ptest_bitmap_pixel(bitmap, x, y); }
  int Count(COLORREF colour) const { return Count(RECT{0, 0, width_, height_}, colour); }
  int Count(const RECT& rect, COLORREF colour) const { return ptest_count_pixels(dc, &rect, colour); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;

 private:
  int width_;
  int height_;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace vltest
