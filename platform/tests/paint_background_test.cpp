/*
 * Checks how a window's class brush reaches its client area. Each brush case must fill every
 * pixel, a window with no brush keeps its pixels through the erase step, and RedrawWindow with
 * RDW_ERASENOW erases at once while the WM_PAINT waits.
 */
#include <gtest/gtest.h>

#include "paint_test_support.h"

using namespace paint_test;

namespace {

// Win32 accepts a system colour index plus one in place of a brush handle, so COLOR_WINDOW becomes
// the handle value COLOR_WINDOW + 1.
HBRUSH system_colour_brush(int index) { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(index + 1)); }

TEST(PaintBackground, ClassBrushFillsTheClientArea) {
  struct Case {
    const char* name;
    HBRUSH brush;
    COLORREF expected;
  };
  // Static, so the brush is made once and stays alive for every window that uses it as its class
  // brush.
  static HBRUSH solid = CreateSolidBrush(RGB(10, 200, 30));
  const Case cases[] = {
      {"solid brush", solid, RGB(10, 200, 30)},
      {"COLOR_WINDOW + 1", system_colour_brush(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)},
      {"COLOR_BTNFACE + 1", system_colour_brush(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
      {"COLOR_APPWORKSPACE + 1", system_colour_brush(COLOR_APPWORKSPACE), GetSysColor(COLOR_APPWORKSPACE)},
      {"system colour brush", GetSysColorBrush(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = make_window(c.brush, WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
    pump();
    RECT all{0, 0, 40, 30};
    // Every one of the 40 * 30 = 1200 client pixels must carry the brush colour.
    EXPECT_EQ(ptest_count_window_pixels(h, &all, c.expected), 40 * 30);
    DestroyWindow(h);
  }
}

TEST(PaintBackground, NoBrushLeavesThePixelsAndAnswersZero) {
  HWND h = make_window(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  pump();
  fill_client(h, RECT{0, 0, 40, 30}, RGB(1, 2, 3));
  InvalidateRect(h, nullptr, TRUE);
  pump();
  EXPECT_EQ(ptest_window_pixel(h, 20, 15), RGB(1, 2, 3));
  HDC hdc = GetDC(h);
  // With no class brush the default erase fills nothing and answers zero, which tells BeginPaint
  // that the window must erase itself.
  EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0), 0);
  ReleaseDC(h, hdc);
  DestroyWindow(h);
}

TEST(PaintBackground, EraseNowErasesBeforeThePaint) {
  HWND h = make_window(system_colour_brush(COLOR_WINDOW), WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  pump();
  fill_client(h, RECT{0, 0, 40, 30}, RGB(1, 2, 3));
  RECT part{0, 0, 10, 10};
  paint_log().clear();
  RedrawWindow(h, &part, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
  // Only the 10 x 10 part was invalidated, so only that part takes the window colour while (15,15)
  // keeps the fill.
  EXPECT_EQ(logged(h), (std::vector<UINT>{WM_ERASEBKGND}));
  EXPECT_EQ(ptest_window_pixel(h, 5, 5), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ptest_window_pixel(h, 15, 15), RGB(1, 2, 3));
  EXPECT_TRUE(ptest_window_needs_paint(h));  // the paint itself is still to come
  paint_log().clear();
  pump();
  EXPECT_EQ(logged(h), (std::vector<UINT>{WM_PAINT}));  // erased already
  DestroyWindow(h);
}

}  // namespace
