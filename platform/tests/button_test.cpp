// "BUTTON": check states per type, dialog codes, mouse with capture, Space, BM_CLICK, auto
// radio groups, owner drawing and the look.
#include <gtest/gtest.h>

#include "controls_test_support.h"

using namespace controls_test;

namespace {

// Each test gets a fresh parent from make_parent, and SetUp empties the notices, so commands_from
// and notices() hold only what the test's own controls send.
class ButtonTest : public ::testing::Test {
 protected:
  // Pumping before clear_notices lets the messages from creating the parent arrive first, so they
  // are thrown away with the rest.
  void SetUp() override {
    parent = make_parent();
    ptest_pump_messages();
    clear_notices();
  }
  void TearDown() override { DestroyWindow(parent); }
  // Every control is a visible child of the fixture's parent, with identifier 100 unless given.
  // The pump runs its creation and first paint before the test looks at it. The owner-drawn test
  // relies on that, since its WM_DRAWITEM is already recorded when this returns.
  HWND button(DWORD type, const char* text = "Button", int id = 100, int x = 10, int y = 10, int cx = 100, int cy = 24,
              DWORD extra = 0) {
    HWND b = make_control("BUTTON", text, WS_CHILD | WS_VISIBLE | type | extra, x, y, cx, cy, parent, id);
    ptest_pump_messages();
    return b;
  }
  // Coordinates are in the button's client area. screen_point turns them into screen coordinates
  // for the injected left press. move and release below work the same way.
  void press(HWND b, int x, int y) {
    POINT p = screen_point(b, x, y);
    ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, p.x, p.y);
    ptest_pump_messages();
  }
  void move(HWND b, int x, int y) {
    POINT p = screen_point(b, x, y);
    ptest_inject_mouse_move(p.x, p.y);
    ptest_pump_messages();
  }
  void release(HWND b, int x, int y) {
    POINT p = screen_point(b, x, y);
    ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, p.x, p.y);
    ptest_pump_messages();
  }
  // The parent that is made in SetUp and destroyed in TearDown. Every control here is its child,
  // so destroying it also ends any control a test left alive.
  HWND parent = nullptr;
};

}  // namespace

TEST_F(ButtonTest, CheckStatesFollowTheType) {
  struct Case {
    DWORD type;
    WPARAM set;
    LRESULT want;
  };
  // set is what BM_SETCHECK receives, and want is what comes back. A type that cannot hold a value
  // reads back something else: a two-state BS_AUTOCHECKBOX given BST_INDETERMINATE reads
  // BST_CHECKED, and types without a check read BST_UNCHECKED.
  const Case cases[] = {
      {BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},  // push buttons have no check
      {BS_CHECKBOX, BST_CHECKED, BST_CHECKED},
      {BS_AUTOCHECKBOX, BST_INDETERMINATE, BST_CHECKED},  // two states only
      {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
      {BS_AUTO3STATE, BST_CHECKED, BST_CHECKED},
      {BS_RADIOBUTTON, BST_CHECKED, BST_CHECKED},
      {BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
      {BS_GROUPBOX, BST_CHECKED, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    HWND b = button(c.type);
    SendMessageA(b, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), c.want) << "type " << c.type;
    // The check lies in the two lowest bits of the state. Masking with 3 drops BST_PUSHED and the
    // focus bit, so both queries must agree.
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & 3, c.want) << "type " << c.type;
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, DialogCodesSayWhatKindOfButton) {
  struct Case {
    DWORD type;
    LRESULT want;
  };
  // A group box answers only DLGC_STATIC, not DLGC_BUTTON. Push buttons add whether they are the
  // default.
  const Case cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_CHECKBOX, DLGC_BUTTON},
      {BS_AUTOCHECKBOX, DLGC_BUTTON},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_GROUPBOX, DLGC_STATIC},
  };
  for (const Case& c : cases) {
    HWND b = button(c.type);
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), c.want) << "type " << c.type;
    DestroyWindow(b);
  }
  // BM_SETSTYLE changes the type, and with it the answer.
  HWND b = button(BS_PUSHBUTTON);
  // wParam carries the new type and lParam = TRUE asks for a redraw.
  SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, TheDefaultMarkChangesOnlyAPushButtonsType) {
  struct Case {
    const char* name;
    DWORD type;
    WPARAM set;
    DWORD want;
  };
  // Setting BS_DEFPUSHBUTTON or BS_PUSHBUTTON changes nothing on an owner-drawn button or a check
  // box. Any other type given to a push button does replace its type. BS_FLAT is added to every
  // case to show that bits outside BS_TYPEMASK survive.
  const Case cases[] = {
      {"push made default", BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_DEFPUSHBUTTON},
      {"default made push", BS_DEFPUSHBUTTON, BS_PUSHBUTTON, BS_PUSHBUTTON},
      {"owner-drawn made default", BS_OWNERDRAW, BS_DEFPUSHBUTTON, BS_OWNERDRAW},
      {"owner-drawn made push", BS_OWNERDRAW, BS_PUSHBUTTON, BS_OWNERDRAW},
      {"check box made default", BS_AUTOCHECKBOX, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX},
      {"push made a check box", BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTOCHECKBOX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = button(c.type | BS_FLAT);
    SendMessageA(b, BM_SETSTYLE, c.set, TRUE);
    const LONG style = GetWindowLongA(b, GWL_STYLE);
    EXPECT_EQ(static_cast<DWORD>(style) & BS_TYPEMASK, c.want);
    EXPECT_TRUE(style & BS_FLAT) << "the other style bits stay";
    DestroyWindow(b);
  }
}

// The press alone takes capture and focus and shows the button pushed. BN_CLICKED waits for the
// release inside.
TEST_F(ButtonTest, PressAndReleaseInsideClicksOnce) {
  HWND b = button(BS_PUSHBUTTON);
  press(b, 20, 10);
  EXPECT_EQ(GetCapture(), b);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_TRUE(commands_from(100).empty());
  release(b, 20, 10);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(commands_from(100), (std::vector<int>{BN_CLICKED}));
  // BN_CLICKED carries the button as lParam.
  for (auto& n : notices())
    if (n.message == WM_COMMAND) {
      EXPECT_EQ(n.hwnd, parent);
      EXPECT_EQ(n.lParam, reinterpret_cast<LPARAM>(b));
    }
}

// The press is at (20,10). (300,150) lies outside the 100×24 button, so moving there while held
// drops the pushed look.
TEST_F(ButtonTest, ReleasingOutsideDoesNotClick) {
  HWND b = button(BS_AUTOCHECKBOX);
  press(b, 20, 10);
  move(b, 300, 150);
  EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);  // pops up while away
  release(b, 300, 150);
  EXPECT_TRUE(commands_from(100).empty());
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Away and back again before letting go does click.
  press(b, 20, 10);
  move(b, 300, 150);
  move(b, 30, 12);
  EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  release(b, 30, 12);
  EXPECT_EQ(commands_from(100), (std::vector<int>{BN_CLICKED}));
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// The handler reads the check from inside BN_CLICKED, so it sees whether the state changed before
// the notice. It returns false, which leaves the message to the normal handling.
TEST_F(ButtonTest, AutoTypesChangeTheirStateBeforeNotifying) {
  HWND three = button(BS_AUTO3STATE, "three", 101);
  std::vector<LRESULT> seen;
  set_handler(parent, [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
      seen.push_back(SendMessageA(reinterpret_cast<HWND>(lParam), BM_GETCHECK, 0, 0));
    return false;
  });
  // Four clicks starting from unchecked go through checked, indeterminate and unchecked, then back
  // to checked.
  for (int i = 0; i < 4; ++i) SendMessageA(three, BM_CLICK, 0, 0);
  EXPECT_EQ(seen, (std::vector<LRESULT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED}));
  // A plain check box notifies and leaves its state to the program.
  HWND manual = button(BS_CHECKBOX, "manual", 102, 10, 40);
  seen.clear();
  SendMessageA(manual, BM_CLICK, 0, 0);
  // BST_UNCHECKED is what was set before the click, so the plain check box did not change itself.
  EXPECT_EQ(seen, (std::vector<LRESULT>{BST_UNCHECKED}));
}

// r1 starts a group with WS_GROUP. r2 and r3 have no WS_GROUP, so they belong to it; other starts
// a second group. Clicking r2 must clear r1 and r3 but leave other checked.
TEST_F(ButtonTest, AutoRadioButtonUnchecksTheRestOfItsGroupOnly) {
  HWND r1 = button(BS_AUTORADIOBUTTON, "one", 201, 10, 10, 100, 20, WS_GROUP | WS_TABSTOP);
  HWND r2 = button(BS_AUTORADIOBUTTON, "two", 202, 10, 30);
  HWND r3 = button(BS_AUTORADIOBUTTON, "three", 203, 10, 50);
  HWND other = button(BS_AUTORADIOBUTTON, "other", 204, 10, 80, 100, 20, WS_GROUP);
  SendMessageA(r1, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
  click(r2, 5, 10);
  EXPECT_EQ(SendMessageA(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(r2, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(r3, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The checked radio button is the one Tab stops at.
  EXPECT_TRUE(GetWindowLongA(r2, GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongA(r1, GWL_STYLE) & WS_TABSTOP);
  EXPECT_EQ(commands_from(202), (std::vector<int>{BN_CLICKED}));
  // CheckRadioButton and IsDlgButtonChecked speak by identifier.
  EXPECT_TRUE(CheckRadioButton(parent, 201, 203, 203));
  EXPECT_EQ(IsDlgButtonChecked(parent, 203), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(parent, 202), static_cast<UINT>(BST_UNCHECKED));
  // CheckDlgButton checks identifier 201 by itself.
  EXPECT_TRUE(CheckDlgButton(parent, 201, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(parent, 201), static_cast<UINT>(BST_CHECKED));
}

// The press only shows the button pushed; the click comes with the key's release. Identifier 100
// is the default id given by button().
TEST_F(ButtonTest, SpaceClicksOnReleaseWhileTheButtonKeepsTheFocus) {
  HWND b = button(BS_AUTOCHECKBOX);
  HWND other = button(BS_PUSHBUTTON, "other", 300, 10, 60);
  SetFocus(b);
  ptest_inject_key(VK_SPACE, TRUE);
  ptest_pump_messages();
  EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  ptest_inject_key(VK_SPACE, FALSE);
  ptest_pump_messages();
  EXPECT_EQ(commands_from(100), (std::vector<int>{BN_CLICKED}));
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  // Losing the focus while Space is down cancels the click.
  clear_notices();
  ptest_inject_key(VK_SPACE, TRUE);
  ptest_pump_messages();
  // The focus moves while Space is still down. The release then reaches the other button, and b
  // must neither click nor stay pushed.
  SetFocus(other);
  ptest_inject_key(VK_SPACE, FALSE);
  ptest_pump_messages();
  EXPECT_TRUE(commands_from(100).empty());
  EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

TEST_F(ButtonTest, BmClickClicksAnEnabledButtonOnly) {
  HWND b = button(BS_PUSHBUTTON);
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(commands_from(100), (std::vector<int>{BN_CLICKED}));
  EnableWindow(b, FALSE);
  SendMessageA(b, BM_CLICK, 0, 0);
  // The count stays at 1: the disabled button sent nothing, and no capture is left behind.
  EXPECT_EQ(commands_from(100).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
}

// The DRAWITEMSTRUCT is copied because the pointer in lParam is only read inside the message. The
// handler sets result to TRUE and returns true to mark the message handled.
TEST_F(ButtonTest, OwnerDrawnButtonGetsDrawItemWithItsState) {
  std::vector<DRAWITEMSTRUCT> draws;
  set_handler(parent, [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
    if (msg != WM_DRAWITEM) return false;
    draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return true;
  });
  HWND b = button(BS_OWNERDRAW, "owner", 400);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(draws.back().CtlID, 400u);
  EXPECT_EQ(draws.back().itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(draws.back().hwndItem, b);
  // rcItem starts at the client origin, so its right edge equals the button's width of 100.
  EXPECT_EQ(draws.back().rcItem.right, 100);
  draws.clear();
  press(b, 5, 5);
  bool selected = false;
  // The press must produce at least one ODA_SELECT draw whose state holds both ODS_SELECTED and
  // ODS_FOCUS.
  for (auto& d : draws)
    selected |= d.itemAction == ODA_SELECT && (d.itemState & ODS_SELECTED) && (d.itemState & ODS_FOCUS);
  EXPECT_TRUE(selected);
  release(b, 5, 5);
  EXPECT_EQ(commands_from(400), (std::vector<int>{BN_CLICKED}));
  // A second press soon after is a double click.
  ptest_advance_clock(2 * GetDoubleClickTime());
  clear_notices();
  click(b, 5, 5);
  click(b, 5, 5);
  EXPECT_EQ(commands_from(400), (std::vector<int>{BN_CLICKED, BN_DOUBLECLICKED}));
  EnableWindow(b, FALSE);
  ptest_pump_messages();
  // Disabling the button must redraw it with ODS_DISABLED in its state.
  EXPECT_TRUE(draws.back().itemState & ODS_DISABLED);
}

TEST_F(ButtonTest, LookComesFromThePainterAndTheParentsColours) {
  HWND push = button(BS_DEFPUSHBUTTON, "OK", 500, 10, 10, 80, 26);
  HWND check = button(BS_AUTOCHECKBOX, "Check", 501, 10, 50, 120, 20);
  // The default button's dark outer frame, then the raised face.
  EXPECT_EQ(ptest_window_pixel(push, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(ptest_window_pixel(push, 1, 1), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(ptest_window_pixel(push, 6, 13), GetSysColor(COLOR_3DFACE));
  // More than five pixels of button text colour inside this rectangle show that "OK" was drawn.
  RECT text{10, 4, 70, 22};
  EXPECT_GT(ptest_count_window_pixels(push, &text, GetSysColor(COLOR_BTNTEXT)), 5);
  // The check box: its square's inside is the window colour, checked it shows the mark.
  EXPECT_EQ(ptest_window_pixel(check, 6, 10), GetSysColor(COLOR_WINDOW));
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  RECT mark{2, 5, 12, 15};
  EXPECT_GT(ptest_count_window_pixels(check, &mark, GetSysColor(COLOR_WINDOWTEXT)), 5);
  // Push buttons ask WM_CTLCOLORBTN, check boxes WM_CTLCOLORSTATIC; a parent's brush shows.
  bool asked_btn = false, asked_static = false;
  // No notices were cleared after the two buttons were created, so the colour requests from their
  // first paints are still there.
  for (auto& n : notices()) {
    asked_btn |= n.message == WM_CTLCOLORBTN && n.lParam == reinterpret_cast<LPARAM>(push);
    asked_static |= n.message == WM_CTLCOLORSTATIC && n.lParam == reinterpret_cast<LPARAM>(check);
  }
  EXPECT_TRUE(asked_btn);
  EXPECT_TRUE(asked_static);
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  // The brush is captured by value, and only WM_CTLCOLORSTATIC is answered with it. The push
  // button keeps its normal colours.
  set_handler(parent, [green](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_CTLCOLORSTATIC) return false;
    *result = reinterpret_cast<LRESULT>(green);
    return true;
  });
  // Erase = TRUE makes the repaint fill the background again, now with the parent's brush.
  InvalidateRect(check, nullptr, TRUE);
  ptest_pump_messages();
  // (118,1) sits near the right edge of the 120-wide check box, clear of the square and the text,
  // so only the background covers it.
  EXPECT_EQ(ptest_window_pixel(check, 118, 1), RGB(0, 200, 0));
  // The check box is destroyed before the brush it paints with is deleted.
  DestroyWindow(check);
  DeleteObject(green);
}

// HTTRANSPARENT inside the group box lets WindowFromPoint fall through to the parent below it.
TEST_F(ButtonTest, GroupBoxLetsTheMouseThroughAndRepaintsOnText) {
  HWND group = button(BS_GROUPBOX, "Group", 600, 10, 10, 200, 100);
  POINT inside = screen_point(group, 100, 50);
  EXPECT_EQ(SendMessageA(group, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTTRANSPARENT);
  EXPECT_EQ(WindowFromPoint(inside), parent);
  // The caption is drawn over the top edge of the frame. This rectangle covers "Group", and the
  // count must drop to zero once the text is emptied.
  RECT caption{8, 0, 60, 14};
  int before = ptest_count_window_pixels(group, &caption, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_GT(before, 5);
  SetWindowTextA(group, "");
  ptest_pump_messages();
  EXPECT_EQ(ptest_count_window_pixels(group, &caption, GetSysColor(COLOR_WINDOWTEXT)), 0);
}

TEST_F(ButtonTest, PushLikeCheckBoxLatchesAndImagesReplaceTheText) {
  HWND like = button(BS_AUTOCHECKBOX, "Like", 700, 10, 10, 80, 26, BS_PUSHLIKE);
  // Unchecked it is a raised push button; checked it stays sunk in.
  COLORREF raised = ptest_window_pixel(like, 0, 0);
  EXPECT_EQ(raised, GetSysColor(COLOR_3DHILIGHT));
  SendMessageA(like, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(like, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_NE(ptest_window_pixel(like, 0, 0), raised);
  HWND pic = button(BS_PUSHBUTTON, "", 701, 10, 50, 48, 48, BS_ICON);
  HICON icon = LoadIconA(nullptr, IDI_EXCLAMATION);
  // BM_SETIMAGE returns the image it replaces: 0 the first time, the icon when the icon is
  // replaced by 0. An image type it does not know returns 0.
  EXPECT_EQ(SendMessageA(pic, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)), 0);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(pic, BM_GETIMAGE, IMAGE_ICON, 0)), icon);
  EXPECT_EQ(SendMessageA(pic, BM_SETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
  EXPECT_EQ(SendMessageA(pic, BM_SETIMAGE, 7, 0), 0);  // no such image type
}
