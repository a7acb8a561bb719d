/*
 * Checks BeginPaint and EndPaint. The paint DC is clipped to the update region, the erase flag
 * depends on whether the class brush could erase, a paint with no update region draws nothing, and
 * showing a window sends frame, erase and client paint together. Each test installs a paint
 * handler per window, then reads back the logged messages and the last PAINTSTRUCT.
 */
#include <gtest/gtest.h>

#include "paint_test_support.h"

using namespace paint_test;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Class brush value for the system window colour; the first test asserts that it reads as kWhite.
HBRUSH white() { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)); }

// Paints the whole client area red through the paint DC, which only reaches the update region.
void paint_red(HWND hwnd, HDC hdc, const PAINTSTRUCT&) {
  RECT all;
  GetClientRect(hwnd, &all);
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(hdc, &all, red);
  DeleteObject(red);
}

TEST(PaintBeginPaint, UpdateRegionClipsThePaintAndValidates) {
  HWND h = make_window(white(), WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  pump();
  ASSERT_EQ(ptest_window_pixel(h, 15, 25), kWhite);
  set_paint_handler(h, [](HWND hwnd, HDC hdc, const PAINTSTRUCT& ps) {
    RECT clip;
    // Two disjoint rectangles make a complex clip region, and its bounding box is the union
    // rcPaint {10,20,60,40}.
    EXPECT_EQ(GetClipBox(hdc, &clip), COMPLEXREGION);
    EXPECT_TRUE(EqualRect(&clip, &ps.rcPaint));
    paint_red(hwnd, hdc, ps);
  });
  RECT a{10, 20, 30, 40}, b{50, 20, 60, 30};
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, FALSE);
  paint_log().clear();
  pump();
  EXPECT_EQ(logged(h), (std::vector<UINT>{WM_PAINT}));  // no erase was asked for
  RECT expected{10, 20, 60, 40};
  EXPECT_TRUE(EqualRect(&last_paint(h).rcPaint, &expected));
  EXPECT_FALSE(last_paint(h).fErase);
  RECT all{0, 0, 200, 100};
  // Only the two invalid rectangles take red: 20 * 20 from a plus 10 * 10 from b = 500 pixels, not
  // the whole bounding box.
  EXPECT_EQ(ptest_count_window_pixels(h, &all, kRed), 20 * 20 + 10 * 10);
  EXPECT_EQ(ptest_window_pixel(h, 40, 25), kWhite);  // between the two rectangles
  EXPECT_FALSE(ptest_window_needs_paint(h));
  DestroyWindow(h);
}

TEST(PaintBeginPaint, EraseFlagFollowsTheClassBrush) {
  struct Case {
    HBRUSH brush;
    BOOL erase_asked;
    bool erase_sent;
    BOOL f_erase;
  };
  const Case cases[] = {
      {white(), TRUE, true, FALSE},    // the default erase filled it
      {nullptr, TRUE, true, TRUE},     // no brush: the window must erase itself
      {white(), FALSE, false, FALSE},  // nothing asked
  };
  for (const Case& c : cases) {
    HWND h = make_window(c.brush, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    set_paint_handler(h, [](HWND, HDC, const PAINTSTRUCT&) {});
    pump();
    InvalidateRect(h, nullptr, c.erase_asked);
    paint_log().clear();
    pump();
    std::vector<UINT> want = {WM_PAINT};
    // The erase is sent from inside BeginPaint, during the WM_PAINT, so it is logged after it.
    if (c.erase_sent) want.push_back(WM_ERASEBKGND);
    EXPECT_EQ(logged(h), want);
    EXPECT_EQ(last_paint(h).fErase, c.f_erase);
    // The erase message receives the same DC that BeginPaint hands back.
    if (c.erase_sent) { EXPECT_EQ(reinterpret_cast<HDC>(paint_log().back().wParam), last_paint(h).hdc); }
    DestroyWindow(h);
  }
}

TEST(PaintBeginPaint, WithoutAnUpdateRegionNothingIsDrawn) {
  HWND h = make_window(white(), WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
  pump();
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(h, &ps);
  ASSERT_NE(hdc, nullptr);
  EXPECT_TRUE(IsRectEmpty(&ps.rcPaint));
  paint_red(h, hdc, ps);
  EXPECT_TRUE(EndPaint(h, &ps));
  EXPECT_EQ(ptest_window_pixel(h, 10, 10), kWhite);
  // An internal paint alone gives WM_PAINT with nothing to draw.
  set_paint_handler(h, paint_red);
  // RDW_INTERNALPAINT asks for a WM_PAINT without invalidating any area, so rcPaint stays empty
  // and paint_red is clipped to nothing.
  RedrawWindow(h, nullptr, nullptr, RDW_INTERNALPAINT);
  EXPECT_TRUE(ptest_window_needs_paint(h));
  paint_log().clear();
  pump();
  EXPECT_EQ(logged(h), (std::vector<UINT>{WM_PAINT}));
  EXPECT_TRUE(IsRectEmpty(&last_paint(h).rcPaint));
  EXPECT_EQ(ptest_window_pixel(h, 10, 10), kWhite);
  // BeginPaint with no PAINTSTRUCT returns no DC.
  EXPECT_EQ(BeginPaint(h, nullptr), nullptr);
  DestroyWindow(h);
}

TEST(PaintBeginPaint, ShowingPaintsFrameBackgroundAndClient) {
  HWND h = make_window(white(), WS_POPUP | WS_BORDER, 10, 10, 80, 60);
  set_paint_handler(h, [](HWND hwnd, HDC hdc, const PAINTSTRUCT& ps) {
    RECT r{5, 5, 15, 15};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(hdc, &r, red);
    DeleteObject(red);
  });
  EXPECT_FALSE(ptest_window_needs_paint(h));
  ShowWindow(h, SW_SHOWNA);
  paint_log().clear();
  pump();
  // Frame and background are both sent from within BeginPaint, so they follow WM_PAINT in the log.
  EXPECT_EQ(logged(h), (std::vector<UINT>{WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}));
  // WS_BORDER takes one pixel on each side of the 80 x 60 window, which leaves a 78 x 58 client
  // area that showing invalidates whole.
  RECT full{0, 0, 78, 58};
  EXPECT_TRUE(EqualRect(&last_paint(h).rcPaint, &full));
  EXPECT_EQ(ptest_window_frame_pixel(h, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(ptest_window_pixel(h, 30, 30), kWhite);
  EXPECT_EQ(ptest_window_pixel(h, 6, 6), kRed);
  DestroyWindow(h);
}

}  // namespace
