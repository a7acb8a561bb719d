#include <gtest/gtest.h>

#include <climits>

#include "commctrl.h"
#include "paint_test_support.h"

using namespace paint_test;

namespace {

HWND make_parent() {
  return make_window(GetSysColorBrush(COLOR_WINDOW), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300);
}

HWND make_bar(HWND parent, DWORD style = 0, int cx = 202, int cy = 20) {
  return CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, parent, nullptr,
                         nullptr, nullptr);
}

LRESULT send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, m, w, l); }

TEST(Progress, StartsWithWindowsDefaultsAndAStaticEdge) {
  HWND bar = make_bar(make_parent());
  ASSERT_TRUE(bar);
  PBRANGE r{-1, -1};
  EXPECT_EQ(send(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r)), 0);
  EXPECT_EQ(r.iLow, 0);
  EXPECT_EQ(r.iHigh, 100);
  EXPECT_EQ(send(bar, PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(send(bar, PBM_GETPOS), 0);
  EXPECT_EQ(send(bar, PBM_SETSTEP, 5), 10);
  EXPECT_TRUE(GetWindowLongA(bar, GWL_EXSTYLE) & WS_EX_STATICEDGE);
  EXPECT_EQ(static_cast<COLORREF>(send(bar, PBM_GETBARCOLOR)), CLR_DEFAULT);
}

TEST(Progress, PositionsAreClampedAndAnswerThePreviousOne) {
  HWND bar = make_bar(make_parent());
  send(bar, PBM_SETRANGE32, 10, 50);
  struct Case {
    UINT msg;
    int arg;
    LRESULT answer;
    int after;
  } cases[] = {
      {PBM_SETPOS, 20, 10, 20},  // the range moved the position up to its low end
      {PBM_SETPOS, 70, 20, 50},  // above the range: the high end
      {PBM_SETPOS, -5, 50, 10},  // below: the low end
      {PBM_DELTAPOS, 15, 10, 25}, {PBM_DELTAPOS, 100, 25, 50}, {PBM_DELTAPOS, -100, 50, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(send(bar, c.msg, static_cast<WPARAM>(c.arg)), c.answer) << c.msg << " " << c.arg;
    EXPECT_EQ(send(bar, PBM_GETPOS), c.after) << c.msg << " " << c.arg;
  }
}

TEST(Progress, RangesAnswerThePreviousRangePackedInSixteenBits) {
  HWND bar = make_bar(make_parent());
  EXPECT_EQ(send(bar, PBM_SETRANGE, 0, MAKELPARAM(5, 300)), MAKELONG(0, 100));
  EXPECT_EQ(send(bar, PBM_GETRANGE, TRUE), 5);
  EXPECT_EQ(send(bar, PBM_GETRANGE, FALSE), 300);
  // 32-bit limits are kept whole; the packed answer cuts them.
  EXPECT_EQ(send(bar, PBM_SETRANGE32, static_cast<WPARAM>(-70000), 100000), MAKELONG(5, 300));
  PBRANGE r{};
  send(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.iLow, -70000);
  EXPECT_EQ(r.iHigh, 100000);
  EXPECT_EQ(static_cast<DWORD>(send(bar, PBM_SETRANGE32, 0, 10)),
            static_cast<DWORD>(MAKELONG(static_cast<WORD>(-70000), static_cast<WORD>(100000))));
  // The old 16-bit message reads both words unsigned.
  send(bar, PBM_SETRANGE, 0, MAKELPARAM(1, 65535));
  EXPECT_EQ(send(bar, PBM_GETRANGE, FALSE), 65535);
  // A range the position lies outside moves it in.
  send(bar, PBM_SETPOS, 60000);
  send(bar, PBM_SETRANGE32, 0, 1500);
  EXPECT_EQ(send(bar, PBM_GETPOS), 1500);
}

TEST(Progress, StepItWrapsToTheStartPastTheMaximum) {
  HWND bar = make_bar(make_parent());
  send(bar, PBM_SETRANGE32, 0, 100);
  send(bar, PBM_SETSTEP, 30);
  struct Case {
    LRESULT answer;
    int after;
  } cases[] = {{0, 30}, {30, 60}, {60, 90}, {90, 20}, {20, 50}};
  for (const Case& c : cases) {
    EXPECT_EQ(send(bar, PBM_STEPIT), c.answer);
    EXPECT_EQ(send(bar, PBM_GETPOS), c.after);
  }
  // Stepping backwards past the minimum comes round from the top.
  send(bar, PBM_SETSTEP, static_cast<WPARAM>(-30));
  send(bar, PBM_SETPOS, 10);
  send(bar, PBM_STEPIT);
  EXPECT_EQ(send(bar, PBM_GETPOS), 80);
  // An empty range cannot wrap and stays put.
  send(bar, PBM_SETRANGE32, 7, 7);
  send(bar, PBM_STEPIT);
  EXPECT_EQ(send(bar, PBM_GETPOS), 7);
}

TEST(Progress, ColoursAnswerThePreviousAndDefaultToTheSystemColours) {
  HWND bar = make_bar(make_parent());
  EXPECT_EQ(static_cast<COLORREF>(send(bar, PBM_SETBARCOLOR, 0, RGB(1, 2, 3))), CLR_DEFAULT);
  EXPECT_EQ(static_cast<COLORREF>(send(bar, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(CLR_DEFAULT))), RGB(1, 2, 3));
  EXPECT_EQ(static_cast<COLORREF>(send(bar, CCM_SETBKCOLOR, 0, RGB(9, 9, 9))), CLR_DEFAULT);
  EXPECT_EQ(static_cast<COLORREF>(send(bar, PBM_GETBKCOLOR)), RGB(9, 9, 9));
}

// Pixels along the middle row of the bar's client area.
std::vector<COLORREF> middle_row(HWND bar) {
  RECT c;
  GetClientRect(bar, &c);
  RECT row{0, c.bottom / 2, c.right, c.bottom / 2 + 1};
  std::vector<COLORREF> out(static_cast<size_t>(c.right));
  ptest_window_pixels(bar, &row, out.data(), out.size());
  return out;
}

TEST(Progress, SmoothBarFillsItsShareOfTheWidth) {
  HWND bar = make_bar(make_parent(), PBS_SMOOTH);
  RECT c;
  GetClientRect(bar, &c);
  ASSERT_EQ(c.right, 200);  // a one-pixel static edge on each side
  send(bar, PBM_SETPOS, 50);
  pump();
  auto row = middle_row(bar);
  const COLORREF hi = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_3DFACE);
  EXPECT_EQ(row[0], face);  // one pixel of ground inside the edge
  EXPECT_EQ(row[1], hi);
  EXPECT_EQ(row[99], hi);  // half of the 198 inner pixels
  EXPECT_EQ(row[100], face);
  EXPECT_EQ(ptest_window_frame_pixel(bar, 0, 0), GetSysColor(COLOR_3DSHADOW));
  // A colour of its own for the bar and the ground.
  send(bar, PBM_SETBARCOLOR, 0, RGB(200, 0, 0));
  send(bar, PBM_SETBKCOLOR, 0, RGB(0, 0, 200));
  pump();
  row = middle_row(bar);
  EXPECT_EQ(row[50], RGB(200, 0, 0));
  EXPECT_EQ(row[150], RGB(0, 0, 200));
}

TEST(Progress, ClassicBarDrawsBlocksWithGaps) {
  HWND bar = make_bar(make_parent(), 0, 202, 20);  // client 200 x 18, inner 198 x 16
  send(bar, PBM_SETPOS, 100);
  pump();
  auto row = middle_row(bar);
  const COLORREF hi = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_3DFACE);
  // Blocks of 10 pixels (two thirds of 16) with gaps of 2.
  for (int x = 1; x <= 10; ++x) EXPECT_EQ(row[static_cast<size_t>(x)], hi) << x;
  EXPECT_EQ(row[11], face);
  EXPECT_EQ(row[12], face);
  EXPECT_EQ(row[13], hi);
  EXPECT_EQ(row[199], face);  // the inset at the end
}

TEST(Progress, VerticalBarFillsFromTheBottom) {
  HWND bar = make_bar(make_parent(), PBS_VERTICAL | PBS_SMOOTH, 20, 102);
  send(bar, PBM_SETPOS, 25);
  pump();
  RECT c;
  GetClientRect(bar, &c);
  ASSERT_EQ(c.bottom, 100);
  const COLORREF hi = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_3DFACE);
  EXPECT_EQ(ptest_window_pixel(bar, 9, 98), hi);
  EXPECT_EQ(ptest_window_pixel(bar, 9, 75), hi);  // a quarter of 98 inner rows, from row 98 up
  EXPECT_EQ(ptest_window_pixel(bar, 9, 70), face);
  EXPECT_EQ(ptest_window_pixel(bar, 9, 10), face);
}

}  // namespace
