// "COMBOBOX" as a drop-down list: the CB_ messages, the field's height, the popup list that
// drops below and closes on a choice, a press outside, Esc and Enter, the keyboard, and the
// order of the notifications.
#include <gtest/gtest.h>

#include <string>

#include "controls_test_support.h"

using namespace controls_test;

namespace {

// The id the combo reports in its notifications to the parent. commands_from picks the recorded
// notices that carry it.
constexpr int kId = 500;

class ComboBoxTest : public ::testing::Test {
 protected:
  // The combo's requested height of 200 is for the field and the dropped list together. The items
  // are added and the messages pumped before the notices are cleared, so each test records only
  // what it causes itself.
  void SetUp() override {
    parent = make_parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 400);
    combo = make_control("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10,
                         150, 200, parent, kId);
    for (const char* s : {"red", "green", "blue", "black"})
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    ptest_pump_messages();
    clear_notices();
  }
  void TearDown() override { DestroyWindow(parent); }
  // The popup list is its own window, so it is found by hit-testing 3 pixels below the field's
  // bottom, 5 pixels in from the dropped rectangle's left. The result is whatever window is at
  // that point, which tests check against null and against the parent.
  HWND dropped_list() {
    RECT r;
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 5, 0};
    RECT c;
    GetWindowRect(combo, &c);
    p.y = c.bottom + 3;
    return WindowFromPoint(p);
  }
  // Reads at most 31 characters of the field's text.
  std::string field_text() {
    char buffer[32] = {};
    GetWindowTextA(combo, buffer, sizeof buffer);
    return buffer;
  }
  HWND parent = nullptr, combo = nullptr;
};

}  // namespace

TEST_F(ComboBoxTest, MessagesReachTheListWithComboAnswers) {
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 4);
  char buffer[16];
  // The answer is the length without the terminator: "blue" gives 4, and "green" gives 5 below.
  // Index 9 is past the four items.
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_STREQ(buffer, "blue");
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 1, 0), 5);
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 3, 0), 3);
  EXPECT_EQ(field_text(), "black");
  EXPECT_EQ(GetWindowTextLengthA(combo), 5);
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 8, 0), CB_ERR);
  // Prefix search ignoring case, with -1 meaning from the start: "BL" finds blue at 2 before black
  // at 3.
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BL")), 2);
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Green")), 1);
  // Finds the item by prefix, selects it and updates the field.
  EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("gr")), 1);
  EXPECT_EQ(field_text(), "green");
  EXPECT_TRUE(SendMessageA(combo, CB_SETITEMDATA, 0, 77));
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 0, 0), 77);
  EXPECT_EQ(SendMessageA(combo, CB_SETITEMDATA, 9, 1), CB_ERR);
  // Inserting at 0 moves green from 1 to 2, and the selection follows it.
  EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("white")), 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);  // the selection moved down with its item
  // The answer is the new count, 5 - 1 = 4. Deleting the selected item leaves no selection.
  EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 2, 0), 4);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
  // None of these messages sent any notification to the parent.
  EXPECT_TRUE(commands_from(kId).empty());
}

TEST_F(ComboBoxTest, WindowIsOnlyTheFieldAndTheRestIsTheDroppedList) {
  RECT w;
  GetWindowRect(combo, &w);
  LRESULT item = SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
  // A wParam of -1 asks for the field's height rather than an item's.
  LRESULT field = SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  EXPECT_GT(item, 0);
  // The window is the field plus 6 pixels, not the 200 asked for at creation. The 200 reappears as
  // the dropped rectangle's height.
  EXPECT_EQ(w.bottom - w.top, field + 6);
  RECT dropped;
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)));
  EXPECT_EQ(dropped.bottom - dropped.top, 200);
  EXPECT_EQ(SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20), 0);
  GetWindowRect(combo, &w);
  // A field height of 20 gives a window of 20 + 6 = 26.
  EXPECT_EQ(w.bottom - w.top, 26);
  // An item height of 300 is refused.
  EXPECT_EQ(SendMessageA(combo, CB_SETITEMHEIGHT, 0, 300), CB_ERR);
}

TEST_F(ComboBoxTest, ClickDropsAndAClickOnAnItemChoosesIt) {
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  // Clicks near the right end of the field, where the arrow button is.
  click(combo, 140, 8);
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(GetFocus(), combo);
  HWND list = dropped_list();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list, parent);
  char cls[16];
  GetClassNameA(list, cls, sizeof cls);
  EXPECT_STREQ(cls, "ComboLBox");
  EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_CHILD);     // a popup above everything
  EXPECT_FALSE(GetWindowLongA(combo, GWL_STYLE) & WS_VSCROLL);  // the bar's style went to the list
  RECT lr, cr;
  GetWindowRect(list, &lr);
  GetWindowRect(combo, &cr);
  // The list drops flush under the field and lines up with its left edge.
  EXPECT_EQ(lr.top, cr.bottom);
  EXPECT_EQ(lr.left, cr.left);
  int item = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  // Aims at the middle of the third item, 2.5 item heights down from the list's top.
  POINT third = screen_point(list, 10, 2 * item + item / 2);
  // The move comes before the click so that the list tracks the item under the pointer.
  ptest_inject_mouse_move(third.x, third.y);
  ptest_pump_messages();
  ptest_inject_click(PTEST_BUTTON_LEFT, third.x, third.y);
  ptest_pump_messages();
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(field_text(), "blue");
  // The selection change is reported only after the choice is confirmed and the list has closed.
  EXPECT_EQ(commands_from(kId),
            (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  // The mouse capture held while the list was dropped is released.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboBoxTest, PressOutsideOrEscapeClosesWithoutAChoice) {
  // Focus is given first and its notice cleared, so the recorded sequence begins at the drop.
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  SetFocus(combo);
  ptest_pump_messages();
  clear_notices();
  click(combo, 140, 8);
  HWND list = dropped_list();
  int item = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  POINT over = screen_point(list, 10, 3 * item + 2);
  ptest_inject_mouse_move(over.x, over.y);  // points at "black" without choosing it
  ptest_pump_messages();
  // A press inside the parent but outside both the field and the list.
  POINT away = screen_point(parent, 300, 300);
  ptest_inject_click(PTEST_BUTTON_LEFT, away.x, away.y);
  ptest_pump_messages();
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Hovering over black did not change the selection, which stays at green.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(commands_from(kId), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  // F4 drops, Esc closes the same way.
  clear_notices();
  SetFocus(combo);
  press_key(VK_F4);
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  press_key(VK_ESCAPE);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(commands_from(kId), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, KeysChangeTheSelectionAndAltDownDrops) {
  SetFocus(combo);
  ptest_pump_messages();
  clear_notices();
  press_key(VK_DOWN);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  press_key(VK_END);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
  // A letter selects the first item that starts with it: G selects green at 1.
  press_key('G');
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(commands_from(kId), (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  clear_notices();
  // With Alt held, Down drops the list instead of moving the selection.
  ptest_inject_key(VK_MENU, TRUE);
  ptest_inject_key_press(VK_DOWN);
  ptest_inject_key(VK_MENU, FALSE);
  ptest_pump_messages();
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  // While the list is dropped, the combo asks for every key, so Enter and Esc are handled by it.
  EXPECT_EQ(SendMessageA(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTMESSAGE, DLGC_WANTMESSAGE);
  press_key(VK_DOWN);  // moves inside the dropped list and says so
  press_key(VK_RETURN);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Down moved from green at 1 to blue at 2 inside the list, and Enter confirmed it.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(commands_from(kId), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, ShowDropDownAndLosingTheFocus) {
  // A second control that can take the focus away from the combo.
  HWND other = make_control("BUTTON", "x", WS_CHILD | WS_VISIBLE, 200, 10, 50, 20, parent, 9);
  SetFocus(combo);
  EXPECT_TRUE(SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0));
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  clear_notices();
  SetFocus(other);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Losing the focus cancels and closes the list before the kill-focus notice is sent.
  EXPECT_EQ(commands_from(kId), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
  // The field shows the selection in the list's colours, the arrow button at its right.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  ptest_pump_messages();
  RECT c;
  GetClientRect(combo, &c);
  // 10 pixels in from the right edge is inside the arrow button.
  EXPECT_EQ(ptest_window_pixel(combo, c.right - 10, 2), GetSysColor(COLOR_3DFACE));
  // The text area is inset from the field's edges. More than 5 pixels in the text colour there
  // means the selected item is drawn.
  RECT text{4, 3, 60, c.bottom - 3};
  EXPECT_GT(ptest_count_window_pixels(combo, &text, GetSysColor(COLOR_WINDOWTEXT)), 5);
}
