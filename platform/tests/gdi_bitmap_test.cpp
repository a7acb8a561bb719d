/*
 * Tests how bitmaps are created and how their pixels are reached: DIB sections whose memory is the
 * bitmap's pixels, in both top-down and bottom-up row order, copying bits in and out with
 * GetDIBits, SetDIBits and GetBitmapBits, and how compatible and monochrome bitmaps choose their
 * depth and map colours. Each test reads pixels back through ptest_bitmap_pixel. Each test also
 * puts the original object back into a DC before deleting it. The info helper builds uncompressed
 * headers in which a negative height asks for top-down rows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi_test_canvas.h"

namespace {

// Fills in only the header and leaves the colour table zeroed, so a 1-bpp query brings its own
// header-plus-palette struct, as MonochromeBitmapBits does.
BITMAPINFO info(int w, int h, int bpp) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = WORD(bpp);
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

TEST(GdiDibSection, TopDownBitsAreThePixels) {
  // A negative height makes the rows top-down, so memory starts with row 0. At 32 bpp a row is 4 *
  // 4 = 16 bytes with no padding, so pixel (x, y) is px[y * 4 + x], and (2, 2) is index 10.
  BITMAPINFO bi = info(4, -3, 32);
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(bits, nullptr);
  uint32_t* px = static_cast<uint32_t*>(bits);
  // DIB memory holds blue in the low byte, so 0x00FF0000 puts 255 in the red byte.
  px[1] = 0x00FF0000;  // row 0, column 1: red
  EXPECT_EQ(ptest_bitmap_pixel(b, 1, 0), RGB(255, 0, 0));
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, b);
  SetPixel(mem, 2, 2, RGB(0, 0, 255));
  EXPECT_EQ(px[2 * 4 + 2], 0x000000FFu);
  DIBSECTION ds;
  ASSERT_EQ(GetObjectA(b, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
  // The header keeps the negative height it was created with.
  EXPECT_EQ(ds.dsBmih.biHeight, -3);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(b);
}

TEST(GdiDibSection, BottomUpAndTwentyFourBits) {
  BITMAPINFO bi = info(3, 2, 24);
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(b, nullptr);
  uint8_t* p = static_cast<uint8_t*>(bits);
  // Bottom-up rows put the bottom row (y = 1) first in memory, and each pixel is stored blue,
  // green, red, so p[2] is the red byte of pixel (0, 1).
  p[2] = 255;  // the first row in memory is the bottom row
  EXPECT_EQ(ptest_bitmap_pixel(b, 0, 1), RGB(255, 0, 0));
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, b);
  SetPixel(mem, 2, 0, RGB(0, 255, 0));
  // Pixel (2, 0) sits on the top row, which starts at byte 12; column 2 starts at byte 6 within
  // it, and green is one byte further in, giving byte 19.
  EXPECT_EQ(p[12 + 6 + 1], 255);  // rows are 12 bytes (9 padded), top row second
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(b);
  BITMAPINFO eight = info(4, 4, 8);
  // An 8-bit request is refused, and the out pointer is reset to null rather than left at the old
  // bits.
  EXPECT_EQ(CreateDIBSection(nullptr, &eight, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
}

TEST(GdiDibBits, GetAndSetDIBitsRoundTrip) {
  GdiCanvas canvas(3, 2);
  SetPixel(canvas.dc, 0, 0, RGB(1, 2, 3));
  SetPixel(canvas.dc, 2, 1, RGB(200, 100, 50));
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  BITMAPINFO query{};
  query.bmiHeader.biSize = sizeof query.bmiHeader;
  SelectObject(canvas.dc, canvas.old);  // GetDIBits wants the bitmap free
  // With null bits and a line count of 0, GetDIBits fills only the header, which reports the
  // canvas as a 32-bpp 3 x 2 bitmap.
  ASSERT_NE(GetDIBits(screen, canvas.bitmap, 0, 0, nullptr, &query, DIB_RGB_COLORS), 0);
  EXPECT_EQ(query.bmiHeader.biWidth, 3);
  EXPECT_EQ(query.bmiHeader.biHeight, 2);
  EXPECT_EQ(query.bmiHeader.biBitCount, 32);
  BITMAPINFO bi = info(3, 2, 24);  // bottom-up, rows of 12 bytes
  std::vector<uint8_t> bits(24);
  ASSERT_EQ(GetDIBits(screen, canvas.bitmap, 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
  // The 24-byte buffer holds two rows of 12 bytes. Bytes 6..8 are column 2 of the bottom row,
  // stored blue, green, red, so they read 50, 100, 200.
  EXPECT_EQ(bits[6], 50);  // bottom row, column 2: blue byte first
  EXPECT_EQ(bits[8], 200);
  // The top row starts at byte 12, and its first byte is the blue of RGB(1, 2, 3).
  EXPECT_EQ(bits[12], 3);  // top row, column 0
  bits[0] = 0;
  bits[1] = 0;
  bits[2] = 255;  // bottom-left red
  ASSERT_EQ(SetDIBits(screen, canvas.bitmap, 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(ptest_bitmap_pixel(canvas.bitmap, 0, 1), RGB(255, 0, 0));
  // Writing the bottom row left the top row untouched.
  EXPECT_EQ(ptest_bitmap_pixel(canvas.bitmap, 0, 0), RGB(1, 2, 3));
  SelectObject(canvas.dc, canvas.bitmap);
  DeleteDC(screen);
}

TEST(GdiDibBits, MonochromeBitmapBits) {
  // With a set bit shown as white, 0xA0 (1010 0000) lights pixels 0 and 2 of row 0, and 0x50 (0101
  // 0000) lights pixels 1 and 3 of row 1.
  const BYTE rows[4] = {0xA0, 0x00, 0x50, 0x00};  // 4 x 2, rows padded to 2 bytes
  HBITMAP b = CreateBitmap(4, 2, 1, 1, rows);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ptest_bitmap_pixel(b, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(ptest_bitmap_pixel(b, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(ptest_bitmap_pixel(b, 1, 1), RGB(255, 255, 255));
  BYTE out[4] = {};
  // GetBitmapBits returns the device rows with their 2-byte padding, exactly as they were passed
  // in.
  EXPECT_EQ(GetBitmapBits(b, sizeof out, out), 4);
  EXPECT_EQ(std::memcmp(out, rows, 4), 0);
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  // A 1-bpp GetDIBits also writes a two-entry palette, so the header needs room for it right
  // behind.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
  } mono{};
  mono.h = info(4, -2, 1).bmiHeader;
  // DIB rows are padded to 4 bytes, so row 1 starts at dib[4]. The device bitmap pads its rows to
  // only 2 bytes.
  uint8_t dib[8] = {};
  ASSERT_EQ(GetDIBits(screen, b, 0, 2, dib, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS), 2);
  EXPECT_EQ(dib[0], 0xA0);
  EXPECT_EQ(dib[4], 0x50);
  // Palette entry 1, the colour of a set bit, is white.
  EXPECT_EQ(mono.colours[1].rgbRed, 255);
  DeleteDC(screen);
  DeleteObject(b);
}

// A compatible bitmap takes its depth from the bitmap selected in the DC. A screen DC gives 32
// bpp, and a fresh memory DC gives 1 bpp until a colour bitmap is selected into it.
TEST(GdiBitmap, CompatibleBitmapFollowsTheSelectedBitmap) {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 5, 5);
  BITMAP bm;
  GetObjectA(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP mono = CreateCompatibleBitmap(mem, 5, 5);
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(mem, colour);
  HBITMAP second = CreateCompatibleBitmap(mem, 5, 5);
  GetObjectA(second, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // A zero width yields a 1-wide monochrome bitmap rather than failing.
  HBITMAP empty = CreateCompatibleBitmap(mem, 0, 5);
  GetObjectA(empty, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // A negative width is refused, and so is a 100000 x 100000 bitmap at 4 bytes per pixel.
  EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
  SelectObject(mem, old);
  for (HBITMAP b : {colour, mono, second}) DeleteObject(b);
  DeleteDC(mem);
  DeleteDC(screen);
}

TEST(GdiBitmap, DrawingOnAMonochromeBitmapStoresBlackOrWhite) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mem, mono);
  // SetPixel returns the colour actually stored: the 200 grey becomes white, and the 128 grey
  // becomes black.
  EXPECT_EQ(SetPixel(mem, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(mem, 1, 0, RGB(128, 128, 128)), RGB(0, 0, 0));
  EXPECT_EQ(GetNearestColor(mem, RGB(250, 10, 250)), RGB(255, 255, 255));
  SelectObject(mem, old);
  DeleteObject(mono);
  DeleteDC(mem);
}

}  // namespace
