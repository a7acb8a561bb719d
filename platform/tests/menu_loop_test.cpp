// The menu loop of TrackPopupMenu: notifications, keyboard and mouse, access keys and
// WM_MENUCHAR, owner-drawn items, the ways the loop ends, the MSGF_MENU hook, placement and
// pixels. Input is injected before the call or from the owner's WM_ENTERIDLE.
#include <gtest/gtest.h>

#include "menu_test_support.h"
#include "platform/testing.h"

using namespace menu_test;

namespace {

// Fixture giving each test a fresh owner script and owner window. Every menu is tracked against
// that owner, so the script's notes and idle callbacks belong to the test that runs.
class MenuLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script is reset before the owner is made, because make_owner clears the notes that the
    // owner procedure writes into the shared script.
    reset_script();
    owner = make_owner();
  }
  // Returns TrackPopupMenuEx's result as a command id. With TPM_RETURNCMD that is the chosen item
  // or 0; without it, it is a success flag. The default point 150,150 lies inside the owner made
  // by make_owner's defaults.
  UINT track(HMENU menu, UINT flags = TPM_RETURNCMD, int x = 150, int y = 150, TPMPARAMS* params = nullptr) {
    return static_cast<UINT>(TrackPopupMenuEx(menu, flags, x, y, owner, params));
  }
  // The presses are queued before tracking starts, and the loop reads them before its first idle
  // turn.
  void keys(std::initializer_list<UINT> vks) {
    for (UINT vk : vks) ptest_inject_key_press(vk);
  }
  HWND owner{};
};

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Global so that eat_first_down can pass the messages it keeps on through CallNextHookEx.
HHOOK g_hook{};
int g_eaten = 0;
// Swallows only the first Down that the menu loop filters (code MSGF_MENU). Returning nonzero
// keeps it from the menu, and g_eaten stops the hook after one.
LRESULT CALLBACK eat_first_down(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == MSGF_MENU && msg->message == WM_KEYDOWN && msg->wParam == VK_DOWN && g_eaten == 0) {
    ++g_eaten;
    return 1;
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

// Down from no selection lands on position 0, and the second Down on position 1 ("&Two"), so
// Return yields 2.
TEST_F(MenuLoop, KeyboardChoosesAnItemAndReturnsItsCommand) {
  HMENU menu = make_simple_menu();
  keys({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(track(menu), 2u);
  EXPECT_FALSE(ptest_menu_loop_running());
  EXPECT_FALSE(IsWindow(FindWindowA("#32768", nullptr)));  // the popup is gone
}

TEST_F(MenuLoop, NotificationsComeInOrderAndTheCommandIsPostedAfterwards) {
  HMENU menu = make_simple_menu();
  keys({VK_DOWN, VK_RETURN});
  EXPECT_TRUE(track(menu, 0));
  // WM_COMMAND is among the kinds asked for, so a count of six shows it has not arrived while
  // TrackPopupMenu runs.
  auto n =
      notes_of({WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT, WM_UNINITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND});
  ASSERT_EQ(n.size(), 6u);
  EXPECT_EQ(n[0].message, static_cast<UINT>(WM_ENTERMENULOOP));
  EXPECT_EQ(n[0].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(n[1].message, static_cast<UINT>(WM_INITMENUPOPUP));
  EXPECT_EQ(n[1].wParam, reinterpret_cast<WPARAM>(menu));
  EXPECT_EQ(n[1].lParam, 0);
  EXPECT_EQ(n[2].message, static_cast<UINT>(WM_MENUSELECT));
  // One Down highlights "&One", so the low word is its id 1.
  EXPECT_EQ(LOWORD(n[2].wParam), 1);
  EXPECT_EQ(HIWORD(n[2].wParam), MF_HILITE);
  EXPECT_EQ(n[2].lParam, reinterpret_cast<LPARAM>(menu));
  EXPECT_EQ(n[3].message, static_cast<UINT>(WM_UNINITMENUPOPUP));
  // The closing form: flags 0xFFFF and no menu.
  EXPECT_EQ(n[4].message, static_cast<UINT>(WM_MENUSELECT));
  EXPECT_EQ(HIWORD(n[4].wParam), 0xFFFF);
  EXPECT_EQ(n[4].lParam, 0);
  EXPECT_EQ(n[5].message, static_cast<UINT>(WM_EXITMENULOOP));
  EXPECT_EQ(n[5].wParam, static_cast<WPARAM>(TRUE));
  // The command arrives through the queue, after TrackPopupMenu returned.
  ptest_pump_messages();
  auto c = notes_of({WM_COMMAND});
  ASSERT_EQ(c.size(), 1u);
  // Id 1 is in the low word and 0, the source of a menu command, is in the high word.
  EXPECT_EQ(c[0].wParam, MAKEWPARAM(1, 0));
  EXPECT_EQ(c[0].lParam, 0);
}

// Without TPM_RETURNCMD the call still reports success, but TPM_NONOTIFY stops the WM_COMMAND that
// would otherwise be posted.
TEST_F(MenuLoop, NoNotifyKeepsTheCommandBack) {
  HMENU menu = make_simple_menu();
  keys({VK_DOWN, VK_RETURN});
  EXPECT_TRUE(track(menu, TPM_NONOTIFY));
  ptest_pump_messages();
  EXPECT_TRUE(notes_of({WM_COMMAND}).empty());
}

TEST_F(MenuLoop, UpAndDownWrapAndStepOverSeparators) {
  HMENU menu = make_simple_menu();
  struct Case {
    std::vector<UINT> keys;
    UINT expected;
  } cases[] = {
      {{VK_UP, VK_RETURN}, 4},                                 // up from nothing: the last item
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_RETURN}, 2},      // the separator is skipped both ways
      {{VK_UP, VK_DOWN, VK_RETURN}, 1},                        // down from the last wraps to the first
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},  // a grayed item is not chosen
  };
  // Trace of the second case: the third Down goes from position 1 over the separator to the grayed
  // position 3, and Up goes back over it to position 1. In the last case, Return on the grayed
  // item does nothing and Escape ends with 0. The menu is reused, and pumping between cases
  // empties the queue.
  for (const Case& c : cases) {
    for (UINT vk : c.keys) ptest_inject_key_press(vk);
    // Streaming the key count helps tell which case failed.
    EXPECT_EQ(track(menu), c.expected) << c.keys.size();
    ptest_pump_messages();
  }
}

// "&One" is at position 0 and "&More" at position 1. Down, Down reaches the opener, Right opens it
// with "&Alpha" selected, and Down moves to "&Beta", giving 22.
TEST_F(MenuLoop, RightOpensASubmenuLeftClosesItEscapeClosesOneLevel) {
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 21, "&Alpha");
  AppendMenuA(sub, MF_STRING, 22, "&Beta");
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "&One");
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More");
  keys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
  EXPECT_EQ(track(menu), 22u);
  auto inits = notes_of({WM_INITMENUPOPUP});
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(inits[1].wParam, reinterpret_cast<WPARAM>(sub));
  // The low word of WM_INITMENUPOPUP's lParam is the opener's position in its parent, here 1.
  EXPECT_EQ(LOWORD(inits[1].lParam), 1);  // the opener's position
  // The opener's highlight names its position and MF_POPUP.
  bool saw_popup_select = false;
  for (const Note& n : notes_of({WM_MENUSELECT}))
    if (n.lParam == reinterpret_cast<LPARAM>(menu) && (HIWORD(n.wParam) & MF_POPUP) && LOWORD(n.wParam) == 1)
      saw_popup_select = true;
  EXPECT_TRUE(saw_popup_select);

  // Left closes the submenu again; Escape then closes the menu with nothing chosen.
  reset_script();
  // Trace: Right opens the submenu on "&Alpha" and Left comes back to "&More". The first Return
  // reopens the submenu, and the second chooses "&Alpha".
  keys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_RETURN, VK_RETURN});
  EXPECT_EQ(track(menu), 21u);  // Return on the opener opens it with its first item selected
  reset_script();
  int depth_after_escape = -1;
  // All four keys are consumed before idle turn 0, so the submenu is already closed there. The
  // Escape injected in that turn then closes the top popup.
  keys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE});
  script().on_idle = [&](int n) {
    if (n == 0) {
      depth_after_escape = ptest_active_menu_window() == FindWindowA("#32768", nullptr) ? 1 : 2;
      ptest_inject_key_press(VK_ESCAPE);
    }
  };
  EXPECT_EQ(track(menu), 0u);
  EXPECT_EQ(depth_after_escape, 1);
  // One WM_UNINITMENUPOPUP arrives for each popup that closed: the submenu and then the menu.
  EXPECT_EQ(notes_of({WM_UNINITMENUPOPUP}).size(), 2u);
}

// Positions 0 to 4 are A1, A2, then B1 starting a second column, B2, and C1 starting a third.
// Down, Down is A2 on row 1, and Right keeps the row, giving B2 (4).
TEST_F(MenuLoop, ColumnsMoveWithLeftAndRight) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "A1");
  AppendMenuA(menu, MF_STRING, 2, "A2");
  AppendMenuA(menu, MF_STRING | MF_MENUBARBREAK, 3, "B1");
  AppendMenuA(menu, MF_STRING, 4, "B2");
  AppendMenuA(menu, MF_STRING | MF_MENUBREAK, 5, "C1");
  keys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});
  EXPECT_EQ(track(menu), 4u);  // the same row in the next column
  ptest_pump_messages();
  // Down selects A1, Right goes to B1 and then C1, and Left comes back to B1, so the result is 3.
  keys({VK_DOWN, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_RETURN});
  EXPECT_EQ(track(menu), 3u);
  // The columns stand side by side.
  RECT a{}, b{};
  // Item rectangles exist only while the popup is shown, so they are read in the idle turn before
  // the menu is ended.
  script().on_idle = [&](int) {
    a = popup_item_rect(menu, 0);
    b = popup_item_rect(menu, 2);
    EndMenu();
  };
  track(menu);
  EXPECT_EQ(a.top, b.top);
  EXPECT_GT(b.left, a.right - 1);
}

// 'U' matches one item and executes it at once. 'S' matches "&Save" and "&Settings": the first
// press selects Save, the second Settings, and Return chooses 3.
TEST_F(MenuLoop, AccessKeysExecuteOrSelectInTurn) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "&Save");
  AppendMenuA(menu, MF_STRING, 2, "&Open");
  AppendMenuA(menu, MF_STRING, 3, "&Settings");
  AppendMenuA(menu, MF_STRING, 4, "&Unique");
  keys({'U'});
  EXPECT_EQ(track(menu), 4u);
  ptest_pump_messages();
  keys({'S', 'S', VK_RETURN});  // two items answer S: each press selects the next
  EXPECT_EQ(track(menu), 3u);
  ptest_pump_messages();
  keys({'O'});
  EXPECT_EQ(track(menu), 2u);
}

// 'Z' matches no access key, so the owner's WM_MENUCHAR answer decides: an item position in the
// low word and an action in the high word. Execute on position 4 gives 4. Select position 1
// followed by Return gives 2. Close gives 0. Ignore keeps the menu open, where Down and Return
// give 1.
TEST_F(MenuLoop, UnmatchedKeyAsksTheOwnerWithMenuChar) {
  HMENU menu = make_simple_menu();
  struct Case {
    LRESULT answer;
    std::vector<UINT> after;
    UINT expected;
  } cases[] = {
      {MAKELRESULT(4, MNC_EXECUTE), {}, 4},
      {MAKELRESULT(1, MNC_SELECT), {VK_RETURN}, 2},
      {MAKELRESULT(0, MNC_CLOSE), {}, 0},
      {MAKELRESULT(0, MNC_IGNORE), {VK_DOWN, VK_RETURN}, 1},
  };
  for (const Case& c : cases) {
    reset_script();
    script().menu_char_answer = c.answer;
    ptest_inject_key_press('Z');
    for (UINT vk : c.after) ptest_inject_key_press(vk);
    // The action code in the failure message names the failing case.
    EXPECT_EQ(track(menu), c.expected) << HIWORD(c.answer);
    auto chars = notes_of({WM_MENUCHAR});
    ASSERT_EQ(chars.size(), 1u);
    // The character is expected in lower case even though the key pressed was 'Z'.
    EXPECT_EQ(LOWORD(chars[0].wParam), 'z');
    EXPECT_EQ(HIWORD(chars[0].wParam), MF_POPUP);
    EXPECT_EQ(chars[0].lParam, reinterpret_cast<LPARAM>(menu));
    ptest_pump_messages();
  }
}

TEST_F(MenuLoop, OwnerDrawnItemsAreMeasuredOnceAndDrawnByTheOwner) {
  HMENU menu = CreatePopupMenu();
  // With MF_OWNERDRAW the string argument is stored as item data, which is why these values come
  // back as itemData.
  AppendMenuA(menu, MF_OWNERDRAW, 7, reinterpret_cast<LPCSTR>(0x77));
  AppendMenuA(menu, MF_OWNERDRAW | MF_CHECKED | MF_GRAYED, 8, reinterpret_cast<LPCSTR>(0x88));
  keys({VK_DOWN});
  // The idle turn comes after the Down is handled, so the last draw before EndMenu is the
  // selection of item 7.
  script().on_idle = [&](int) { EndMenu(); };
  track(menu);
  ASSERT_EQ(script().measures.size(), 2u);
  EXPECT_EQ(script().measures[0].CtlType, static_cast<UINT>(ODT_MENU));
  EXPECT_EQ(script().measures[0].itemID, 7u);
  EXPECT_EQ(script().measures[1].itemData, 0x88u);
  ASSERT_GE(script().draws.size(), 3u);
  const DRAWITEMSTRUCT& first = script().draws[0];
  EXPECT_EQ(first.CtlType, static_cast<UINT>(ODT_MENU));
  EXPECT_EQ(first.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(first.hwndItem, reinterpret_cast<HWND>(menu));
  EXPECT_EQ(first.itemData, 0x77u);
  // The height comes from the script's default measure of 60 by 20.
  EXPECT_EQ(first.rcItem.bottom - first.rcItem.top, 20);
  EXPECT_EQ(script().draws[1].itemState, static_cast<UINT>(ODS_CHECKED | ODS_GRAYED));
  const DRAWITEMSTRUCT& selected = script().draws.back();
  EXPECT_EQ(selected.itemAction, static_cast<UINT>(ODA_SELECT));
  EXPECT_EQ(selected.itemState, static_cast<UINT>(ODS_SELECTED));
  EXPECT_EQ(selected.itemID, 7u);
  // Shown again, the items keep their sizes without being asked.
  script().on_idle = [&](int) { EndMenu(); };
  track(menu);
  EXPECT_EQ(script().measures.size(), 2u);
}

// The menu opens left-aligned at 200,120. The click at 120,250 is left of it and inside the owner
// (100,100, 300 by 200). It must end the menu and never reach the owner, whose procedure would
// note a WM_LBUTTONDOWN.
TEST_F(MenuLoop, ClickOutsideEndsTheMenuAndTheClickGoesNoFurther) {
  HMENU menu = make_simple_menu();
  script().on_idle = [&](int n) {
    if (n == 0) ptest_inject_click(PTEST_BUTTON_LEFT, 120, 250);  // on the owner's client area
  };
  EXPECT_EQ(track(menu, TPM_RETURNCMD, 200, 120), 0u);
  ptest_pump_messages();
  EXPECT_TRUE(notes_of({WM_LBUTTONDOWN}).empty());
}

// With the virtual clock, no hover delay passes on its own. Turn 0 moves onto "&More". Turn 1
// records the active menu window and advances 1000 ms. Turn 2 clicks "&Deep" in the submenu that
// opened.
TEST_F(MenuLoop, MouseHoverOpensASubmenuAfterTheDelayAndAClickChooses) {
  ptest_use_virtual_clock(TRUE);
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 31, "&Deep");
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "&One");
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More");
  HWND opened_before_delay = nullptr;
  script().on_idle = [&](int n) {
    if (n == 0) {
      POINT p = centre(popup_item_rect(menu, 1));
      ptest_inject_mouse_move(p.x, p.y);
    } else if (n == 1) {
      opened_before_delay = ptest_active_menu_window();
      ptest_advance_clock(1000);
    } else if (n == 2) {
      POINT p = centre(popup_item_rect(sub, 0));
      ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
    }
  };
  EXPECT_EQ(track(menu), 31u);
  EXPECT_NE(opened_before_delay, nullptr);
  // There are two WM_INITMENUPOPUPs: one for the menu and one for the submenu that hovering
  // opened.
  EXPECT_EQ(notes_of({WM_INITMENUPOPUP}).size(), 2u);
}

TEST_F(MenuLoop, RightButtonChoosesOnlyWithTpmRightButton) {
  HMENU menu = make_simple_menu();
  // Shared by both runs. Turn 0 moves onto "&One" and right-clicks it, and turn 1 ends the menu if
  // that click chose nothing.
  auto right_click_on_first = [&](int n) {
    if (n == 0) {
      POINT p = centre(popup_item_rect(menu, 0));
      ptest_inject_mouse_move(p.x, p.y);
      ptest_inject_click(PTEST_BUTTON_RIGHT, p.x, p.y);
    } else if (n == 1) {
      EndMenu();
    }
  };
  script().on_idle = right_click_on_first;
  EXPECT_EQ(track(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON), 1u);
  // reset_script drops on_idle too, so it is set again.
  reset_script();
  script().on_idle = right_click_on_first;
  EXPECT_EQ(track(menu, TPM_RETURNCMD), 0u);
}

// Posted or sent, WM_CANCELMODE to the owner ends the loop during the first idle turn. An idle
// count of 1 shows that no second turn came.
TEST_F(MenuLoop, CancelModeToTheOwnerEndsTheLoop) {
  HMENU menu = make_simple_menu();
  script().on_idle = [&](int) { PostMessageA(owner, WM_CANCELMODE, 0, 0); };
  EXPECT_EQ(track(menu), 0u);
  EXPECT_EQ(script().idle_count, 1);
  reset_script();
  script().on_idle = [&](int) { SendMessageA(owner, WM_CANCELMODE, 0, 0); };
  EXPECT_EQ(track(menu), 0u);
  EXPECT_EQ(script().idle_count, 1);
}

TEST_F(MenuLoop, LosingActivationEndsTheLoop) {
  HMENU menu = make_simple_menu();
  // A second window of the owner class, to which activation moves in the idle turn, ending the
  // loop with nothing chosen.
  HWND other = CreateWindowExA(0, "MenuOwner", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  SetActiveWindow(owner);
  script().on_idle = [&](int) { SetActiveWindow(other); };
  EXPECT_EQ(track(menu), 0u);
  EXPECT_EQ(script().idle_count, 1);
}

TEST_F(MenuLoop, MessageFilterHookSeesTheLoopsMessagesAndCanEatThem) {
  HMENU menu = make_simple_menu();
  g_eaten = 0;
  // The hook covers this thread only. It eats the first Down, so the second Down selects position
  // 0 and Return chooses 1.
  g_hook = SetWindowsHookExA(WH_MSGFILTER, eat_first_down, nullptr, GetCurrentThreadId());
  keys({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(track(menu), 1u);  // the first Down never reached the menu
  EXPECT_EQ(g_eaten, 1);
  // Unhooked so that it does not stay installed after the test.
  UnhookWindowsHookEx(g_hook);
}

// From inside the running loop, a second TrackPopupMenuEx without TPM_RECURSE must be refused. The
// error is cleared first, so the code checked comes from that call.
TEST_F(MenuLoop, NestedTrackingNeedsRecurse) {
  HMENU menu = make_simple_menu();
  BOOL nested = TRUE;
  DWORD error = 0;
  script().on_idle = [&](int) {
    SetLastError(0);
    nested = TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, owner, nullptr);
    error = GetLastError();
    EndMenu();
  };
  track(menu);
  EXPECT_FALSE(nested);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_POPUP_ALREADY_ACTIVE));
}

// Each of the first three calls fails before showing anything: an unknown menu handle, an unknown
// window handle, and a TPMPARAMS whose cbSize of 3 is not sizeof(TPMPARAMS).
TEST_F(MenuLoop, BadArgumentsFail) {
  HMENU menu = make_simple_menu();
  SetLastError(0);
  EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x1234), 0, 0, 0, 0, owner, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  SetLastError(0);
  EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, reinterpret_cast<HWND>(0x4321), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  TPMPARAMS p{};
  p.cbSize = 3;
  SetLastError(0);
  EXPECT_FALSE(TrackPopupMenuEx(menu, 0, 0, 0, owner, &p));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // An empty menu shows nothing, after the owner had its chance to fill it.
  HMENU empty = CreatePopupMenu();
  EXPECT_FALSE(TrackPopupMenu(empty, 0, 0, 0, 0, owner, nullptr));
  // Only the empty menu reached WM_INITMENUPOPUP; the failing calls before it sent none.
  EXPECT_EQ(notes_of({WM_INITMENUPOPUP}).size(), 1u);
}

TEST_F(MenuLoop, PlacementFollowsAlignmentAndStaysOnTheScreen) {
  HMENU menu = make_simple_menu();
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  RECT shown{};
  // Tracks at the point, takes the popup's window rectangle in the first idle turn, ends the menu
  // and returns the rectangle. w and h from the first call give the size used to check centring.
  auto shown_at = [&](UINT flags, int x, int y, TPMPARAMS* params = nullptr) {
    script().on_idle = [&](int) {
      shown = active_popup_rect();
      EndMenu();
    };
    track(menu, TPM_RETURNCMD | flags, x, y, params);
    return shown;
  };
  RECT r = shown_at(TPM_LEFTALIGN | TPM_TOPALIGN, 200, 300);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 300);
  const int w = r.right - r.left, h = r.bottom - r.top;
  r = shown_at(TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 200, 300);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 300);
  r = shown_at(TPM_CENTERALIGN | TPM_VCENTERALIGN, 200, 300);
  // Half the width and height are taken off the point; with a width of 100, for example, the left
  // edge would be 150.
  EXPECT_EQ(r.left, 200 - w / 2);
  EXPECT_EQ(r.top, 300 - h / 2);
  // Near the bottom-right corner the menu opens up and to the left of the point.
  r = shown_at(0, sw - 5, sh - 5);
  EXPECT_EQ(r.right, sw - 5);
  EXPECT_EQ(r.bottom, sh - 5);
  // Past the left edge it is pushed inside.
  r = shown_at(TPM_RIGHTALIGN, 10, 300);
  EXPECT_EQ(r.left, 0);

  // TPMPARAMS: the excluded rectangle stays clear; vertical tries below, then above.
  TPMPARAMS p{sizeof(TPMPARAMS), RECT{180, 280, 260, 310}};
  r = shown_at(TPM_VERTICAL, 180, 290, &p);
  EXPECT_EQ(r.top, 310);
  EXPECT_EQ(r.left, 180);
  // With the excluded rectangle at the bottom of the screen there is no room below, so the menu
  // ends at the rectangle's top, sh-20.
  p.rcExclude = RECT{180, sh - 20, 260, sh - 2};
  r = shown_at(TPM_VERTICAL, 180, sh - 10, &p);
  EXPECT_EQ(r.bottom, sh - 20);
  // Horizontal: beside it, to the right first, else to the left.
  p.rcExclude = RECT{180, 280, 260, 310};
  // Horizontal placement starts at the rectangle's right edge, 260, and keeps the point's y, 290.
  r = shown_at(TPM_HORIZONTAL, 200, 290, &p);
  EXPECT_EQ(r.left, 260);
  EXPECT_EQ(r.top, 290);
  // Near the right edge there is no room to the right, so the menu ends at the rectangle's left
  // edge, sw-40.
  p.rcExclude = RECT{sw - 40, 280, sw - 2, 310};
  r = shown_at(TPM_HORIZONTAL, sw - 30, 290, &p);
  EXPECT_EQ(r.right, sw - 40);
}

// Turn 0 reads the popup's class and extended style, then clicks the grayed item, which leaves the
// menu open. Turn 1 checks that the owner, not the popup, is still active.
TEST_F(MenuLoop, PopupIsATopmostWindowThatNeverTakesActivation) {
  HMENU menu = make_simple_menu();
  HWND popup{};
  LONG_PTR ex = 0;
  HWND active{};
  char cls[16] = {};
  script().on_idle = [&](int n) {
    if (n == 0) {
      popup = ptest_active_menu_window();
      ex = GetWindowLongPtrA(popup, GWL_EXSTYLE);
      GetClassNameA(popup, cls, sizeof cls);
      POINT p = centre(popup_item_rect(menu, 3));  // the grayed item: a click chooses nothing
      ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
    } else {
      active = GetActiveWindow();
      EndMenu();
    }
  };
  EXPECT_EQ(track(menu), 0u);
  EXPECT_STREQ(cls, "#32768");
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_EQ(active, owner);
  EXPECT_EQ(GetActiveWindow(), owner);
}

// Item 4 is checked by command, and Down highlights position 0. The pixels are sampled in window
// coordinates: the screen item rectangles minus the popup's origin.
TEST_F(MenuLoop, ItemsAreDrawnInTheSystemColours) {
  HMENU menu = make_simple_menu();
  CheckMenuItem(menu, 4, MF_BYCOMMAND | MF_CHECKED);
  COLORREF selected_pixel = 0, plain_pixel = 0;
  int check_pixels = -1;
  keys({VK_DOWN});
  script().on_idle = [&](int) {
    HWND popup = ptest_active_menu_window();
    RECT wr{};
    GetWindowRect(popup, &wr);
    RECT first = popup_item_rect(menu, 0), second = popup_item_rect(menu, 1), fourth = popup_item_rect(menu, 4);
    // Near the right end of an item there is no text, only its ground.
    selected_pixel = ptest_window_pixel(popup, first.right - wr.left - 2, first.top - wr.top + 2);
    plain_pixel = ptest_window_pixel(popup, second.right - wr.left - 2, second.top - wr.top + 2);
    // The check mark is sought in a strip at the item's left, as wide as the system check mark
    // plus 4.
    int check_w = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    RECT check{fourth.left - wr.left, fourth.top - wr.top, fourth.left - wr.left + check_w, fourth.bottom - wr.top};
    check_pixels = ptest_count_window_pixels(popup, &check, GetSysColor(COLOR_MENUTEXT));
    EndMenu();
  };
  track(menu);
  EXPECT_EQ(selected_pixel, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(plain_pixel, GetSysColor(COLOR_MENU));
  EXPECT_GT(check_pixels, 5);  // the check mark
}

// Turn 0 queues Down and Return and starts an inner loop with TPM_RECURSE, which takes them and
// returns 1. In turn 1, back in the outer loop, the mouse is captured again, and Up from no
// selection picks the last item, 4. Capture is gone once the outer loop ends.
TEST_F(MenuLoop, RecursiveTrackingRunsInsideAndGivesTheOuterLoopItsMouseBack) {
  HMENU outer = make_simple_menu();
  HMENU inner = make_simple_menu();
  UINT inner_result = 99;
  HWND capture_after = nullptr;
  script().on_idle = [&](int n) {
    if (n == 0) {
      ptest_inject_key_press(VK_DOWN);
      ptest_inject_key_press(VK_RETURN);
      inner_result = static_cast<UINT>(TrackPopupMenuEx(inner, TPM_RETURNCMD | TPM_RECURSE, 400, 400, owner, nullptr));
    } else if (n == 1) {
      capture_after = GetCapture();
      ptest_inject_key_press(VK_UP);
      ptest_inject_key_press(VK_RETURN);
    }
  };
  EXPECT_EQ(track(outer), 4u);
  EXPECT_EQ(inner_result, 1u);
  EXPECT_NE(capture_after, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuLoop, DestroyingTheMenuWhileShownEndsTheLoop) {
  HMENU menu = make_simple_menu();
  // Posting WM_NULL leaves the queue non-empty, so the owner procedure does not end the menu
  // itself; the loop must notice the destroyed menu on its own.
  script().on_idle = [&](int) {
    DestroyMenu(menu);
    PostMessageA(owner, WM_NULL, 0, 0);
  };
  EXPECT_EQ(track(menu), 0u);
  EXPECT_EQ(FindWindowA("#32768", nullptr), HWND{});
}

// "&Sub" is appended at position 5. The grayed item at position 3 is searched for both gray text
// and the light etching colour. The arrow is sought in a check-mark-wide box at the opener's right
// end. The same box on "&One", which has no shortcut text, must contain no text colour.
TEST_F(MenuLoop, DisabledTextIsEtchedAndSubmenusShowAnArrow) {
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 9, "x");
  HMENU menu = make_simple_menu();
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Sub");
  int grey = 0, light = 0, arrow = 0, arrow_elsewhere = 0;
  script().on_idle = [&](int) {
    HWND popup = ptest_active_menu_window();
    RECT wr{};
    GetWindowRect(popup, &wr);
    auto local = [&](RECT r) {
      OffsetRect(&r, -wr.left, -wr.top);
      return r;
    };
    RECT grey_item = local(popup_item_rect(menu, 3));
    grey = ptest_count_window_pixels(popup, &grey_item, GetSysColor(COLOR_GRAYTEXT));
    light = ptest_count_window_pixels(popup, &grey_item, GetSysColor(COLOR_3DHILIGHT));
    RECT opener = local(popup_item_rect(menu, 5));
    RECT arrow_box{opener.right - GetSystemMetrics(SM_CXMENUCHECK) - 2, opener.top, opener.right, opener.bottom};
    arrow = ptest_count_window_pixels(popup, &arrow_box, GetSysColor(COLOR_MENUTEXT));
    RECT plain = local(popup_item_rect(menu, 0));
    RECT plain_box{plain.right - GetSystemMetrics(SM_CXMENUCHECK) - 2, plain.top, plain.right, plain.bottom};
    arrow_elsewhere = ptest_count_window_pixels(popup, &plain_box, GetSysColor(COLOR_MENUTEXT));
    EndMenu();
  };
  track(menu);
  EXPECT_GT(grey, 5);
  EXPECT_GT(light, 5);
  EXPECT_GT(arrow, 3);
  EXPECT_EQ(arrow_elsewhere, 0);
}

// The menu stays empty until WM_INITMENUPOPUP, and the count check stops the items from being
// added twice. Down, Down reaches "&Second", giving 62.
TEST_F(MenuLoop, OwnerMayFillTheMenuWhenItOpens) {
  HMENU menu = CreatePopupMenu();
  script().on_message = [&](UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == menu && GetMenuItemCount(menu) == 0) {
      AppendMenuA(menu, MF_STRING, 61, "&First");
      AppendMenuA(menu, MF_STRING, 62, "&Second");
    }
  };
  keys({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(track(menu), 62u);
}

// Up to 40 measure or draw notifications each append 8 items. At the first draw once grown reaches
// 40, position 0 is removed and grown becomes 41, so the removal happens only once. The test asks
// for more than three such notifications and a menu handle that is still valid.
TEST_F(MenuLoop, OwnerChangingTheMenuWhileItMeasuresAndDrawsIsSafe) {
  HMENU menu = CreatePopupMenu();
  for (UINT id = 1; id <= 3; ++id) AppendMenuA(menu, MF_OWNERDRAW, id, nullptr);
  int grown = 0;
  script().on_message = [&](UINT msg, WPARAM, LPARAM) {
    // Each answer makes the item list grow, so it moves in memory under the menu code.
    if ((msg == WM_MEASUREITEM || msg == WM_DRAWITEM) && grown < 40) {
      for (int k = 0; k < 8; ++k) AppendMenuA(menu, MF_STRING, 100 + static_cast<UINT>(grown), "x");
      ++grown;
    }
    if (msg == WM_DRAWITEM && grown == 40) {
      RemoveMenu(menu, 0, MF_BYPOSITION);
      ++grown;
    }
  };
  keys({VK_DOWN, VK_DOWN});
  script().on_idle = [&](int) { EndMenu(); };
  track(menu);
  EXPECT_GT(grown, 3);
  EXPECT_TRUE(IsMenu(menu));
}
