// The caption buttons of the default frame: a press shows the button pressed, the release over
// it acts, a release elsewhere does nothing; and what a press on a disabled window does.
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

// The three results a caption button can have; outcome_seen tests each one against a window
// handle.
enum class Outcome { Closed, Minimized, Maximized };

// Minimised and maximised also require IsWindow, because a window that was closed no longer
// answers IsIconic or IsZoomed.
bool outcome_seen(HWND h, Outcome o) {
  switch (o) {
    case Outcome::Closed: return !IsWindow(h);
    case Outcome::Minimized: return IsWindow(h) && IsIconic(h);
    case Outcome::Maximized: return IsWindow(h) && IsZoomed(h);
  }
  // This is reached only if o holds a value outside the three enumerators.
  return false;
}

// The middle of a caption button on the screen, from where the frame hit-tests it.
POINT button_middle(HWND h, LRESULT hit) {
  RECT r{};
  GetWindowRect(h, &r);
  // The scan goes from the right edge leftwards and, in each column, from the top down through the
  // caption and frame height. The first hit is therefore the top-right corner of the button.
  // Moving half left and half down gives its middle: with SM_CXSIZE 18, half is 8, so a corner at
  // (400,105) yields (392,113).
  for (int x = r.right - 1; x > r.left; --x)
    for (int y = r.top; y < r.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); ++y)
      if (SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) {
        const int half = (GetSystemMetrics(SM_CXSIZE) - 2) / 2;
        return POINT{x - half, y + half};
      }
  // (-1,-1) means no point hit-tested as that button, and callers assert on p.x.
  return POINT{-1, -1};
}

// The button's pixels around its middle (window coordinates), row by row.
std::vector<COLORREF> button_face(HWND h, POINT middle_on_screen) {
  RECT wr{};
  GetWindowRect(h, &wr);
  std::vector<COLORREF> face;
  const int half = (GetSystemMetrics(SM_CXSIZE) - 2) / 2;
  // The loops sample a square that leaves out the button's outer ring; with half 8 that is 14×14 =
  // 196 pixels. Screen coordinates are turned into window coordinates by subtracting the window
  // rectangle's origin.
  for (int y = -half + 1; y < half - 1; ++y)
    for (int x = -half + 1; x < half - 1; ++x)
      face.push_back(ptest_window_frame_pixel(h, middle_on_screen.x - wr.left + x, middle_on_screen.y - wr.top + y));
  return face;
}

}  // namespace

TEST(CaptionButton, ThePressShowsTheButtonPressedAndOnlyAReleaseOverItActs) {
  struct Case {
    const char* name;
    LRESULT hit;
    Outcome outcome;
  };
  const Case cases[] = {{"close", HTCLOSE, Outcome::Closed},
                        {"minimise", HTMINBUTTON, Outcome::Minimized},
                        {"maximise", HTMAXBUTTON, Outcome::Maximized}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool release_over : {false, true}) {
      SCOPED_TRACE(release_over ? "released over the button" : "released elsewhere");
      // A new window is made each time, because a release over the close button destroys it.
      HWND h = make_top_level("buttons", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
      ptest_pump_messages();
      const POINT p = button_middle(h, c.hit);
      ASSERT_GE(p.x, 0);
      RECT wr{};
      GetWindowRect(h, &wr);
      // The face at rest is taken before the press, so the idle procedure can tell whether the
      // pressed look differs.
      const std::vector<COLORREF> face = button_face(h, p);
      // While the idle procedure runs the button is held down: it looks pressed, nothing acted.
      struct Held {
        HWND h;
        POINT p, release;
        RECT wr;
        std::vector<COLORREF> face;
        bool looked_pressed = false, acted_early = false, done = false;
        Outcome outcome;
      } held{h, p, release_over ? p : POINT{wr.left + 40, wr.top + 100}, wr, face, false, false, false, c.outcome};
      // The frame runs its own loop while the button is held and calls this procedure as it waits.
      // The done flag makes it act only once: it compares the face, checks that nothing has
      // happened yet, and injects the move and release that end the loop.
      ptest_set_modal_idle_proc(
          [](HWND, UINT, void* context) {
            auto& s = *static_cast<Held*>(context);
            if (s.done) return;
            s.done = true;
            s.looked_pressed = button_face(s.h, s.p) != s.face;
            s.acted_early = outcome_seen(s.h, s.outcome);
            ptest_inject_mouse_move(s.release.x, s.release.y);
            ptest_inject_mouse_button(0, FALSE, s.release.x, s.release.y);
          },
          &held);
      ptest_inject_mouse_button(0, TRUE, p.x, p.y);
      ptest_pump_messages();
      // The idle procedure is cleared so that later loops do not call it with the stale held.
      ptest_set_modal_idle_proc(nullptr, nullptr);
      EXPECT_TRUE(held.done);
      EXPECT_TRUE(held.looked_pressed);
      EXPECT_FALSE(held.acted_early);
      EXPECT_EQ(outcome_seen(h, c.outcome), release_over);
      EXPECT_EQ(GetCapture(), nullptr);
      // The close case has already destroyed the window when the release was over the button.
      if (IsWindow(h)) DestroyWindow(h);
    }
  }
}

TEST(CaptionButton, APressOnAWindowDisabledUnderAModalOneBringsTheModalOneForward) {
  HWND owner = make_top_level("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
  HWND other = make_top_level("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 200, 200);
  HWND modal = CreateWindowExA(WS_EX_DLGMODALFRAME, recording_class(), "modal", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150,
                               150, 200, 120, owner, nullptr, nullptr, nullptr);
  ASSERT_NE(modal, nullptr);
  // The owner is disabled under the modal popup, as a modal box's owner is.
  EnableWindow(owner, FALSE);
  SetActiveWindow(other);
  ASSERT_EQ(GetActiveWindow(), other);
  // Into the owner's client area, away from the modal window.
  ptest_inject_click(0, 130, 380);
  ptest_pump_messages();
  EXPECT_EQ(GetActiveWindow(), modal);
  // GW_HWNDFIRST returning the modal window itself means it is first in the z-order among its
  // siblings.
  EXPECT_EQ(GetWindow(modal, GW_HWNDFIRST), modal);
  // A second start brings the owner forward: the modal window comes instead.
  SetActiveWindow(other);
  SetForegroundWindow(owner);
  EXPECT_EQ(GetActiveWindow(), modal);
  EXPECT_EQ(GetForegroundWindow(), modal);
  EnableWindow(owner, TRUE);
  DestroyWindow(other);
  DestroyWindow(owner);
}

TEST(CaptionButton, WithoutAWindowManagerAMinimisedWindowIsAStripAtTheBottomLeftThatADoubleClickRestores) {
  HWND h = make_top_level("strip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  ShowWindow(h, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(h));
  RECT r{}, work{};
  GetWindowRect(h, &r);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(r.left, work.left);
  EXPECT_EQ(r.bottom, work.bottom);
  // The strip's size comes from SM_CXMINIMIZED and SM_CYMINIMIZED, and it sits at the work area's
  // bottom-left corner.
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINIMIZED));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMINIMIZED));
  // The clock does not move between the two clicks, so together they make a double click on the
  // strip.
  ptest_inject_click(0, r.left + 40, r.top + 8);
  ptest_inject_click(0, r.left + 40, r.top + 8);
  ptest_pump_messages();
  EXPECT_FALSE(IsIconic(h));
  GetWindowRect(h, &r);
  // Restoring brings back the rectangle the window had before minimising: left 100, width 300.
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right - r.left, 300);
  DestroyWindow(h);
}

TEST(CaptionButton, WithoutAWindowManagerTheStripsButtonsRestoreMaximiseAndClose) {
  struct Case {
    const char* name;
    LRESULT hit;
    bool restored, maximized, closed;
  };
  // On a minimised strip the HTMINBUTTON hit is the restore button, so it leaves the window
  // neither iconic nor maximised.
  const Case cases[] = {{"restore", HTMINBUTTON, true, false, false},
                        {"maximise", HTMAXBUTTON, false, true, false},
                        {"close", HTCLOSE, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = make_top_level("strip buttons", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    ShowWindow(h, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(h));
    ptest_pump_messages();
    const POINT p = button_middle(h, c.hit);
    ASSERT_GE(p.x, 0);
    ptest_advance_clock(2000);  // no double click with an earlier press
    ptest_inject_click(0, p.x, p.y);
    ptest_pump_messages();
    EXPECT_EQ(!IsWindow(h), c.closed);
    // A closed window has no state left to check.
    if (!IsWindow(h)) continue;
    EXPECT_FALSE(IsIconic(h));
    EXPECT_EQ(IsZoomed(h) != FALSE, c.maximized);
    if (c.restored) {
      RECT r{};
      GetWindowRect(h, &r);
      EXPECT_EQ(r.left, 100);
      EXPECT_EQ(r.top, 100);
      EXPECT_EQ(r.right - r.left, 300);
    }
    DestroyWindow(h);
  }
}
