// Scroll bars: the clamping of SetScrollInfo, window bars in the frame (layout, hit test, show,
// hide, disable), mouse tracking with repeat on the virtual clock, thumb dragging, and the
// "SCROLLBAR" control with its messages to the parent.
#include <gtest/gtest.h>

#include "controls_test_support.h"

using namespace controls_test;

namespace {

class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_notices(); }
  void TearDown() override { stop_idle_script(); }
};

SCROLLINFO info(UINT mask, int min = 0, int max = 0, UINT page = 0, int pos = 0) {
  return SCROLLINFO{sizeof(SCROLLINFO), mask, min, max, page, pos, 0};
}

SCROLLINFO read(HWND h, int bar) {
  SCROLLINFO si = info(SIF_ALL);
  EXPECT_TRUE(GetScrollInfo(h, bar, &si));
  return si;
}

// A window with a vertical bar whose procedure moves the position as an application does.
HWND make_scrolling_window(int max, UINT page) {
  HWND h = make_parent(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 100, 100, 300, 200);
  SCROLLINFO si = info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, max, page, 0);
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  SetScrollInfo(h, SB_HORZ, &si, TRUE);
  set_handler(h, [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
    if (msg != WM_VSCROLL) return false;
    SCROLLINFO now = info(SIF_ALL);
    GetScrollInfo(hwnd, SB_VERT, &now);
    int pos = now.nPos;
    switch (LOWORD(wParam)) {
      case SB_LINEUP: pos -= 1; break;
      case SB_LINEDOWN: pos += 1; break;
      case SB_PAGEUP: pos -= static_cast<int>(now.nPage); break;
      case SB_PAGEDOWN: pos += static_cast<int>(now.nPage); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: pos = now.nTrackPos; break;
    }
    SCROLLINFO set = info(SIF_POS, 0, 0, 0, pos);
    SetScrollInfo(hwnd, SB_VERT, &set, TRUE);
    *result = 0;
    return true;
  });
  ptest_pump_messages();
  clear_notices();
  return h;
}

// The vertical bar's rectangle in client coordinates (it lies right of the client area).
RECT vertical_bar(HWND h) {
  RECT c;
  GetClientRect(h, &c);
  return RECT{c.right, 0, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
}

}  // namespace

TEST_F(ScrollBarTest, SetScrollInfoClampsPageAndPosition) {
  struct Case {
    int min, max;
    UINT page;
    int pos;
    UINT want_page;
    int want_pos;
  };
  const Case cases[] = {
      {0, 100, 10, 50, 10, 50},   // inside the range
      {0, 100, 10, 200, 10, 91},  // past the end: max - page + 1
      {0, 100, 0, 200, 0, 100},   // without a page the end is max
      {0, 100, 10, -5, 10, 0},    // before the start
      {0, 100, 500, 50, 101, 0},  // the page is cut to the range's size, max + 1 - min
      {10, 20, 5, 0, 5, 10},      // a range that does not start at 0
      {-50, 50, 20, 40, 20, 31},  // negative minimum
      {5, 5, 3, 9, 1, 5},         // a range of one position
  };
  HWND h = make_parent();
  for (const Case& c : cases) {
    SCROLLINFO si = info(SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.pos);
    int answer = SetScrollInfo(h, SB_VERT, &si, FALSE);
    SCROLLINFO now = read(h, SB_VERT);
    EXPECT_EQ(now.nMin, c.min);
    EXPECT_EQ(now.nMax, c.max);
    EXPECT_EQ(now.nPage, c.want_page) << c.min << ".." << c.max << " page " << c.page;
    EXPECT_EQ(now.nPos, c.want_pos) << c.min << ".." << c.max << " pos " << c.pos;
    EXPECT_EQ(answer, c.want_pos);
  }
  DestroyWindow(h);
}

TEST_F(ScrollBarTest, PositionAndRangeFunctionsAnswerLikeTheSystem) {
  HWND h = make_parent(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
  int min = -1, max = -1;
  // A new window bar has the range 0 to 100.
  ASSERT_TRUE(GetScrollRange(h, SB_VERT, &min, &max));
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100);
  EXPECT_EQ(SetScrollPos(h, SB_VERT, 40, TRUE), 0);  // the previous position
  EXPECT_EQ(SetScrollPos(h, SB_VERT, 400, TRUE), 40);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 100);
  EXPECT_TRUE(SetScrollRange(h, SB_VERT, 0, 50, TRUE));
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 50);
  SetLastError(0);
  EXPECT_FALSE(SetScrollRange(h, SB_VERT, -0x7FFFFFFF, 0x7FFFFFFF, TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SCROLLBAR_RANGE));
  // Track position outside a drag is the position.
  SCROLLINFO si = info(SIF_TRACKPOS);
  ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &si));
  EXPECT_EQ(si.nTrackPos, 50);
  // A wrong record size and an empty mask are refused.
  SCROLLINFO bad = info(SIF_ALL);
  bad.cbSize = 12;
  EXPECT_FALSE(GetScrollInfo(h, SB_VERT, &bad));
  SCROLLINFO none = info(0);
  EXPECT_FALSE(GetScrollInfo(h, SB_VERT, &none));
  // A window that never had a bar has none to read.
  HWND plain = make_parent();
  SetLastError(0);
  SCROLLINFO all = info(SIF_ALL);
  EXPECT_FALSE(GetScrollInfo(plain, SB_HORZ, &all));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SCROLLBARS));
  EXPECT_EQ(GetScrollPos(plain, SB_HORZ), 0);
  DestroyWindow(plain);
  DestroyWindow(h);
}

TEST_F(ScrollBarTest, BarsTakeTheirWidthFromTheClientAndAreHitTested) {
  HWND plain = make_parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  HWND both = make_parent(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 100, 100, 300, 200);
  RECT a, b;
  GetClientRect(plain, &a);
  GetClientRect(both, &b);
  EXPECT_EQ(a.right - b.right, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(a.bottom - b.bottom, GetSystemMetrics(SM_CYHSCROLL));
  POINT v = screen_point(both, b.right + 3, b.bottom / 2);
  POINT hz = screen_point(both, b.right / 2, b.bottom + 3);
  EXPECT_EQ(SendMessageA(both, WM_NCHITTEST, 0, MAKELPARAM(v.x, v.y)), HTVSCROLL);
  EXPECT_EQ(SendMessageA(both, WM_NCHITTEST, 0, MAKELPARAM(hz.x, hz.y)), HTHSCROLL);
  // The bar is drawn in the frame: arrow buttons in the face colour with a dark arrow, the
  // track in the scroll-bar colour.
  ptest_pump_messages();
  int sx = b.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
  EXPECT_EQ(ptest_window_pixel(both, b.right + 2, 2), GetSysColor(COLOR_3DFACE));
  RECT up_arrow{b.right, 0, b.right + GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CXVSCROLL)};
  EXPECT_GT(ptest_count_window_pixels(both, &up_arrow, GetSysColor(COLOR_BTNTEXT)), 3);
  // The thumb sits at the top (position 0); below it the track.
  EXPECT_EQ(ptest_window_pixel(both, sx, b.bottom / 2), GetSysColor(COLOR_SCROLLBAR));
  DestroyWindow(plain);
  DestroyWindow(both);
}

TEST_F(ScrollBarTest, UselessRangeHidesTheBarAndDisableNoScrollKeepsItDisabled) {
  HWND h = make_parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  RECT before;
  GetClientRect(h, &before);
  // A range that needs scrolling brings the bar.
  SCROLLINFO si = info(SIF_RANGE | SIF_PAGE, 0, 99, 10);
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  RECT with;
  GetClientRect(h, &with);
  EXPECT_EQ(before.right - with.right, GetSystemMetrics(SM_CXVSCROLL));
  // A page that shows everything takes it away again.
  si = info(SIF_PAGE, 0, 0, 100);
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  RECT without;
  GetClientRect(h, &without);
  EXPECT_EQ(without.right, before.right);
  // With SIF_DISABLENOSCROLL it stays, disabled: disabling it again changes nothing.
  si = info(SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 100);
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  EXPECT_FALSE(EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH));
  // A useful range later enables it again, with or without the flag.
  si = info(SIF_PAGE, 0, 0, 10);
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_FALSE(EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH));
  EXPECT_TRUE(EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH));
  EXPECT_TRUE(EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH));
  EXPECT_FALSE(EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH));
  // ShowScrollBar switches both bars through the style.
  EXPECT_TRUE(ShowScrollBar(h, SB_BOTH, FALSE));
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  EXPECT_TRUE(ShowScrollBar(h, SB_HORZ, TRUE));
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), static_cast<LONG>(WS_HSCROLL));
  DestroyWindow(h);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsOnTheClockAndEndsWithEndScroll) {
  HWND h = make_scrolling_window(100, 10);
  RECT bar = vertical_bar(h);
  POINT down = screen_point(h, bar.left + 5, bar.bottom - 5);  // the down arrow
  run_when_idle({
      [] { ptest_advance_clock(150); },  // not yet: the first repeat waits 200 ms
      [] { ptest_advance_clock(60); },   // first repeat
      [] { ptest_advance_clock(50); },   // second repeat
      [down] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, down.x, down.y); },
  });
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, down.x, down.y);
  ptest_pump_messages();
  EXPECT_FALSE(idle_script_overran());
  EXPECT_EQ(scroll_requests(WM_VSCROLL), (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 3);
  EXPECT_EQ(GetCapture(), nullptr);
  // Window bars send with lParam 0.
  for (auto& n : notices()) {
    if (n.message == WM_VSCROLL) { EXPECT_EQ(n.lParam, 0); }
  }
  DestroyWindow(h);
}

TEST_F(ScrollBarTest, ArrowRepeatStopsWhileTheMouseIsAwayFromIt) {
  HWND h = make_scrolling_window(100, 10);
  RECT bar = vertical_bar(h);
  POINT down = screen_point(h, bar.left + 5, bar.bottom - 5);
  POINT away = screen_point(h, 20, 20);
  run_when_idle({
      [away] { ptest_inject_mouse_move(away.x, away.y); },
      [] { ptest_advance_clock(500); },
      [away] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, away.x, away.y); },
  });
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, down.x, down.y);
  ptest_pump_messages();
  EXPECT_FALSE(idle_script_overran());
  EXPECT_EQ(scroll_requests(WM_VSCROLL), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
  DestroyWindow(h);
}

TEST_F(ScrollBarTest, PageAreaAndUpArrowSendTheirRequests) {
  HWND h = make_scrolling_window(100, 10);
  RECT bar = vertical_bar(h);
  // Below the thumb (at the top): page down; then the up arrow: line up.
  click(h, bar.left + 5, bar.bottom - 30);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 10);
  click(h, bar.left + 5, 5);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 9);
  EXPECT_EQ(scroll_requests(WM_VSCROLL), (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
  DestroyWindow(h);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
  HWND h = make_scrolling_window(100, 10);
  RECT bar = vertical_bar(h);
  int arrow = GetSystemMetrics(SM_CXVSCROLL);
  POINT grab = screen_point(h, bar.left + 5, bar.top + arrow + 3);  // on the thumb at the top
  POINT middle = screen_point(h, bar.left + 5, bar.top + (bar.bottom - bar.top) / 2);
  POINT end = screen_point(h, bar.left + 5, bar.bottom - 1);
  std::vector<int> track_seen;
  run_when_idle({
      [middle] { ptest_inject_mouse_move(middle.x, middle.y); },
      [h, &track_seen] {
        SCROLLINFO si = info(SIF_TRACKPOS);
        GetScrollInfo(h, SB_VERT, &si);
        track_seen.push_back(si.nTrackPos);
      },
      [end] { ptest_inject_mouse_move(end.x, end.y); },
      [end] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, end.x, end.y); },
  });
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, grab.x, grab.y);
  ptest_pump_messages();
  EXPECT_FALSE(idle_script_overran());
  std::vector<int> requests = scroll_requests(WM_VSCROLL);
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0], SB_THUMBTRACK);
  EXPECT_EQ(requests[1], SB_THUMBTRACK);
  EXPECT_EQ(requests[2], SB_THUMBPOSITION);
  EXPECT_EQ(requests[3], SB_ENDSCROLL);
  ASSERT_EQ(track_seen.size(), 1u);
  EXPECT_GT(track_seen[0], 30);
  EXPECT_LT(track_seen[0], 70);
  // Dragged to the end: the last position the page allows, carried in the high word too.
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 91);
  int last_high = -1;
  for (auto& n : notices())
    if (n.message == WM_VSCROLL && LOWORD(n.wParam) == SB_THUMBPOSITION) last_high = HIWORD(n.wParam);
  EXPECT_EQ(last_high, 91);
  DestroyWindow(h);
}

TEST_F(ScrollBarTest, DisabledArrowIgnoresThePress) {
  HWND h = make_scrolling_window(100, 10);
  EXPECT_TRUE(EnableScrollBar(h, SB_VERT, ESB_DISABLE_DOWN));
  RECT bar = vertical_bar(h);
  click(h, bar.left + 5, bar.bottom - 5);
  EXPECT_TRUE(scroll_requests(WM_VSCROLL).empty());
  EXPECT_TRUE(EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH));
  click(h, bar.left + 5, bar.bottom - 30);
  EXPECT_TRUE(scroll_requests(WM_VSCROLL).empty());
  DestroyWindow(h);
}

TEST_F(ScrollBarTest, ScrollBarControlTalksToItsParent) {
  HWND parent = make_parent();
  HWND sb = make_control("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 150, parent, 42);
  ASSERT_NE(sb, nullptr);
  // The control starts with an empty range.
  int min = -1, max = -1;
  GetScrollRange(sb, SB_CTL, &min, &max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 0);
  SCROLLINFO si = info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 20, 5, 100);
  EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), 16);
  EXPECT_EQ(SendMessageA(sb, SBM_GETPOS, 0, 0), 16);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 16);
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, 3, TRUE), 16);
  ptest_pump_messages();
  clear_notices();
  // A click on the down arrow: the parent hears it, with the control as lParam.
  click(sb, 8, 145);
  ASSERT_EQ(scroll_requests(WM_VSCROLL), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
  for (auto& n : notices())
    if (n.message == WM_VSCROLL) {
      EXPECT_EQ(n.hwnd, parent);
      EXPECT_EQ(n.lParam, reinterpret_cast<LPARAM>(sb));
    }
  // It paints after asking for its colours.
  bool asked = false;
  for (auto& n : notices()) asked |= n.message == WM_CTLCOLORSCROLLBAR;
  EXPECT_TRUE(asked);
  // Keys while it has the focus.
  clear_notices();
  SetFocus(sb);
  press_key(VK_NEXT);
  press_key(VK_HOME);
  press_key(VK_END);
  EXPECT_EQ(scroll_requests(WM_VSCROLL),
            (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL, SB_TOP, SB_ENDSCROLL, SB_BOTTOM, SB_ENDSCROLL}));
  EXPECT_EQ(SendMessageA(sb, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  // Arrows enable and disable through the control's message.
  EXPECT_TRUE(EnableScrollBar(sb, SB_CTL, ESB_DISABLE_BOTH));
  EXPECT_FALSE(EnableScrollBar(sb, SB_CTL, ESB_DISABLE_BOTH));
  DestroyWindow(parent);
}

TEST_F(ScrollBarTest, HorizontalControlSendsHScroll) {
  HWND parent = make_parent();
  HWND sb = make_control("ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 150, 16, parent, 7);
  SetScrollRange(sb, SB_CTL, 0, 10, TRUE);
  ptest_pump_messages();
  clear_notices();
  click(sb, 3, 8);
  click(sb, 146, 8);
  EXPECT_EQ(scroll_requests(WM_HSCROLL), (std::vector<int>{SB_LINELEFT, SB_ENDSCROLL, SB_LINERIGHT, SB_ENDSCROLL}));
  EXPECT_TRUE(scroll_requests(WM_VSCROLL).empty());
  DestroyWindow(parent);
}
