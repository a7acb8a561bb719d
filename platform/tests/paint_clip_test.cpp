/*
 * Checks which pixels a DC may reach. WS_CLIPCHILDREN and WS_CLIPSIBLINGS keep drawing off other
 * windows, RedrawWindow flags decide whether children repaint with their parent, hidden and
 * message-only windows get an empty clip, and a DC taken before its window moves or grows draws at
 * the new place. Windows use solid brushes from a shared cache, and results are compared pixel by
 * pixel.
 */
#include <gtest/gtest.h>

#include "paint_test_support.h"

using namespace paint_test;

namespace {

constexpr COLORREF kParent = RGB(200, 200, 0);
constexpr COLORREF kChild = RGB(0, 0, 200);
constexpr COLORREF kPaint = RGB(255, 0, 0);

// Returns one brush per colour, made on first request and kept for the rest of the run, so a class
// brush stays valid for every window using it; repeated calls with kParent give the same handle.
HBRUSH brush(COLORREF c) {
  static std::vector<std::pair<COLORREF, HBRUSH>> made;
  for (auto& [colour, b] : made)
    if (colour == c) return b;
  HBRUSH b = CreateSolidBrush(c);
  made.emplace_back(c, b);
  return b;
}

void fill_all(HDC hdc, HWND hwnd, COLORREF colour) {
  RECT r;
  GetClientRect(hwnd, &r);
  InflateRect(&r, 50, 50);  // reaching past the client area changes nothing
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(hdc, &r, b);
  DeleteObject(b);
}

TEST(PaintClip, ClipChildrenKeepsTheParentOffItsChildren) {
  struct Case {
    DWORD parent_style;
    COLORREF child_pixel_after_parent_paint;
  };
  const Case cases[] = {{WS_CLIPCHILDREN, kChild}, {0, kPaint}};
  for (const Case& c : cases) {
    HWND parent = make_window(brush(kParent), WS_POPUP | WS_VISIBLE | c.parent_style, 0, 0, 200, 150);
    HWND child = make_window(brush(kChild), WS_CHILD | WS_VISIBLE, 20, 30, 50, 40, parent);
    pump();
    ASSERT_EQ(ptest_window_pixel(parent, 5, 5), kParent);
    ASSERT_EQ(ptest_window_pixel(child, 10, 10), kChild);
    // GetDC follows the same styles.
    HDC hdc = GetDC(parent);
    fill_all(hdc, parent, kPaint);
    ReleaseDC(parent, hdc);
    EXPECT_EQ(ptest_window_pixel(parent, 5, 5), kPaint);
    // The child's (10,10) is the parent's (30,40); without WS_CLIPCHILDREN the parent's GetDC fill
    // covers it.
    EXPECT_EQ(ptest_window_pixel(child, 10, 10), c.child_pixel_after_parent_paint);
    DestroyWindow(parent);
  }
}

TEST(PaintClip, InvalidatingAParentRepaintsChildrenUnlessItClipsThem) {
  struct Case {
    DWORD parent_style;
    UINT flags;
    bool child_repaints;
    COLORREF child_pixel;
  };
  // RDW_ALLCHILDREN reaches the child even when the parent clips its children.
  const Case cases[] = {
      {0, RDW_INVALIDATE | RDW_ERASE, true, kChild},
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ERASE, false, kChild},
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, true, kChild},
      // The parent's background goes over the child, which is not asked to paint again.
      {0, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN, false, kParent},
  };
  for (const Case& c : cases) {
    HWND parent = make_window(brush(kParent), WS_POPUP | WS_VISIBLE | c.parent_style, 0, 0, 200, 150);
    HWND child = make_window(brush(kChild), WS_CHILD | WS_VISIBLE, 20, 30, 50, 40, parent);
    pump();
    // Without RDW_UPDATENOW the call only marks update regions, so the child's pending paint can
    // be read before the pump.
    RedrawWindow(parent, nullptr, nullptr, c.flags);
    EXPECT_EQ(ptest_window_needs_paint(child), c.child_repaints ? TRUE : FALSE);
    paint_log().clear();
    pump();
    EXPECT_EQ(!logged(child).empty(), c.child_repaints);
    EXPECT_EQ(ptest_window_pixel(child, 10, 10), c.child_pixel);
    DestroyWindow(parent);
  }
}

TEST(PaintClip, GetDcStaysInsideItsWindow) {
  HWND parent = make_window(brush(kParent), WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 200, 150);
  HWND a = make_window(brush(kChild), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 20, 20, 60, 60, parent);
  HWND b = make_window(brush(kChild), WS_CHILD | WS_VISIBLE, 50, 50, 60, 60, parent);
  // b was made last and sits at the bottom; moving it up puts it over a.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  pump();
  HDC hdc = GetDC(a);
  RECT clip;
  GetClipBox(hdc, &clip);
  RECT whole{0, 0, 60, 60};
  // GetClipBox gives only the bounding box, which stays the whole 60 x 60 client even though b
  // cuts a corner out of the region.
  EXPECT_TRUE(EqualRect(&clip, &whole));
  fill_all(hdc, a, kPaint);
  ReleaseDC(a, hdc);
  EXPECT_EQ(ptest_window_pixel(a, 5, 5), kPaint);
  // a's (45,45) is the parent's (65,65), which lies inside b, spanning 50 to 110 in the parent.
  EXPECT_EQ(ptest_window_pixel(a, 45, 45), kChild);  // b covers that part and a clips siblings
  EXPECT_EQ(ptest_window_pixel(parent, 5, 5), kParent);
  // Client coordinate (-1,-1) falls in the parent's one-pixel border.
  EXPECT_EQ(ptest_window_pixel(parent, -1, -1), GetSysColor(COLOR_WINDOWFRAME));
  // The window DC reaches the frame; the client DC does not.
  hdc = GetWindowDC(parent);
  RECT corner{0, 0, 1, 1};
  FillRect(hdc, &corner, brush(kPaint));
  ReleaseDC(parent, hdc);
  EXPECT_EQ(ptest_window_frame_pixel(parent, 0, 0), kPaint);
  // hdc still holds the released handle, and WindowFromDC no longer ties it to a window.
  EXPECT_EQ(WindowFromDC(hdc), nullptr);  // released
  hdc = GetDC(parent);
  EXPECT_EQ(WindowFromDC(hdc), parent);
  EXPECT_EQ(ReleaseDC(parent, hdc), 1);
  // A second release of the same DC fails and returns zero.
  EXPECT_EQ(ReleaseDC(parent, hdc), 0);
  DestroyWindow(parent);
}

TEST(PaintClip, HiddenAndMessageOnlyWindowsDrawNothing) {
  HWND h = make_window(brush(kParent), WS_POPUP, 0, 0, 50, 50);
  HDC hdc = GetDC(h);
  ASSERT_NE(hdc, nullptr);
  RECT clip;
  // The popup was never made visible, so its DC has an empty clip region.
  EXPECT_EQ(GetClipBox(hdc, &clip), NULLREGION);
  ReleaseDC(h, hdc);
  HWND message_only =
      CreateWindowExA(0, paint_class(nullptr), "m", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
  hdc = GetDC(message_only);
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(GetClipBox(hdc, &clip), NULLREGION);
  EXPECT_EQ(ReleaseDC(message_only, hdc), 1);
  DestroyWindow(message_only);
  DestroyWindow(h);
}

TEST(PaintClip, DcFollowsItsWindowWhileItIsOut) {
  HWND parent = make_window(brush(kParent), WS_POPUP | WS_VISIBLE, 0, 0, 200, 150);
  HWND child = make_window(brush(kChild), WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, parent);
  pump();
  HDC hdc = GetDC(child);
  // hdc is taken before the move, yet its fill lands at the child's new place.
  MoveWindow(child, 100, 80, 40, 40, TRUE);
  RECT r{0, 0, 40, 40};
  FillRect(hdc, &r, brush(kPaint));
  ReleaseDC(child, hdc);
  // The child now spans 100 to 140 by 80 to 120 in the parent, so (135,115) is inside the fill and
  // (95,75) is outside it.
  EXPECT_EQ(ptest_window_pixel(parent, 135, 115), kPaint);
  EXPECT_NE(ptest_window_pixel(parent, 95, 75), kPaint);
  // A top-level window that grows gets a larger surface; its DC draws on the new one.
  hdc = GetDC(parent);
  SetWindowPos(parent, nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER);
  RECT far_corner{280, 230, 300, 250};
  FillRect(hdc, &far_corner, brush(kPaint));
  ReleaseDC(parent, hdc);
  EXPECT_EQ(ptest_window_pixel(parent, 290, 240), kPaint);
  DestroyWindow(parent);
}

}  // namespace
