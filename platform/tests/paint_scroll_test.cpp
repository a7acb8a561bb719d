/*
 * Checks that scrolling a window or a DC moves the pixels already drawn, and reports or
 * invalidates what it uncovers. fill_client draws a red band on the white ground first, and
 * ptest_window_pixel reads the result.
 */
#include <gtest/gtest.h>

#include "paint_test_support.h"

using namespace paint_test;

namespace {

constexpr COLORREF kBand = RGB(255, 0, 0);
constexpr COLORREF kGround = RGB(255, 255, 255);

// A system colour index plus one, cast to a brush as a class background accepts; the tests take it
// to paint kGround.
HBRUSH white() { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)); }

TEST(PaintScroll, ScrollWindowExMovesPixelsAndInvalidatesWhatItUncovers) {
  HWND h = make_window(white(), WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
  pump();
  fill_client(h, RECT{0, 20, 100, 30}, kBand);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  RECT box;
  // dy of -10 moves the band at rows 20..30 to rows 10..20 and uncovers rows 70..80 of the 80-high
  // client. SW_INVALIDATE leaves that strip pending, so GetUpdateRect returns it too.
  int kind = ScrollWindowEx(h, 0, -10, nullptr, nullptr, update, &box, SW_INVALIDATE | SW_ERASE);
  EXPECT_EQ(kind, SIMPLEREGION);
  RECT strip{0, 70, 100, 80};
  EXPECT_TRUE(EqualRect(&box, &strip));
  EXPECT_EQ(ptest_window_pixel(h, 50, 12), kBand);  // the band moved up by ten
  EXPECT_EQ(ptest_window_pixel(h, 50, 25), kGround);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(h, &pending, FALSE));
  EXPECT_TRUE(EqualRect(&pending, &strip));
  DeleteObject(update);
  DestroyWindow(h);
}

TEST(PaintScroll, ScrollDcKeepsInsideTheClipRectangle) {
  HWND h = make_window(white(), WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
  pump();
  fill_client(h, RECT{0, 0, 10, 80}, kBand);
  HDC hdc = GetDC(h);
  RECT clip{0, 0, 50, 80}, uncovered;
  // A shift of 60 takes every pixel of the 0..50 clip outside it, so nothing is drawn and the
  // whole clip is reported uncovered.
  ASSERT_TRUE(ScrollDC(hdc, 60, 0, nullptr, &clip, nullptr, &uncovered));
  ReleaseDC(h, hdc);
  // Moved outside the clip rectangle, the band is not drawn there; all of the clip is uncovered.
  EXPECT_EQ(ptest_window_pixel(h, 65, 40), kGround);
  EXPECT_TRUE(EqualRect(&uncovered, &clip));
  // Scrolling children moves them; what they leave is painted again.
  HWND child = make_window(GetSysColorBrush(COLOR_HIGHLIGHT), WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, h);
  pump();
  // The child at client x 10 moves by 30 to 40. The parent sits at (0,0) without a frame, so its
  // screen rectangle starts at 40 too.
  EXPECT_TRUE(ScrollWindow(h, 30, 0, nullptr, nullptr));
  RECT wr;
  GetWindowRect(child, &wr);
  EXPECT_EQ(wr.left, 40);
  pump();
  EXPECT_EQ(ptest_window_pixel(h, 45, 15), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(ptest_window_pixel(h, 15, 15), kGround);
  DestroyWindow(h);
}

}  // namespace
