/*
 * Tests regions as sets of pixels. area_of counts the points that PtInRegion reports in a 32 x 32
 * window from -2 to 29, so any region measured this way must fit inside it. Results of CombineRgn,
 * GetRgnBox, OffsetRgn and the clip functions are checked as region kinds and as pixels drawn
 * through a GdiCanvas. The clip tests cover the copy a dc keeps, logical versus device
 * coordinates, and save and restore.
 */
#include <gtest/gtest.h>

#include "gdi_test_canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// Points outside -2..29 on either axis are never counted.
int area_of(HRGN rgn) {
  int n = 0;
  for (int y = -2; y < 30; ++y)
    for (int x = -2; x < 30; ++x) n += PtInRegion(rgn, x, y) ? 1 : 0;
  return n;
}

TEST(GdiRegion, CombineModes) {
  struct Case {
    int mode;
    int area;
    int kind;
  };
  // a = 0..10 x 0..10, b = 5..15 x 5..15: overlap 25.
  const Case cases[] = {
      {RGN_AND, 25, SIMPLEREGION},   {RGN_OR, 175, COMPLEXREGION},  {RGN_XOR, 150, COMPLEXREGION},
      {RGN_DIFF, 75, COMPLEXREGION}, {RGN_COPY, 100, SIMPLEREGION},
  };
  // Two 10 x 10 squares overlap in 25 pixels, so OR = 100 + 100 - 25 = 175, XOR = 175 - 25 = 150,
  // DIFF = 100 - 25 = 75, and COPY takes a alone, 100.
  for (const Case& c : cases) {
    // Each pass builds fresh regions and deletes them at the end.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
    EXPECT_EQ(area_of(out), c.area) << c.mode;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
  }
}

TEST(GdiRegion, DisjointAndEmptyResults) {
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(10, 10, 12, 12), out = CreateRectRgn(0, 0, 1, 1);
  // The squares are disjoint, so AND yields NULLREGION and an empty box.
  EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), NULLREGION);
  RECT box;
  EXPECT_EQ(GetRgnBox(out, &box), NULLREGION);
  EXPECT_TRUE(IsRectEmpty(&box));
  EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(GetRgnBox(out, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  // The box of a two-piece region spans both pieces, 0..12 here.
  EXPECT_EQ(box.bottom, 12);
  // Two touching rectangles merge into one.
  HRGN c = CreateRectRgn(4, 0, 8, 4);
  // a and c share the edge x = 4, so their union is the single rectangle 0..8 by 0..4.
  EXPECT_EQ(CombineRgn(out, a, c, RGN_OR), SIMPLEREGION);
  HRGN whole = CreateRectRgn(0, 0, 8, 4);
  EXPECT_TRUE(EqualRgn(out, whole));
  for (HRGN r : {a, b, c, out, whole}) DeleteObject(r);
}

TEST(GdiRegion, OffsetSetRectAndHitTests) {
  HRGN r = CreateRectRgn(10, 10, 0, 0);  // corners in any order
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 10);
  // An offset of (5,-2) moves the box 0..10 to x 5..15 and y -2..8.
  EXPECT_EQ(OffsetRgn(r, 5, -2), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(r, 5, -2));
  EXPECT_FALSE(PtInRegion(r, 15, 0));  // right and bottom are outside
  RECT probe{14, 7, 20, 9};
  // The probe overlaps the region only at the pixel (14,7), which is enough for RectInRegion to
  // return true.
  EXPECT_TRUE(RectInRegion(r, &probe));
  RECT outside{15, 0, 20, 5};
  EXPECT_FALSE(RectInRegion(r, &outside));
  EXPECT_TRUE(SetRectRgn(r, 1, 1, 2, 2));
  EXPECT_EQ(area_of(r), 1);
  DeleteObject(r);
  EXPECT_FALSE(PtInRegion(r, 1, 1));  // a deleted region is no region
}

TEST(GdiRegion, EllipticRegionIsRound) {
  HRGN e = CreateEllipticRgn(0, 0, 20, 20);
  EXPECT_TRUE(PtInRegion(e, 10, 10));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  // The corners of the bounding box lie outside the round shape, and (19,19) also shows that the
  // box's right and bottom edges stay excluded.
  EXPECT_FALSE(PtInRegion(e, 19, 19));
  int a = area_of(e);
  EXPECT_GT(a, 280);  // pi * 10 * 10 = 314
  EXPECT_LT(a, 345);
  DeleteObject(e);
}

TEST(GdiRegion, FillAndFrameRegion) {
  GdiCanvas canvas(20, 20);
  HRGN a = CreateRectRgn(2, 2, 10, 10), b = CreateRectRgn(6, 6, 14, 14);
  CombineRgn(a, a, b, RGN_OR);
  HBRUSH red = CreateSolidBrush(kRed);
  ASSERT_TRUE(FillRgn(canvas.dc, a, red));
  // Two 8 x 8 squares overlap in a 4 x 4 square: 64 + 64 - 16 = 112 red pixels.
  EXPECT_EQ(canvas.count(kRed), 64 + 64 - 16);
  canvas.clear(RGB(255, 255, 255));
  // A 1 x 1 frame paints only the outline of the combined shape, so (4,4) inside it stays white.
  ASSERT_TRUE(FrameRgn(canvas.dc, a, red, 1, 1));
  EXPECT_EQ(canvas.at(2, 2), kRed);
  EXPECT_EQ(canvas.at(4, 4), RGB(255, 255, 255));
  EXPECT_EQ(canvas.at(13, 13), kRed);
  ASSERT_TRUE(InvertRgn(canvas.dc, b));
  // Inverting turns the red at b's corner cyan.
  EXPECT_EQ(canvas.at(13, 13), RGB(0, 255, 255));
  DeleteObject(red);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiClip, SelectClipRgnLimitsDrawing) {
  GdiCanvas canvas(20, 20);
  HRGN clip = CreateRectRgn(5, 5, 10, 10);
  EXPECT_EQ(SelectClipRgn(canvas.dc, clip), SIMPLEREGION);
  DeleteObject(clip);  // the DC keeps its own copy
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 20, 20};
  FillRect(canvas.dc, &all, red);
  // The fill asks for the whole canvas, but only the 5 x 5 clip is painted.
  EXPECT_EQ(canvas.count(kRed), 25);
  RECT box;
  EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  EXPECT_FALSE(PtVisible(canvas.dc, 1, 1));
  EXPECT_TRUE(PtVisible(canvas.dc, 6, 6));
  EXPECT_EQ(GetPixel(canvas.dc, 1, 1), CLR_INVALID);  // outside the clip
  // Clearing the clip returns SIMPLEREGION for the whole surface, and the next fill reaches all
  // 400 pixels.
  EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
  FillRect(canvas.dc, &all, red);
  EXPECT_EQ(canvas.count(kRed), 400);
  DeleteObject(red);
}

TEST(GdiClip, IntersectAndExcludeClipRect) {
  GdiCanvas canvas(20, 20);
  EXPECT_EQ(IntersectClipRect(canvas.dc, 0, 0, 10, 10), SIMPLEREGION);
  // Cutting a 2 x 2 hole out of the 10 x 10 clip leaves 96 pixels in a complex region.
  EXPECT_EQ(ExcludeClipRect(canvas.dc, 2, 2, 4, 4), COMPLEXREGION);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 20, 20};
  FillRect(canvas.dc, &all, red);
  EXPECT_EQ(canvas.count(kRed), 100 - 4);
  EXPECT_NE(canvas.at(3, 3), kRed);
  // Logical coordinates move with the viewport origin; the clip stays in device pixels.
  canvas.clear(RGB(255, 255, 255));
  SelectClipRgn(canvas.dc, nullptr);
  SetViewportOrgEx(canvas.dc, 10, 10, nullptr);
  // The rectangle is given in logical units, so with the origin at (10,10) it clips to device
  // pixels 10..14. GetClipBox reports it back in logical units as 0..5.
  IntersectClipRect(canvas.dc, 0, 0, 5, 5);
  RECT box;
  GetClipBox(canvas.dc, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 5);
  FillRect(canvas.dc, &all, red);
  SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
  // The viewport is reset before counting, so count sees device pixels, and all 25 red pixels lie
  // inside the clip.
  EXPECT_EQ(canvas.count(RECT{10, 10, 15, 15}, kRed), 25);
  EXPECT_EQ(canvas.count(kRed), 25);
  DeleteObject(red);
}

TEST(GdiClip, SaveAndRestoreKeepTheClip) {
  GdiCanvas canvas(10, 10);
  int level = SaveDC(canvas.dc);
  // SaveDC returns the new save depth, which is 1 for the first save.
  EXPECT_EQ(level, 1);
  IntersectClipRect(canvas.dc, 0, 0, 2, 2);
  SetTextColor(canvas.dc, kRed);
  // -1 restores the most recent save, undoing both the clip and the text colour.
  EXPECT_TRUE(RestoreDC(canvas.dc, -1));
  RECT box;
  GetClipBox(canvas.dc, &box);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(GetTextColor(canvas.dc), RGB(0, 0, 0));
  EXPECT_FALSE(RestoreDC(canvas.dc, -1));  // nothing left to restore
  HRGN rgn = CreateRectRgn(0, 0, 1, 1);
  // GetClipRgn returns 0 while no clip is set and 1 once one exists, and in that case copies the
  // clip into rgn.
  EXPECT_EQ(GetClipRgn(canvas.dc, rgn), 0);
  IntersectClipRect(canvas.dc, 0, 0, 3, 3);
  EXPECT_EQ(GetClipRgn(canvas.dc, rgn), 1);
  EXPECT_TRUE(PtInRegion(rgn, 2, 2));
  DeleteObject(rgn);
}

}  // namespace
