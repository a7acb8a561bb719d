/*
 * Checks the RECT helpers by value, without drawing, comparing results through EqualRect in same.
 * Each rectangle includes its left and top edges and excludes its right and bottom edges.
 */
#include <gtest/gtest.h>

#include "windows.h"

namespace {

bool same(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

TEST(GdiRect, IntersectUnionAndSubtract) {
  struct Case {
    RECT a, b;
    BOOL intersects;
    RECT intersection, rect_union;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},  // touching is not overlapping
      {{0, 0, 10, 10}, {3, 3, 3, 8}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}},     // an empty one adds nothing
  };
  for (const Case& c : cases) {
    RECT out;
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.intersects);
    // A failed intersection also sets out to all zeros.
    EXPECT_TRUE(same(out, c.intersection));
    EXPECT_TRUE(UnionRect(&out, &c.a, &c.b));
    EXPECT_TRUE(same(out, c.rect_union));
  }
  RECT out, a{0, 0, 10, 10}, left{0, 0, 4, 10}, middle{3, 3, 5, 5};
  EXPECT_TRUE(SubtractRect(&out, &a, &left));
  // left covers the full height of a, so subtracting it trims a from the left up to x = 4.
  EXPECT_TRUE(same(out, RECT{4, 0, 10, 10}));
  EXPECT_TRUE(SubtractRect(&out, &a, &middle));
  // A hole in the middle cannot be cut out of a rectangle, so a comes back unchanged.
  EXPECT_TRUE(same(out, a));
  // No part of left lies outside a, so the result is empty and the call returns FALSE.
  EXPECT_FALSE(SubtractRect(&out, &left, &a));
}

TEST(GdiRect, SmallHelpers) {
  RECT r;
  SetRect(&r, 1, 2, 5, 8);
  // (1,2,5,8) moved by (2,-2) gives (3,0,7,6). InflateRect then grows each side by 1 across and 2
  // down.
  OffsetRect(&r, 2, -2);
  EXPECT_TRUE(same(r, RECT{3, 0, 7, 6}));
  InflateRect(&r, 1, 2);
  EXPECT_TRUE(same(r, RECT{2, -2, 8, 8}));
  EXPECT_TRUE(PtInRect(&r, POINT{2, -2}));
  EXPECT_FALSE(PtInRect(&r, POINT{8, 0}));  // right and bottom are outside
  EXPECT_FALSE(IsRectEmpty(&r));
  RECT copy;
  CopyRect(&copy, &r);
  EXPECT_TRUE(EqualRect(&copy, &r));
  SetRectEmpty(&copy);
  EXPECT_TRUE(IsRectEmpty(&copy));
  RECT inverted{5, 5, 1, 1};
  EXPECT_TRUE(IsRectEmpty(&inverted));
  // A null pointer counts as empty, but SetRect with a null pointer fails.
  EXPECT_TRUE(IsRectEmpty(nullptr));
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
}

}  // namespace
