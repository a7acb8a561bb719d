// A small drawing surface for pixel probes: a memory context holding a 32-bit DIB section
// filled with one colour, released with the canvas; and an image list of one opaque icon of one
// colour, to draw from.
#pragma once

#include "commctrl.h"
#include "windows.h"

#include "platform/testing.h"

#include <vector>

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

// A masked 16 x 16 image list holding one opaque icon of one colour.
class SolidIconList {
 public:
  explicit SolidIconList(COLORREF colour) : list(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1)) {
    Canvas face(16, 16, colour);
    const std::vector<BYTE> opaque(2 * 16, 0);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, opaque.data());
    HBITMAP image = CreateCompatibleBitmap(face.dc, 16, 16);
    {
      HDC copy = CreateCompatibleDC(face.dc);
      HGDIOBJ old = SelectObject(copy, image);
      BitBlt(copy, 0, 0, 16, 16, face.dc, 0, 0, SRCCOPY);
      SelectObject(copy, old);
      DeleteDC(copy);
    }
    ICONINFO info{TRUE, 0, 0, mask, image};
    HICON icon = CreateIconIndirect(&info);
    ImageList_AddIcon(list, icon);
    DestroyIcon(icon);
    DeleteObject(image);
    DeleteObject(mask);
  }
  ~SolidIconList() { ImageList_Destroy(list); }
  SolidIconList(const SolidIconList&) = delete;
  SolidIconList& operator=(const SolidIconList&) = delete;

  HIMAGELIST list;
};

}  // namespace vltest
