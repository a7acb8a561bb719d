/*
 * Checks DrawEdge and DrawFocusRect by sampling fixed pixels. For the rectangle {2, 2, 18, 18} the
 * outer ring lies on rows and columns 2 and 17 and the inner ring on 3 and 16, so probes at the
 * middle of each side read one colour per ring per side. Untouched pixels keep the marker colour
 * that fills the canvas.
 */
#include <gtest/gtest.h>

#include "gdi_test_canvas.h"

namespace {

constexpr COLORREF kMarker = RGB(1, 2, 3);

// A short name that keeps the table of expected colours readable.
COLORREF sys(int i) { return GetSysColor(i); }

// The colours of the four sides of each ring, probed in the middle of each side.
TEST(GdiDrawEdge, ColoursPerEdgeType) {
  struct Case {
    const char* name;
    UINT edge;
    UINT flags;
    COLORREF outer_top, outer_bottom, inner_top, inner_bottom;
  };
  // Each row gives the top-left and bottom-right colours of the outer ring and then of the inner
  // ring. BF_SOFT swaps the top-left colours of the two rings, BF_FLAT draws shadow around face,
  // and BF_MONO draws frame around window.
  const Case cases[] = {
      {"raised", EDGE_RAISED, BF_RECT, sys(COLOR_3DLIGHT), sys(COLOR_3DDKSHADOW), sys(COLOR_3DHILIGHT),
       sys(COLOR_3DSHADOW)},
      {"sunken", EDGE_SUNKEN, BF_RECT, sys(COLOR_3DSHADOW), sys(COLOR_3DHILIGHT), sys(COLOR_3DDKSHADOW),
       sys(COLOR_3DLIGHT)},
      {"etched", EDGE_ETCHED, BF_RECT, sys(COLOR_3DSHADOW), sys(COLOR_3DHILIGHT), sys(COLOR_3DHILIGHT),
       sys(COLOR_3DSHADOW)},
      {"bump", EDGE_BUMP, BF_RECT, sys(COLOR_3DLIGHT), sys(COLOR_3DDKSHADOW), sys(COLOR_3DDKSHADOW),
       sys(COLOR_3DLIGHT)},
      {"raised soft", EDGE_RAISED, BF_RECT | BF_SOFT, sys(COLOR_3DHILIGHT), sys(COLOR_3DDKSHADOW), sys(COLOR_3DLIGHT),
       sys(COLOR_3DSHADOW)},
      {"flat", EDGE_RAISED, BF_RECT | BF_FLAT, sys(COLOR_3DSHADOW), sys(COLOR_3DSHADOW), sys(COLOR_3DFACE),
       sys(COLOR_3DFACE)},
      {"mono", EDGE_SUNKEN, BF_RECT | BF_MONO, sys(COLOR_WINDOWFRAME), sys(COLOR_WINDOWFRAME), sys(COLOR_WINDOW),
       sys(COLOR_WINDOW)},
  };
  for (const Case& c : cases) {
    GdiCanvas canvas(20, 20, kMarker);
    RECT r{2, 2, 18, 18};
    ASSERT_TRUE(DrawEdge(canvas.dc, &r, c.edge, c.flags)) << c.name;
    EXPECT_EQ(canvas.at(10, 2), c.outer_top) << c.name;
    EXPECT_EQ(canvas.at(2, 10), c.outer_top) << c.name;
    EXPECT_EQ(canvas.at(10, 17), c.outer_bottom) << c.name;
    EXPECT_EQ(canvas.at(17, 10), c.outer_bottom) << c.name;
    EXPECT_EQ(canvas.at(10, 3), c.inner_top) << c.name;
    EXPECT_EQ(canvas.at(3, 10), c.inner_top) << c.name;
    EXPECT_EQ(canvas.at(10, 16), c.inner_bottom) << c.name;
    EXPECT_EQ(canvas.at(16, 10), c.inner_bottom) << c.name;
    // BF_MIDDLE is not set, so the inside stays the marker colour, and nothing outside the
    // rectangle is touched.
    EXPECT_EQ(canvas.at(10, 10), kMarker) << c.name;  // no BF_MIDDLE
    EXPECT_EQ(canvas.at(1, 1), kMarker) << c.name;
  }
}

// With one ring on a 10 x 10 rectangle, only (0, 0) takes the top-left colour. The top-right and
// bottom-left corners go to the bottom-right colour.
TEST(GdiDrawEdge, BottomRightColourOwnsTheOddCorners) {
  GdiCanvas canvas(10, 10, kMarker);
  RECT r{0, 0, 10, 10};
  DrawEdge(canvas.dc, &r, BDR_RAISEDOUTER, BF_RECT);
  EXPECT_EQ(canvas.at(0, 0), sys(COLOR_3DLIGHT));
  EXPECT_EQ(canvas.at(9, 0), sys(COLOR_3DDKSHADOW));
  EXPECT_EQ(canvas.at(0, 9), sys(COLOR_3DDKSHADOW));
  EXPECT_EQ(canvas.at(9, 9), sys(COLOR_3DDKSHADOW));
}

TEST(GdiDrawEdge, AdjustMiddleAndPartialSides) {
  GdiCanvas canvas(20, 20, kMarker);
  RECT r{2, 2, 18, 18};
  // Two rings mean BF_ADJUST shrinks each side by 2, so 2 becomes 4 and 18 becomes 16, and
  // BF_MIDDLE fills the inside with face.
  DrawEdge(canvas.dc, &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST);
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.top, 4);
  EXPECT_EQ(r.right, 16);
  EXPECT_EQ(r.bottom, 16);
  EXPECT_EQ(canvas.at(10, 10), sys(COLOR_3DFACE));
  // Only the bottom side: nothing on top, the adjusted rectangle shrinks at the bottom only.
  GdiCanvas other(20, 20, kMarker);
  RECT b{2, 2, 18, 18};
  // Etched reverses to highlight on the outer bottom row 17 and shadow on the inner row 16. Only
  // bottom moves, from 18 to 16.
  DrawEdge(other.dc, &b, EDGE_ETCHED, BF_BOTTOM | BF_ADJUST);
  EXPECT_EQ(other.at(10, 2), kMarker);
  EXPECT_EQ(other.at(10, 17), sys(COLOR_3DHILIGHT));
  EXPECT_EQ(other.at(10, 16), sys(COLOR_3DSHADOW));
  EXPECT_EQ(b.top, 2);
  EXPECT_EQ(b.bottom, 16);
}

TEST(GdiFocusRect, InvertsEveryOtherBorderPixelAndUndoesItself) {
  GdiCanvas canvas(10, 10);
  RECT r{1, 1, 9, 9};
  // The 8 x 8 border ring has 4 * 8 - 4 = 28 pixels. Inverting every other one on white leaves 14
  // black, and a second call inverts them back.
  ASSERT_TRUE(DrawFocusRect(canvas.dc, &r));
  int black = canvas.count(RGB(0, 0, 0));
  EXPECT_EQ(black, 14);  // half of the 28 border pixels
  EXPECT_EQ(canvas.at(5, 5), RGB(255, 255, 255));
  EXPECT_NE(canvas.at(1, 1), canvas.at(2, 1));
  DrawFocusRect(canvas.dc, &r);
  EXPECT_EQ(canvas.count(RGB(0, 0, 0)), 0);
}

}  // namespace
