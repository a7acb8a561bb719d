/*
 * Tests block transfers between GdiCanvas surfaces: the exact per-pixel result of raster
 * operations, PatBlt's refusal of source operations and its negative extents, colour conversion
 * between monochrome and colour bitmaps, stretching with mirroring, overlapping copies,
 * pattern-brush tiling from the brush origin, mask-chosen operations and colour-keyed
 * transparency. The canvases supply a DC, at() to read one pixel and count() to count pixels of a
 * colour. Several tests check one pixel and then the whole count, so a partial fill also fails.
 */
#include <gtest/gtest.h>

#include "gdi_test_canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The ~ operator also sets the unused top byte of a COLORREF, so this masks back to 24 bits to
// match what a pixel read returns. For example, ~RGB(0xF0, 0x0F, 0x33) is 0xFFCCF00F, which
// becomes 0x00CCF00F.
COLORREF bits(COLORREF c) { return c & 0xFFFFFF; }

// Every operation on the same source, pattern and destination: a table of expected results
// computed from the operation's truth table.
TEST(GdiBlit, RasterOperationsAreExactPerPixel) {
  // Raster operations combine each bit on its own, so the expected results can be computed with
  // bitwise operators straight on the packed COLORREF values.
  const COLORREF source = RGB(0xF0, 0x0F, 0x33), pattern = RGB(0xCC, 0xAA, 0x55), dest = RGB(0xAA, 0x66, 0x0F);
  struct Case {
    const char* name;
    DWORD rop;
    COLORREF expected;
  };
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, source},
      {"SRCAND", SRCAND, source & dest},
      {"SRCPAINT", SRCPAINT, source | dest},
      {"SRCINVERT", SRCINVERT, source ^ dest},
      {"SRCERASE", SRCERASE, bits(source & ~dest)},
      {"NOTSRCCOPY", NOTSRCCOPY, bits(~source)},
      {"NOTSRCERASE", NOTSRCERASE, bits(~(source | dest))},
      {"MERGECOPY", MERGECOPY, source & pattern},
      {"MERGEPAINT", MERGEPAINT, bits(~source | dest)},
      {"PATCOPY", PATCOPY, pattern},
      {"PATPAINT", PATPAINT, bits(pattern | ~source | dest)},
      {"PATINVERT", PATINVERT, pattern ^ dest},
      {"DSTINVERT", DSTINVERT, bits(~dest)},
      {"BLACKNESS", BLACKNESS, kBlack},
      {"WHITENESS", WHITENESS, kWhite},
      {"DPSoo 0xFE", 0x00FE0000, pattern | source | dest},
  };
  // One source is shared by all cases, but each case gets a fresh destination, so the results do
  // not build on each other.
  GdiCanvas src(4, 4, source);
  for (const Case& c : cases) {
    GdiCanvas dst(4, 4, dest);
    HBRUSH brush = CreateSolidBrush(pattern);
    // Operations that use a pattern take the brush selected into the destination DC.
    HGDIOBJ old = SelectObject(dst.dc, brush);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, c.rop)) << c.name;
    EXPECT_EQ(dst.at(2, 2), c.expected) << c.name;
    // A 4 x 4 destination has 16 pixels, and every one of them must match.
    EXPECT_EQ(dst.count(c.expected), 16) << c.name;
    SelectObject(dst.dc, old);
    DeleteObject(brush);
  }
}

TEST(GdiBlit, PatBltRefusesOperationsThatNeedASource) {
  GdiCanvas dst(4, 4);
  // SRCCOPY reads a source, and PatBlt has none, so the call fails.
  EXPECT_FALSE(PatBlt(dst.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_TRUE(PatBlt(dst.dc, 0, 0, 2, 2, BLACKNESS));
  EXPECT_EQ(dst.count(kBlack), 4);
  // Negative extents count back from the origin.
  EXPECT_TRUE(PatBlt(dst.dc, 4, 4, -2, -2, BLACKNESS));
  EXPECT_EQ(dst.count(kBlack), 8);
  EXPECT_EQ(dst.at(3, 3), kBlack);
}

TEST(GdiBlit, MonochromeSourceTakesTextAndBackgroundColours) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(8, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mem, mono);
  PatBlt(mem, 0, 0, 8, 1, WHITENESS);
  // The first BLACKNESS clears bits 0..2, and the WHITENESS before it left the rest set.
  PatBlt(mem, 0, 0, 3, 1, BLACKNESS);  // bits 0 0 0 1 1 1 1 1
  GdiCanvas dst(8, 1);
  SetTextColor(dst.dc, RGB(255, 0, 0));
  SetBkColor(dst.dc, RGB(0, 0, 255));
  BitBlt(dst.dc, 0, 0, 8, 1, mem, 0, 0, SRCCOPY);
  // Clear source bits take the destination's text colour (red), and set bits take its background
  // colour (blue).
  EXPECT_EQ(dst.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(2, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(3, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.at(7, 0), RGB(0, 0, 255));
  SelectObject(mem, old);
  DeleteObject(mono);
  DeleteDC(mem);
}

TEST(GdiBlit, ColourSourceOnMonochromeMakesTheBackgroundColourWhite) {
  GdiCanvas src(4, 1, RGB(10, 20, 30));
  SetPixel(src.dc, 1, 0, RGB(255, 255, 255));
  SetPixel(src.dc, 2, 0, RGB(0, 0, 0));
  // The source DC's background colour decides the conversion. Pixels equal to it become white, and
  // every other pixel becomes black, including the pure white pixel at x = 1.
  SetBkColor(src.dc, RGB(10, 20, 30));
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(mem, 4, 1);  // a fresh memory DC holds a monochrome bitmap
  BITMAP bm;
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(mem, mono);
  BitBlt(mem, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(ptest_bitmap_pixel(mono, 0, 0), kWhite);  // background colour
  EXPECT_EQ(ptest_bitmap_pixel(mono, 1, 0), kBlack);  // white is not the background colour
  EXPECT_EQ(ptest_bitmap_pixel(mono, 2, 0), kBlack);
  EXPECT_EQ(ptest_bitmap_pixel(mono, 3, 0), kWhite);
  SelectObject(mem, old);
  DeleteObject(mono);
  DeleteDC(mem);
}

TEST(GdiBlit, StretchBltScalesAndMirrors) {
  GdiCanvas src(2, 1);
  SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
  GdiCanvas dst(4, 2);
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.at(3, 1), RGB(0, 0, 255));
  // A negative width drawn from x = 4 mirrors the image, so the blue source pixel lands on the
  // left.
  ASSERT_TRUE(StretchBlt(dst.dc, 4, 0, -4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.at(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.at(3, 0), RGB(255, 0, 0));
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmapSeesTheOldPixels) {
  GdiCanvas c(6, 1);
  for (int x = 0; x < 6; ++x) SetPixel(c.dc, x, 0, RGB(x * 10, 0, 0));
  // Shifting right by one inside the same bitmap gives each pixel its left neighbour's old value,
  // rather than spreading pixel 0 across the row.
  BitBlt(c.dc, 1, 0, 5, 1, c.dc, 0, 0, SRCCOPY);
  for (int x = 1; x < 6; ++x) EXPECT_EQ(c.at(x, 0), RGB((x - 1) * 10, 0, 0)) << x;
}

TEST(GdiBlit, PatternBrushTilesFromTheBrushOrigin) {
  HDC mem = CreateCompatibleDC(nullptr);
  // Builds a 2 x 2 checker with black at (0, 0) and (1, 1), and white elsewhere.
  HBITMAP pattern = CreateBitmap(2, 2, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mem, pattern);
  PatBlt(mem, 0, 0, 2, 2, WHITENESS);
  SetPixel(mem, 0, 0, RGB(0, 0, 0));
  SetPixel(mem, 1, 1, RGB(0, 0, 0));
  SelectObject(mem, old);
  DeleteDC(mem);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);  // the brush keeps its own copy
  GdiCanvas dst(4, 4);
  SetTextColor(dst.dc, RGB(255, 0, 0));
  SetBkColor(dst.dc, RGB(0, 255, 0));
  RECT r{0, 0, 4, 4};
  FillRect(dst.dc, &r, brush);
  // The monochrome pattern draws black bits in the text colour (red) and white bits in the
  // background colour (green). The pattern repeats every 2 pixels, so (3, 3) is in step with (0,
  // 0).
  EXPECT_EQ(dst.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(dst.at(3, 3), RGB(255, 0, 0));
  // A brush origin of x = 1 shifts the tiling one pixel right, which swaps the colours seen at (0,
  // 0) and (1, 0).
  SetBrushOrgEx(dst.dc, 1, 0, nullptr);
  FillRect(dst.dc, &r, brush);
  EXPECT_EQ(dst.at(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(dst.at(1, 0), RGB(255, 0, 0));
  DeleteObject(brush);
}

TEST(GdiBlit, MaskBltChoosesOperationByMaskBit) {
  GdiCanvas src(2, 1, RGB(255, 0, 0));
  GdiCanvas dst(2, 1, RGB(0, 0, 255));
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, mask);
  SetPixel(mem, 0, 0, RGB(255, 255, 255));
  SetPixel(mem, 1, 0, RGB(0, 0, 0));
  SelectObject(mem, old);
  DeleteDC(mem);
  // MAKEROP4 applies its first operation where the mask bit is set (white at x = 0) and its second
  // where the mask bit is clear. The second operation leaves pixel 1 at the destination's blue.
  ASSERT_TRUE(MaskBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  EXPECT_EQ(dst.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(1, 0), RGB(0, 0, 255));
  DeleteObject(mask);
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColour) {
  GdiCanvas src(2, 1, RGB(255, 0, 255));
  SetPixel(src.dc, 1, 0, RGB(1, 2, 3));
  GdiCanvas dst(2, 1, RGB(0, 0, 0));
  // Source pixels equal to the key colour are not copied, so the destination shows through at x =
  // 0.
  ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(dst.at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dst.at(1, 0), RGB(1, 2, 3));
}

}  // namespace
