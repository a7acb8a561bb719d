/*
 * Checks the line and shape primitives against pixels read back from a GdiCanvas. The canvas
 * provides a drawing dc over a bitmap, counts pixels of a colour over the whole surface or inside
 * a rectangle, reads single pixels with at, and repaints the surface with clear. Each test selects
 * its own pen or brush, draws, and inspects the result. Where it made its own object, it selects
 * the old one back before deleting it. Most expected counts follow from GDI's rule that the end
 * point of a line and the right and bottom edges of a shape are not drawn.
 */
#include <gtest/gtest.h>

#include "gdi_test_canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Every case draws one segment on a fresh white canvas. For example, (2,5) to (12,5) sets x =
// 2..11, which is ten pixels ending at (11,5), and the diagonal (1,1) to (8,8) sets seven.
TEST(GdiLines, LineToDrawsUpToButNotIncludingTheEndPoint) {
  struct Case {
    POINT from, to;
    int pixels;
    POINT last_drawn;
  };
  const Case cases[] = {
      {{2, 5}, {12, 5}, 10, {11, 5}},  // rightwards
      {{12, 5}, {2, 5}, 10, {3, 5}},   // leftwards
      {{4, 1}, {4, 9}, 8, {4, 8}},     // downwards
      {{1, 1}, {8, 8}, 7, {7, 7}},     // diagonal
      {{5, 5}, {5, 5}, 0, {-1, -1}},   // a point: nothing
  };
  for (const Case& c : cases) {
    GdiCanvas canvas(16, 16);
    MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
    ASSERT_TRUE(LineTo(canvas.dc, c.to.x, c.to.y));
    EXPECT_EQ(canvas.count(kBlack), c.pixels) << c.from.x << "," << c.from.y;
    // The end point is never drawn, including the zero-length case where it equals the start.
    EXPECT_EQ(canvas.at(c.to.x, c.to.y), kWhite);
    if (c.pixels) {
      EXPECT_EQ(canvas.at(c.from.x, c.from.y), kBlack);
      EXPECT_EQ(canvas.at(c.last_drawn.x, c.last_drawn.y), kBlack);
    }
    // LineTo leaves the current position at the end point even though that pixel stays white.
    POINT pos;
    GetCurrentPositionEx(canvas.dc, &pos);
    EXPECT_EQ(pos.x, c.to.x);
    EXPECT_EQ(pos.y, c.to.y);
  }
}

TEST(GdiLines, PenColourAndBinaryOperation) {
  // The third argument colours the whole canvas, so the XOR and NOT results below are worked
  // against (0x12,0x34,0x56) rather than white.
  GdiCanvas canvas(20, 4, RGB(0x12, 0x34, 0x56));
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(canvas.dc, red);
  MoveToEx(canvas.dc, 0, 1, nullptr);
  LineTo(canvas.dc, 20, 1);
  EXPECT_EQ(canvas.at(5, 1), kRed);
  SetROP2(canvas.dc, R2_XORPEN);
  MoveToEx(canvas.dc, 0, 2, nullptr);
  LineTo(canvas.dc, 20, 2);
  // XOR of red (0xFF,0,0) with the background flips only the red byte: 0x12 ^ 0xFF = 0xED.
  EXPECT_EQ(canvas.at(5, 2), RGB(0x12 ^ 0xFF, 0x34, 0x56));
  SetROP2(canvas.dc, R2_NOT);
  MoveToEx(canvas.dc, 0, 3, nullptr);
  LineTo(canvas.dc, 20, 3);
  // R2_NOT ignores the pen and inverts the background: 0xFF - 0x12 = 0xED, 0xFF - 0x34 = 0xCB,
  // 0xFF - 0x56 = 0xA9.
  EXPECT_EQ(canvas.at(5, 3), RGB(0xED, 0xCB, 0xA9));
  SelectObject(canvas.dc, old);
  DeleteObject(red);
}

TEST(GdiLines, DottedPenLeavesGapsThatOpaqueModeFills) {
  GdiCanvas canvas(30, 3);
  HPEN dot = CreatePen(PS_DOT, 1, kBlack);
  HGDIOBJ old = SelectObject(canvas.dc, dot);
  SetBkMode(canvas.dc, TRANSPARENT);
  MoveToEx(canvas.dc, 0, 0, nullptr);
  LineTo(canvas.dc, 12, 0);
  EXPECT_EQ(canvas.at(0, 0), kBlack);
  EXPECT_EQ(canvas.at(2, 0), kBlack);
  EXPECT_EQ(canvas.at(3, 0), kWhite);
  EXPECT_EQ(canvas.at(6, 0), kBlack);
  // The twelve pixels 0..11 run three on and three off, so 0-2 and 6-8 are black, six in all.
  EXPECT_EQ(canvas.count(RECT{0, 0, 30, 1}, kBlack), 6);
  SetBkMode(canvas.dc, OPAQUE);
  SetBkColor(canvas.dc, kBlue);
  MoveToEx(canvas.dc, 0, 2, nullptr);
  LineTo(canvas.dc, 12, 2);
  // In opaque mode the same pattern keeps its six black dots, and the six gaps take the background
  // colour.
  EXPECT_EQ(canvas.count(RECT{0, 2, 30, 3}, kBlack), 6);
  EXPECT_EQ(canvas.count(RECT{0, 2, 30, 3}, kBlue), 6);
  SelectObject(canvas.dc, old);
  DeleteObject(dot);
}

TEST(GdiLines, PolylineJoinsSegmentsWithoutItsLastPoint) {
  GdiCanvas canvas(10, 10);
  POINT pts[] = {{1, 1}, {6, 1}, {6, 6}};
  ASSERT_TRUE(Polyline(canvas.dc, pts, 3));
  // Segment (1,1)-(6,1) sets five pixels and (6,1)-(6,6) sets five more. The final point (6,6) is
  // left out, as with LineTo.
  EXPECT_EQ(canvas.count(kBlack), 10);
  EXPECT_EQ(canvas.at(6, 1), kBlack);
  EXPECT_EQ(canvas.at(6, 5), kBlack);
  EXPECT_EQ(canvas.at(6, 6), kWhite);
}

TEST(GdiShapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  GdiCanvas canvas(12, 12);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(canvas.dc, red);
  ASSERT_TRUE(Rectangle(canvas.dc, 2, 2, 8, 7));
  // The pen outlines x 2..7 by y 2..6: two rows of six plus the two side columns over the three
  // inner rows. The brush fills the 4 x 3 inside.
  EXPECT_EQ(canvas.count(kBlack), 2 * 6 + 2 * 3);  // 6 x 5 outline
  EXPECT_EQ(canvas.count(kRed), 4 * 3);
  EXPECT_EQ(canvas.at(2, 2), kBlack);
  EXPECT_EQ(canvas.at(7, 6), kBlack);
  EXPECT_EQ(canvas.at(8, 7), kWhite);
  EXPECT_EQ(canvas.at(3, 3), kRed);
  // Without a pen the fill is a pixel smaller on the right and bottom.
  canvas.clear(kWhite);
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  Rectangle(canvas.dc, 2, 2, 8, 7);
  // With NULL_PEN the fill covers x 2..6 by y 2..5, which is 5 x 4 pixels, so column 7 stays
  // white.
  EXPECT_EQ(canvas.count(kRed), 5 * 4);
  EXPECT_EQ(canvas.at(7, 3), kWhite);
  // BLACK_PEN is selected back before the brush is restored, so the dc ends with the pen it
  // started with.
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc, old);
  DeleteObject(red);
}

TEST(GdiShapes, WidePenOutlineIsCentredOnTheEdge) {
  GdiCanvas canvas(30, 30);
  HPEN wide = CreatePen(PS_SOLID, 3, kBlue);
  HGDIOBJ old_pen = SelectObject(canvas.dc, wide);
  HGDIOBJ old_brush = SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
  Rectangle(canvas.dc, 5, 5, 25, 25);
  // A three-pixel pen on the left edge x = 5 covers x = 4, 5 and 6, one pixel either side.
  for (int x : {4, 5, 6}) EXPECT_EQ(canvas.at(x, 15), kBlue) << x;
  EXPECT_EQ(canvas.at(3, 15), kWhite);
  EXPECT_EQ(canvas.at(7, 15), kWhite);
  EXPECT_EQ(canvas.at(15, 15), kWhite);
  SelectObject(canvas.dc, old_pen);
  SelectObject(canvas.dc, old_brush);
  DeleteObject(wide);
}

TEST(GdiShapes, EllipseStaysInsideItsBoundingBox) {
  GdiCanvas canvas(24, 24);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(canvas.dc, red);
  Ellipse(canvas.dc, 2, 4, 22, 20);
  EXPECT_EQ(canvas.at(12, 12), kRed);
  EXPECT_EQ(canvas.at(2, 4), kWhite);
  EXPECT_EQ(canvas.at(21, 19), kWhite);
  // No outline pixel lands in rows 0..3 or 20..23, or in columns 0..1 or 22..23, all of which lie
  // outside the box 2..22 by 4..20.
  EXPECT_EQ(canvas.count(RECT{0, 0, 24, 4}, kBlack) + canvas.count(RECT{0, 20, 24, 24}, kBlack), 0);
  EXPECT_EQ(canvas.count(RECT{0, 0, 2, 24}, kBlack) + canvas.count(RECT{22, 0, 24, 24}, kBlack), 0);
  // The lower bound only shows that an outline of some size was drawn.
  EXPECT_GT(canvas.count(kBlack), 30);
  SelectObject(canvas.dc, old);
  DeleteObject(red);
}

TEST(GdiShapes, PolygonFillsAndOutlines) {
  GdiCanvas canvas(20, 20);
  HBRUSH blue = CreateSolidBrush(kBlue);
  HGDIOBJ old = SelectObject(canvas.dc, blue);
  POINT tri[] = {{2, 2}, {17, 2}, {2, 17}};
  ASSERT_TRUE(Polygon(canvas.dc, tri, 3));
  EXPECT_EQ(canvas.at(5, 5), kBlue);
  EXPECT_EQ(canvas.at(2, 2), kBlack);
  // (15,15) lies beyond the hypotenuse from (17,2) to (2,17), on which x + y = 19.
  EXPECT_EQ(canvas.at(15, 15), kWhite);
  SelectObject(canvas.dc, old);
  DeleteObject(blue);
}

TEST(GdiFills, FillRectFrameRectAndInvertRect) {
  GdiCanvas canvas(10, 10);
  RECT r{1, 1, 6, 5};
  HBRUSH red = CreateSolidBrush(kRed);
  ASSERT_TRUE(FillRect(canvas.dc, &r, red));
  // r covers x 1..5 by y 1..4, so 5 x 4 = 20 pixels.
  EXPECT_EQ(canvas.count(kRed), 20);
  // A system colour index plus one works as a brush.
  RECT s{6, 6, 8, 8};
  ASSERT_TRUE(FillRect(canvas.dc, &s, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)));
  // COLOR_BTNFACE is grey 192, and it fills the 2 x 2 rectangle s.
  EXPECT_EQ(canvas.count(RGB(192, 192, 192)), 4);
  canvas.clear(kWhite);
  ASSERT_TRUE(FrameRect(canvas.dc, &r, red));
  // FrameRect draws a one-pixel border: two rows of five plus two columns over the two inner rows,
  // 14 pixels.
  EXPECT_EQ(canvas.count(kRed), 2 * 5 + 2 * 2);
  EXPECT_EQ(canvas.at(2, 2), kWhite);
  ASSERT_TRUE(InvertRect(canvas.dc, &r));
  // Inverting turns the 14 red border pixels cyan and the 3 x 2 white inside black.
  EXPECT_EQ(canvas.count(RGB(0, 255, 255)), 14);
  EXPECT_EQ(canvas.count(kBlack), 6);
  DeleteObject(red);
}

TEST(GdiFills, HatchBrushDrawsLinesOverTheBackground) {
  GdiCanvas canvas(16, 16);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kRed);
  SetBkColor(canvas.dc, kBlue);
  RECT r{0, 0, 16, 16};
  FillRect(canvas.dc, &r, hatch);
  EXPECT_GT(canvas.count(kRed), 0);
  EXPECT_GT(canvas.count(kBlue), 0);
  // In opaque mode every one of the 16 x 16 pixels takes either the hatch colour or the background
  // colour.
  EXPECT_EQ(canvas.count(kRed) + canvas.count(kBlue), 256);
  // Transparent mode leaves the gaps alone.
  canvas.clear(kWhite);
  SetBkMode(canvas.dc, TRANSPARENT);
  FillRect(canvas.dc, &r, hatch);
  EXPECT_EQ(canvas.count(kBlue), 0);
  // Transparent mode leaves the gaps at the white canvas colour.
  EXPECT_EQ(canvas.count(kRed) + canvas.count(kWhite), 256);
  DeleteObject(hatch);
}

TEST(GdiPixels, SetPixelAndGetPixel) {
  GdiCanvas canvas(4, 4);
  // SetPixel returns the colour it actually set, while SetPixelV only reports success.
  EXPECT_EQ(SetPixel(canvas.dc, 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(canvas.dc, 1, 2), RGB(1, 2, 3));
  EXPECT_TRUE(SetPixelV(canvas.dc, 3, 3, kRed));
  EXPECT_EQ(GetPixel(canvas.dc, 3, 3), kRed);
  // Reading or writing outside the 4 x 4 bitmap gives CLR_INVALID.
  EXPECT_EQ(GetPixel(canvas.dc, 4, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(canvas.dc, -1, 0, kRed), CLR_INVALID);
}

TEST(GdiPixels, ViewportAndWindowOriginsMoveDrawing) {
  GdiCanvas canvas(10, 10);
  // Once the viewport origin moves to (3,2), logical (0,0) maps to device (3,2).
  SetViewportOrgEx(canvas.dc, 3, 2, nullptr);
  SetPixel(canvas.dc, 0, 0, kRed);
  EXPECT_EQ(canvas.at(3, 2), kRed);
  // The window origin is subtracted: logical (1,1) minus window origin (1,1) plus viewport (3,2)
  // lands on device (3,2) again.
  SetWindowOrgEx(canvas.dc, 1, 1, nullptr);
  SetPixel(canvas.dc, 1, 1, kBlue);
  EXPECT_EQ(canvas.at(3, 2), kBlue);
  POINT p{0, 0};
  // Logical (0,0) maps to 0 - 1 + 3 = 2 across and 0 - 1 + 2 = 1 down.
  LPtoDP(canvas.dc, &p, 1);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 1);
}

}  // namespace
