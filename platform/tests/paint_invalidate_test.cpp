/*
 * Checks which parts of a window are marked for painting when windows move, resize, hide, are
 * destroyed, or are invalidated and validated by hand. It also checks which painting messages
 * RedrawWindow sends at once and which it leaves to the message loop. Each test makes windows with
 * make_window and calls pump so that all pending painting is done before it acts. It then reads
 * the update region, the needs-paint flag or pixels, which the parent and child brush colours tell
 * apart.
 */
#include <gtest/gtest.h>

#include "paint_test_support.h"

using namespace paint_test;

namespace {

constexpr COLORREF kParent = RGB(200, 200, 0);
constexpr COLORREF kChild = RGB(0, 0, 200);

// Made once for the whole run, so every window of one colour shares one brush, and paint_class
// registers one class for it.
HBRUSH parent_brush() {
  static HBRUSH b = CreateSolidBrush(kParent);
  return b;
}
HBRUSH child_brush() {
  static HBRUSH b = CreateSolidBrush(kChild);
  return b;
}

// Returns a new region the caller must delete; it starts empty, so a window with nothing pending
// yields an empty region.
HRGN update_region(HWND h) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(h, rgn, FALSE);
  return rgn;
}

TEST(PaintInvalidate, MovingAChildUncoversItsOldPlace) {
  HWND parent = make_window(parent_brush(), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 150);
  HWND child = make_window(child_brush(), WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, parent);
  pump();
  ASSERT_EQ(ptest_window_pixel(parent, 20, 20), kChild);
  // The 40 by 30 child moves from (10,10) to (100,10), so the parent's update region is one
  // rectangle, its old place 10..50 by 10..40.
  MoveWindow(child, 100, 10, 40, 30, TRUE);
  HRGN rgn = update_region(parent);
  RECT box;
  EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
  RECT old_place{10, 10, 50, 40};
  EXPECT_TRUE(EqualRect(&box, &old_place));
  DeleteObject(rgn);
  EXPECT_TRUE(ptest_window_needs_paint(child));
  pump();
  EXPECT_EQ(ptest_window_pixel(parent, 20, 20), kParent);
  EXPECT_EQ(ptest_window_pixel(parent, 110, 20), kChild);
  // Shrinking leaves the difference to the parent; hiding leaves it all.
  SetWindowPos(child, nullptr, 0, 0, 20, 30, SWP_NOMOVE | SWP_NOZORDER);
  rgn = update_region(parent);
  GetRgnBox(rgn, &box);
  // The child at x 100 shrinks from 40 to 20 wide, handing back x 120..140 over its full height
  // 10..40.
  RECT strip{120, 10, 140, 40};
  EXPECT_TRUE(EqualRect(&box, &strip));
  DeleteObject(rgn);
  pump();
  ShowWindow(child, SW_HIDE);
  pump();
  EXPECT_EQ(ptest_window_pixel(parent, 110, 20), kParent);
  // Destroying a visible child repaints where it was.
  ShowWindow(child, SW_SHOWNA);
  pump();
  EXPECT_EQ(ptest_window_pixel(parent, 110, 20), kChild);
  DestroyWindow(child);
  pump();
  EXPECT_EQ(ptest_window_pixel(parent, 110, 20), kParent);
  DestroyWindow(parent);
}

TEST(PaintInvalidate, ResizingATopLevelWindowRepaintsItAll) {
  HWND h = make_window(parent_brush(), WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
  pump();
  // The update rectangle expected is the whole new 160 by 120 client, not only the strips the
  // growth added.
  SetWindowPos(h, nullptr, 0, 0, 160, 120, SWP_NOMOVE | SWP_NOZORDER);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
  RECT all{0, 0, 160, 120};
  EXPECT_TRUE(EqualRect(&update, &all));
  pump();
  EXPECT_EQ(ptest_window_pixel(h, 150, 110), kParent);
  // Moving it changes nothing in its own pixels.
  SetWindowPos(h, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Right after the move, before any pump, nothing is pending.
  EXPECT_FALSE(ptest_window_needs_paint(h));
  DestroyWindow(h);
}

TEST(PaintInvalidate, RedrawWindowFlags) {
  struct Case {
    const char* name;
    UINT flags;
    std::vector<UINT> sent_by_redraw;  // before RedrawWindow returns
    std::vector<UINT> sent_by_pump;    // afterwards, from the message loop
  };
  // UPDATENOW delivers the painting inside the call and ERASENOW only the frame and erase.
  // WM_ERASEBKGND is logged after WM_PAINT because paint_proc logs each message as it enters, and
  // the erase comes from BeginPaint while WM_PAINT is handled.
  const Case cases[] = {
      {"invalidate", RDW_INVALIDATE, {}, {WM_PAINT}},
      {"invalidate erase", RDW_INVALIDATE | RDW_ERASE, {}, {WM_PAINT, WM_ERASEBKGND}},
      {"invalidate frame", RDW_INVALIDATE | RDW_FRAME, {}, {WM_PAINT, WM_NCPAINT}},
      {"update now", RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW, {WM_PAINT, WM_ERASEBKGND}, {}},
      {"erase now", RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ERASENOW, {WM_NCPAINT, WM_ERASEBKGND}, {WM_PAINT}},
      {"internal paint", RDW_INTERNALPAINT, {}, {WM_PAINT}},
      {"internal paint now", RDW_INTERNALPAINT | RDW_UPDATENOW, {WM_PAINT}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // WS_BORDER gives the window a frame, which the RDW_FRAME cases expect to see painted with
    // WM_NCPAINT.
    HWND h = make_window(parent_brush(), WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 100, 80);
    pump();
    // Drops the messages from creation and the first pump, so only those caused by RedrawWindow
    // are compared.
    paint_log().clear();
    RedrawWindow(h, nullptr, nullptr, c.flags);
    EXPECT_EQ(logged(h), c.sent_by_redraw);
    paint_log().clear();
    pump();
    EXPECT_EQ(logged(h), c.sent_by_pump);
    DestroyWindow(h);
  }
}

TEST(PaintInvalidate, ValidateTakesAwayAndNoEraseForgetsTheErase) {
  HWND h = make_window(parent_brush(), WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
  pump();
  RECT a{0, 0, 50, 80};
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  // The whole client was invalidated, and validating its left half 0..50 leaves the right half
  // 50..100 pending.
  RedrawWindow(h, &a, nullptr, RDW_VALIDATE);
  RECT update;
  GetUpdateRect(h, &update, FALSE);
  RECT right_half{50, 0, 100, 80};
  EXPECT_TRUE(EqualRect(&update, &right_half));
  // Validating everything with RDW_NOERASE also drops the erase request from the first call, so
  // nothing at all stays pending.
  RedrawWindow(h, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE);
  EXPECT_FALSE(ptest_window_needs_paint(h));
  // A region: only its pixels are painted again.
  HRGN rgn = CreateRectRgn(10, 10, 20, 20);
  HRGN second = CreateRectRgn(60, 60, 70, 70);
  // The union of two separate 10 by 10 squares, so the update region is not a single rectangle.
  CombineRgn(rgn, rgn, second, RGN_OR);
  InvalidateRgn(h, rgn, TRUE);
  HRGN got = update_region(h);
  EXPECT_TRUE(EqualRgn(got, rgn));
  // Taking away the second square leaves exactly the first.
  ValidateRgn(h, second);
  HRGN first = CreateRectRgn(10, 10, 20, 20);
  DeleteObject(got);
  got = update_region(h);
  EXPECT_TRUE(EqualRgn(got, first));
  ValidateRgn(h, nullptr);
  EXPECT_FALSE(ptest_window_needs_paint(h));
  for (HRGN r : {rgn, second, first, got}) DeleteObject(r);
  DestroyWindow(h);
}

TEST(PaintInvalidate, LockedWindowsDrawNothingUntilUnlocked) {
  HWND h = make_window(parent_brush(), WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  pump();
  // While the window is locked, drawing through GetDC does not reach its pixels; unlocking leaves
  // it waiting for a paint.
  ASSERT_TRUE(LockWindowUpdate(h));
  fill_client(h, RECT{0, 0, 40, 40}, RGB(255, 0, 0));
  EXPECT_EQ(ptest_window_pixel(h, 5, 5), kParent);
  LockWindowUpdate(nullptr);
  EXPECT_TRUE(ptest_window_needs_paint(h));
  DestroyWindow(h);
}

}  // namespace
