/*
 * Tests DrawStateA on grey face-coloured canvases for text, prefix text, icons and drawing
 * callbacks. A disabled image is drawn twice: first in the 3D highlight colour shifted one pixel
 * right and down, then in the shadow colour in place, so the shadow wins where the two overlap.
 * DSS_MONO paints the callback's dark pixels with the given brush and leaves its white pixels
 * alone.
 */
#include <gtest/gtest.h>

#include "gdi_test_canvas.h"

namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);

// Fills a black square inset by 2 on each side. With cx = cy = 10 the rectangle is {2, 2, 8, 8},
// which covers pixels 2 to 7.
BOOL CALLBACK draw_square(HDC hdc, LPARAM, WPARAM, int cx, int cy) {
  RECT r{2, 2, cx - 2, cy - 2};
  FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  return TRUE;
}

TEST(GdiDrawState, DisabledTextIsEmbossedHighlightBelowRightThenShadow) {
  GdiCanvas canvas(80, 20, kFace);
  SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
  ASSERT_TRUE(DrawStateA(canvas.dc, nullptr, nullptr, reinterpret_cast<LPARAM>("Wide"), 0, 2, 2, 0, 0,
                         DST_TEXT | DSS_DISABLED));
  int shadow = canvas.count(GetSysColor(COLOR_3DSHADOW));
  int highlight = canvas.count(GetSysColor(COLOR_3DHILIGHT));
  EXPECT_GT(shadow, 10);
  EXPECT_GT(highlight, 5);
  // A disabled image uses only the two 3D colours, so the text colour never shows.
  EXPECT_EQ(canvas.count(RGB(0, 0, 0)), 0);
  // The highlight is the shape moved by one pixel right and down: the top-left-most shadow
  // pixel has no highlight above or left of it.
  bool found = false;
  // The scan goes row by row, so the first shadow pixel found is the topmost, and among those the
  // leftmost. The highlight copy, shifted down and right, cannot reach above or left of it.
  for (int y = 0; y < 20 && !found; ++y)
    for (int x = 0; x < 80 && !found; ++x)
      if (canvas.at(x, y) == GetSysColor(COLOR_3DSHADOW)) {
        found = true;
        EXPECT_NE(canvas.at(x - 1, y - 1), GetSysColor(COLOR_3DHILIGHT));
      }
  EXPECT_TRUE(found);
}

TEST(GdiDrawState, ComplexCallbackNormalMonoAndDisabled) {
  GdiCanvas canvas(40, 12, kFace);
  ASSERT_TRUE(DrawStateA(canvas.dc, nullptr, draw_square, 0, 0, 0, 0, 10, 10, DST_COMPLEX));
  EXPECT_EQ(canvas.at(5, 5), RGB(0, 0, 0));  // drawn in place, offset by (x, y)
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Drawn at x = 12, the square covers x 14 to 19, so (17, 5) is red. (12, 0) falls in the white
  // margin and keeps the face colour.
  ASSERT_TRUE(DrawStateA(canvas.dc, red, draw_square, 0, 0, 12, 0, 10, 10, DST_COMPLEX | DSS_MONO));
  EXPECT_EQ(canvas.at(17, 5), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(12, 0), kFace);  // white parts of the drawing leave the target alone
  // At x = 24 the shadow covers x 26 to 31 and y 2 to 7, and the highlight covers x 27 to 32 and y
  // 3 to 8. (27, 4) lies in both and shows shadow because the shadow is drawn last. (31, 8) lies
  // below the shadow, so only the highlight reaches it.
  ASSERT_TRUE(DrawStateA(canvas.dc, nullptr, draw_square, 0, 0, 24, 0, 10, 10, DST_COMPLEX | DSS_DISABLED));
  EXPECT_EQ(canvas.at(27, 4), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(canvas.at(31, 8), GetSysColor(COLOR_3DHILIGHT));  // one right and down of the last shape pixel
  DeleteObject(red);
  // DST_COMPLEX with no callback has nothing to draw, and the call fails.
  EXPECT_FALSE(DrawStateA(canvas.dc, nullptr, nullptr, 0, 0, 0, 0, 10, 10, DST_COMPLEX));
}

TEST(GdiDrawState, DisabledIconUsesItsNonWhitePixels) {
  // The icon is white with a blue square at 2 to 5, and an all-black mask makes every pixel
  // opaque.
  HBITMAP colour = CreateBitmap(8, 8, 1, 32, nullptr);
  HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, colour);
  PatBlt(mem, 0, 0, 8, 8, WHITENESS);
  RECT dark{2, 2, 6, 6};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
  FillRect(mem, &dark, blue);
  SelectObject(mem, mask);
  PatBlt(mem, 0, 0, 8, 8, BLACKNESS);  // all opaque
  SelectObject(mem, old);
  DeleteDC(mem);
  ICONINFO ii{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  GdiCanvas canvas(12, 12, kFace);
  ASSERT_TRUE(
      DrawStateA(canvas.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 8, 8, DST_ICON | DSS_DISABLED));
  // The blue square becomes shadow at 2 to 5, and its highlight copy reaches 6, so (6, 6) is
  // highlight. The white pixels count as background and leave the face untouched.
  EXPECT_EQ(canvas.at(3, 3), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(canvas.at(6, 6), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(canvas.at(0, 0), kFace);
  EXPECT_EQ(canvas.count(RGB(0, 0, 200)), 0);
  // A size of 0 x 0 draws the icon at its own 8 x 8 size, and without DSS_DISABLED the blue comes
  // back.
  ASSERT_TRUE(DrawStateA(canvas.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0, DST_ICON));
  EXPECT_EQ(canvas.at(3, 3), RGB(0, 0, 200));
  DestroyIcon(icon);
  DeleteObject(colour);
  DeleteObject(mask);
  DeleteObject(blue);
}

TEST(GdiDrawState, PrefixTextUnderlinesTheAccessKey) {
  GdiCanvas canvas(60, 20, RGB(255, 255, 255));
  SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(canvas.dc, TRANSPARENT);
  DrawStateA(canvas.dc, nullptr, nullptr, reinterpret_cast<LPARAM>("&Hidden"), 0, 0, 0, 0, 0,
             DST_PREFIXTEXT | DSS_HIDEPREFIX);
  int hidden = canvas.count(RGB(0, 0, 0));
  canvas.clear(RGB(255, 255, 255));
  DrawStateA(canvas.dc, nullptr, nullptr, reinterpret_cast<LPARAM>("&Hidden"), 0, 0, 0, 0, 0, DST_PREFIXTEXT);
  int shown = canvas.count(RGB(0, 0, 0));
  EXPECT_GT(shown, hidden);
  canvas.clear(RGB(255, 255, 255));
  DrawStateA(canvas.dc, nullptr, nullptr, reinterpret_cast<LPARAM>("&Hidden"), 0, 0, 0, 0, 0,
             DST_PREFIXTEXT | DSS_PREFIXONLY);
  // DSS_PREFIXONLY draws just the underline, so its black pixels equal the underline's share of
  // the full drawing.
  EXPECT_EQ(canvas.count(RGB(0, 0, 0)), shown - hidden);
}

}  // namespace
