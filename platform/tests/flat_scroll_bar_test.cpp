// Flat scroll bars: the FlatSB_ functions act on the window's own bars, the look of each bar is
// a property that needs InitializeFlatSB, the three looks paint differently, the flat looks
// follow the mouse over their parts and let go of it when it leaves, and a held bar cannot be
// uninitialised.
#include <gtest/gtest.h>

#include "commctrl.h"
#include "controls_test_support.h"
#include "platform/testing.h"

using namespace controls_test;

namespace {

class FlatScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_notices(); }
  void TearDown() override {
    stop_idle_script();
    if (h_) DestroyWindow(h_);
  }

  // A window with both bars, range 0..100 and a page of 10.
  HWND make_window() {
    h_ = make_parent(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 100, 100, 300, 200);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
    SetScrollInfo(h_, SB_VERT, &si, TRUE);
    SetScrollInfo(h_, SB_HORZ, &si, TRUE);
    ptest_pump_messages();
    return h_;
  }

  // The vertical bar in client coordinates (right of the client area).
  RECT vertical_bar() const {
    RECT c;
    GetClientRect(h_, &c);
    return RECT{c.right, 0, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
  }
  // The top-left pixel of the thumb, which stands at the top for position 0.
  POINT thumb_corner() const {
    RECT bar = vertical_bar();
    return POINT{bar.left, bar.top + GetSystemMetrics(SM_CXVSCROLL)};
  }
  COLORREF thumb_corner_pixel() const {
    POINT p = thumb_corner();
    return ptest_window_pixel(h_, p.x, p.y);
  }
  void move_mouse_to_client(int x, int y) {
    POINT s = screen_point(h_, x, y);
    ptest_inject_mouse_move(s.x, s.y);
    ptest_pump_messages();
  }

  HWND h_{};
};

TEST_F(FlatScrollBarTest, FlatFunctionsActOnTheWindowsOwnBars) {
  HWND h = make_window();
  ASSERT_TRUE(InitializeFlatSB(h));
  SCROLLINFO set{sizeof set, SIF_POS, 0, 0, 0, 40, 0};
  EXPECT_EQ(FlatSB_SetScrollInfo(h, SB_VERT, &set, TRUE), 40);
  SCROLLINFO flat{sizeof flat, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(FlatSB_GetScrollInfo(h, SB_VERT, &flat));
  EXPECT_EQ(flat.nPos, 40);
  EXPECT_EQ(flat.nMax, 100);
  EXPECT_EQ(flat.nPage, 10u);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 40);
  EXPECT_TRUE(FlatSB_ShowScrollBar(h, SB_HORZ, FALSE));
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_HSCROLL);
  EXPECT_TRUE(FlatSB_EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH));
  EXPECT_FALSE(FlatSB_EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH));  // nothing changed
  EXPECT_FALSE(InitializeFlatSB(reinterpret_cast<HWND>(0x7777)));
}

TEST_F(FlatScrollBarTest, TheLookIsAPropertyOfAnInitialisedWindow) {
  HWND h = make_window();
  int mode = -1;
  EXPECT_FALSE(FlatSB_SetScrollProp(h, WSB_PROP_VSTYLE, FSB_FLAT_MODE, TRUE));
  EXPECT_FALSE(FlatSB_GetScrollProp(h, WSB_PROP_VSTYLE, &mode));
  ASSERT_TRUE(InitializeFlatSB(h));
  ASSERT_TRUE(FlatSB_GetScrollProp(h, WSB_PROP_VSTYLE, &mode));
  EXPECT_EQ(mode, FSB_REGULAR_MODE);
  struct Case {
    UINT prop;
    INT_PTR value;
    BOOL accepted;
  };
  const Case cases[] = {
      {WSB_PROP_VSTYLE, FSB_FLAT_MODE, TRUE},
      {WSB_PROP_HSTYLE, FSB_ENCARTA_MODE, TRUE},
      {WSB_PROP_VSTYLE, 3, FALSE},
      {WSB_PROP_CXVSCROLL, 20, FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(FlatSB_SetScrollProp(h, c.prop, c.value, TRUE), c.accepted) << c.prop;
  ASSERT_TRUE(FlatSB_GetScrollProp(h, WSB_PROP_VSTYLE, &mode));
  EXPECT_EQ(mode, FSB_FLAT_MODE);
  ASSERT_TRUE(FlatSB_GetScrollProp(h, WSB_PROP_HSTYLE, &mode));
  EXPECT_EQ(mode, FSB_ENCARTA_MODE);
  EXPECT_EQ(UninitializeFlatSB(h), S_OK);
  EXPECT_FALSE(FlatSB_GetScrollProp(h, WSB_PROP_VSTYLE, &mode));
}

TEST_F(FlatScrollBarTest, EachLookPaintsTheThumbItsOwnWay) {
  HWND h = make_window();
  ASSERT_TRUE(InitializeFlatSB(h));
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
  const COLORREF regular = thumb_corner_pixel();
  EXPECT_NE(regular, shadow);  // the raised classic edge
  ASSERT_TRUE(FlatSB_SetScrollProp(h, WSB_PROP_VSTYLE, FSB_FLAT_MODE, TRUE));
  EXPECT_EQ(thumb_corner_pixel(), shadow);
  ASSERT_TRUE(FlatSB_SetScrollProp(h, WSB_PROP_VSTYLE, FSB_ENCARTA_MODE, TRUE));
  EXPECT_EQ(thumb_corner_pixel(), shadow);
  ASSERT_TRUE(FlatSB_SetScrollProp(h, WSB_PROP_VSTYLE, FSB_REGULAR_MODE, TRUE));
  EXPECT_EQ(thumb_corner_pixel(), regular);
}

TEST_F(FlatScrollBarTest, FlatLooksShowThePartUnderTheMouseUntilItLeaves) {
  HWND h = make_window();
  ASSERT_TRUE(InitializeFlatSB(h));
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
  struct Case {
    int mode;
    COLORREF hot_corner;
  };
  const Case cases[] = {
      {FSB_FLAT_MODE, GetSysColor(COLOR_HIGHLIGHT)},
      {FSB_ENCARTA_MODE, GetSysColor(COLOR_3DLIGHT)},  // raised: the light outer edge
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(FlatSB_SetScrollProp(h, WSB_PROP_VSTYLE, c.mode, TRUE));
    POINT on_thumb = thumb_corner();
    move_mouse_to_client(on_thumb.x + 4, on_thumb.y + 4);
    EXPECT_EQ(thumb_corner_pixel(), c.hot_corner) << c.mode;
    // The mouse goes into the client area: the timer sees it gone.
    move_mouse_to_client(20, 20);
    ptest_advance_clock(100);
    ptest_pump_messages();
    EXPECT_EQ(thumb_corner_pixel(), shadow) << c.mode;
  }
}

TEST_F(FlatScrollBarTest, ABarHeldByTheMouseCannotBeUninitialised) {
  HWND h = make_window();
  ASSERT_TRUE(InitializeFlatSB(h));
  POINT grab = thumb_corner();
  POINT down = screen_point(h, grab.x + 4, grab.y + 4);
  HRESULT while_held = S_OK;
  run_when_idle({
      [h, &while_held] { while_held = UninitializeFlatSB(h); },
      [down] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, down.x, down.y); },
  });
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, down.x, down.y);
  ptest_pump_messages();
  EXPECT_EQ(while_held, E_FAIL);
  EXPECT_EQ(UninitializeFlatSB(h), S_OK);
}

}  // namespace
