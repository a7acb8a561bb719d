/*
 * Tests icon handles: building them with CreateIconIndirect, drawing with DrawIconEx, copying with
 * GetIconInfo, CopyIcon and CopyImage, and destroying them, with ptest_icon_count tracking live
 * icons. Several checks rely on the 4 x 4 test icon from make_icon, whose left column is
 * transparent. The last test checks that two display DCs write to one shared screen while each
 * keeps its own origin and clip.
 */
#include <gtest/gtest.h>

#include "gdi_test_canvas.h"

namespace {

// A mid green that is neither icon colour, so transparent pixels are easy to tell apart.
constexpr COLORREF kBack = RGB(0, 128, 0);

// A 4 x 4 icon: red with a transparent left column.
HICON make_icon(HBITMAP* colour_out = nullptr, HBITMAP* mask_out = nullptr) {
  // The colour bitmap is black with columns 1 to 3 red. The mask is black (opaque) except column
  // 0, which is white (transparent).
  HBITMAP colour = CreateBitmap(4, 4, 1, 32, nullptr);
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, colour);
  PatBlt(mem, 0, 0, 4, 4, BLACKNESS);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{1, 0, 4, 4};
  FillRect(mem, &r, red);
  DeleteObject(red);
  SelectObject(mem, mask);
  PatBlt(mem, 0, 0, 4, 4, BLACKNESS);
  PatBlt(mem, 0, 0, 1, 4, WHITENESS);
  SelectObject(mem, old);
  DeleteDC(mem);
  ICONINFO ii{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&ii);
  // Given an out pointer, the caller owns that bitmap. Otherwise it is deleted here once the icon
  // holds its own copy.
  if (colour_out) *colour_out = colour;
  else DeleteObject(colour);
  if (mask_out) *mask_out = mask;
  else DeleteObject(mask);
  return icon;
}

TEST(GdiIcon, CreateDrawAndDestroy) {
  size_t before = ptest_icon_count();
  HICON icon = make_icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(ptest_icon_count(), before + 1);
  GdiCanvas canvas(8, 8, kBack);
  // At its own size the icon covers x 2 to 5. (2, 2) is the transparent column, (3, 2) is red, and
  // (6, 2) is outside the icon.
  ASSERT_TRUE(DrawIconEx(canvas.dc, 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.at(2, 2), kBack);
  EXPECT_EQ(canvas.at(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(6, 2), kBack);
  // Stretched to 8 x 8 from the corner.
  ASSERT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.at(1, 7), kBack);
  EXPECT_EQ(canvas.at(7, 7), RGB(255, 0, 0));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(ptest_icon_count(), before);
  // After destruction the handle is no longer valid: a second destroy and a draw both fail.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST(GdiIcon, MaskAndImagePartsAndTheFlickerFreeBrush) {
  HICON icon = make_icon();
  GdiCanvas canvas(4, 4, kBack);
  DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_MASK);
  EXPECT_EQ(canvas.at(0, 0), kBack);         // AND with white keeps the background
  EXPECT_EQ(canvas.at(2, 0), RGB(0, 0, 0));  // AND with black clears it
  canvas.clear(kBack);
  DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_IMAGE);
  EXPECT_EQ(canvas.at(0, 0), RGB(0, 0, 0));  // the image alone, copied
  EXPECT_EQ(canvas.at(2, 0), RGB(255, 0, 0));
  canvas.clear(kBack);
  // With a background brush, the icon is composed over that brush, so the transparent column shows
  // the brush colour (white here) instead of the green canvas.
  DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), DI_NORMAL);
  EXPECT_EQ(canvas.at(0, 0), RGB(255, 255, 255));
  DestroyIcon(icon);
}

TEST(GdiIcon, IconInfoGivesNewCopies) {
  HBITMAP colour, mask;
  HICON icon = make_icon(&colour, &mask);
  DeleteObject(colour);  // the icon keeps its own copies
  DeleteObject(mask);
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(icon, &ii));
  EXPECT_TRUE(ii.fIcon);
  // The hotspot given was 0, and a 4-pixel-wide icon reports 2, the centre.
  EXPECT_EQ(ii.xHotspot, 2u);
  // GetIconInfo returns new bitmaps that the caller must delete, and the mask stays 1 bit per
  // pixel.
  EXPECT_NE(ii.hbmColor, colour);
  EXPECT_EQ(ptest_bitmap_pixel(ii.hbmColor, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(ptest_bitmap_pixel(ii.hbmMask, 0, 0), RGB(255, 255, 255));
  BITMAP bm;
  GetObjectA(ii.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  ICONINFO again{};
  ASSERT_TRUE(GetIconInfo(icon, &again));  // still whole after the copies went
  DeleteObject(again.hbmColor);
  DeleteObject(again.hbmMask);
  DestroyIcon(icon);
}

TEST(GdiIcon, CopiesAreIndependent) {
  HICON icon = make_icon();
  HICON copy = CopyIcon(icon);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, icon);
  DestroyIcon(icon);
  GdiCanvas canvas(4, 4, kBack);
  EXPECT_TRUE(DrawIconEx(canvas.dc, 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.at(2, 2), RGB(255, 0, 0));
  // Scaling to 8 x 8 makes a new icon whose colour bitmap is 8 wide.
  HICON bigger = static_cast<HICON>(CopyImage(copy, IMAGE_ICON, 8, 8, 0));
  ICONINFO ii;
  GetIconInfo(bigger, &ii);
  BITMAP bm;
  GetObjectA(ii.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 8);
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  // LR_COPYRETURNORG at the icon's own size hands back the same handle instead of a copy.
  EXPECT_EQ(CopyImage(copy, IMAGE_ICON, 4, 4, LR_COPYRETURNORG), copy);
  DestroyIcon(bigger);
  DestroyIcon(copy);
}

TEST(GdiIcon, MonochromeIconHasTheMaskAboveTheImage) {
  // 2 x 2: AND rows 10 / 00, XOR rows 00 / 01 (in the top bit of each padded row).
  const BYTE bits[8] = {0x80, 0, 0x00, 0, 0x00, 0, 0x40, 0};
  // A monochrome icon has no colour bitmap. Its mask is twice as tall, with the AND rows above the
  // XOR rows, and each 1-bit row is padded to two bytes.
  HBITMAP mask = CreateBitmap(2, 4, 1, 1, bits);
  ICONINFO ii{TRUE, 0, 0, mask, nullptr};
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  GdiCanvas canvas(2, 2, RGB(10, 20, 30));
  DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(canvas.at(0, 0), RGB(10, 20, 30));     // AND 1, XOR 0: unchanged
  EXPECT_EQ(canvas.at(1, 0), RGB(0, 0, 0));        // AND 0, XOR 0: black
  EXPECT_EQ(canvas.at(1, 1), RGB(255, 255, 255));  // AND 0, XOR 1: white
  DestroyIcon(icon);
  DeleteObject(mask);
}

TEST(GdiIcon, CopyImageOfBitmaps) {
  GdiCanvas canvas(4, 2, RGB(255, 0, 0));
  // Stretches the uniform red 4 x 2 canvas bitmap to 8 x 4, so every pixel of the copy stays red.
  HBITMAP copy = static_cast<HBITMAP>(CopyImage(canvas.bitmap, IMAGE_BITMAP, 8, 4, LR_CREATEDIBSECTION));
  ASSERT_NE(copy, nullptr);
  DIBSECTION ds;
  // GetObjectA fills the whole DIBSECTION only for a DIB section, which is why the returned size
  // is compared.
  ASSERT_EQ(GetObjectA(copy, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 8);
  EXPECT_NE(ds.dsBm.bmBits, nullptr);
  EXPECT_EQ(ptest_bitmap_pixel(copy, 7, 3), RGB(255, 0, 0));
  DeleteObject(copy);
  // A size of 0 x 0 keeps the source size, and LR_MONOCHROME gives 1 bit per pixel.
  HBITMAP mono = static_cast<HBITMAP>(CopyImage(canvas.bitmap, IMAGE_BITMAP, 0, 0, LR_MONOCHROME));
  BITMAP bm;
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(mono);
}

TEST(GdiDisplayDc, DisplayDcsShareTheScreenAndHonourOriginAndClip) {
  HDC a = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC b = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  // a's logical (0, 0) maps to screen (100, 50), and its clip limits drawing to logical 0 to 9.
  // The fill from -5 to 20 therefore lands only on screen columns 100 to 109.
  SetViewportOrgEx(a, 100, 50, nullptr);
  IntersectClipRect(a, 0, 0, 10, 10);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{-5, -5, 20, 20};
  FillRect(a, &r, red);
  DeleteObject(red);
  EXPECT_EQ(GetPixel(b, 100, 50), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(b, 109, 59), RGB(255, 0, 0));
  EXPECT_NE(GetPixel(b, 110, 50), RGB(255, 0, 0));
  EXPECT_NE(GetPixel(b, 99, 50), RGB(255, 0, 0));
  RECT box;
  // The clip on a belongs to that DC alone, so b's clip box still spans the full screen width.
  GetClipBox(b, &box);
  EXPECT_EQ(box.right, GetSystemMetrics(SM_CXSCREEN));
  DeleteDC(a);
  DeleteDC(b);
}

}  // namespace
