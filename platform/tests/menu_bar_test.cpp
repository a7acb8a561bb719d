// The menu bar of a top-level window: drawn in the frame, hit as HTMENU, entered with a click,
// Alt, F10 or Alt with an access key, moved across with Left and Right (the window menu
// included), and the window menu with Alt+Space.
#include <gtest/gtest.h>

#include "menu_test_support.h"
#include "platform/testing.h"

using namespace menu_test;

namespace {

// Each item has its own command id, so commands() shows which one was chosen.
constexpr UINT kNew = 101, kOpen = 102, kCut = 201, kCopy = 202, kHelp = 301;

class MenuBar : public ::testing::Test {
 protected:
  // The bar holds File and Edit as popups and Help as a plain command, at positions 0 to 2; the
  // bar is passed to make_owner, and the tests then find its items on the owner's frame.
  void SetUp() override {
    reset_script();
    file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kNew, "&New");
    AppendMenuA(file, MF_STRING, kOpen, "&Open");
    edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING, kCut, "Cu&t");
    AppendMenuA(edit, MF_STRING, kCopy, "&Copy");
    bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    AppendMenuA(bar, MF_STRING, kHelp, "&Help");
    owner = make_owner(100, 100, 400, 200, bar);
  }
  // GetMenuItemRect gives screen coordinates; a failed lookup leaves the zero rect.
  RECT bar_item(int i) {
    RECT r{};
    GetMenuItemRect(owner, bar, static_cast<UINT>(i), &r);
    return r;
  }
  // The commands the owner received, in order.
  std::vector<UINT> commands() {
    // Messages are pumped first so pending WM_COMMAND notes are recorded; the command id is the
    // low word of wParam.
    ptest_pump_messages();
    std::vector<UINT> out;
    for (const Note& n : notes_of({WM_COMMAND})) out.push_back(LOWORD(n.wParam));
    return out;
  }
  HMENU bar{}, file{}, edit{};
  HWND owner{};
};

// Integer midpoint, rounding down.
POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

TEST_F(MenuBar, BarLiesBelowTheCaptionAndIsHitAsMenu) {
  RECT wr{}, cr{};
  GetWindowRect(owner, &wr);
  GetClientRect(owner, &cr);
  POINT client_origin{0, 0};
  ClientToScreen(owner, &client_origin);
  RECT first = bar_item(0), second = bar_item(1);
  // In screen coordinates the bar's bottom edge is one pixel above the client area's top.
  EXPECT_EQ(first.bottom, client_origin.y - 1);
  EXPECT_EQ(second.left, first.right);
  EXPECT_GT(first.top, wr.top + GetSystemMetrics(SM_CYCAPTION) - 1);
  POINT p = centre(first);
  // WM_NCHITTEST takes screen x and y packed in lParam.
  EXPECT_EQ(SendMessageA(owner, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTMENU);
  EXPECT_EQ(MenuItemFromPoint(owner, bar, centre(second)), 1);
  // A point inside the client area is on no bar item, so the answer is -1.
  EXPECT_EQ(MenuItemFromPoint(owner, bar, POINT{client_origin.x + 5, client_origin.y + 5}), -1);
}

TEST_F(MenuBar, BarIsPaintedInTheFrame) {
  // Pumping lets the frame paint before its pixels are read.
  ptest_pump_messages();
  RECT wr{};
  GetWindowRect(owner, &wr);
  RECT first = bar_item(0), help = bar_item(2);
  // The item's screen rect moved into window-relative coordinates, which ptest_window_frame_pixel
  // takes.
  RECT in_window{first.left - wr.left, first.top - wr.top, first.right - wr.left, first.bottom - wr.top};
  // Text in the menu text colour on the menu colour; the bar goes on past the last item.
  int text = 0, ground = 0;
  for (int y = in_window.top; y < in_window.bottom; ++y)
    for (int x = in_window.left; x < in_window.right; ++x) {
      COLORREF c = ptest_window_frame_pixel(owner, x, y);
      if (c == GetSysColor(COLOR_MENUTEXT)) ++text;
      if (c == GetSysColor(COLOR_MENU)) ++ground;
    }
  EXPECT_GT(text, 5);
  EXPECT_GT(ground, text);
  // 5 pixels right of Help is past the last item but still painted in the menu colour.
  EXPECT_EQ(ptest_window_frame_pixel(owner, help.right - wr.left + 5, help.top - wr.top + 3), GetSysColor(COLOR_MENU));
}

TEST_F(MenuBar, ClickOpensThePopupAndAClickOnAnItemChoosesIt) {
  COLORREF highlighted = 0;
  HMENU shown{};
  // The hook acts only on the call with n == 0: with File open it samples the popup and the
  // highlighted bar item, then moves to Open at position 1 and clicks it.
  script().on_idle = [&](int n) {
    if (n != 0) return;
    HWND popup = ptest_active_menu_window();
    shown = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    RECT wr{};
    GetWindowRect(owner, &wr);
    RECT item = bar_item(0);
    highlighted = ptest_window_frame_pixel(owner, item.left - wr.left + 1, item.top - wr.top + 1);
    POINT p = centre(popup_item_rect(file, 1));
    ptest_inject_mouse_move(p.x, p.y);
    ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  };
  POINT p = centre(bar_item(0));
  // This click opens File and runs the menu loop that calls the hook.
  ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  EXPECT_EQ(commands(), std::vector<UINT>{kOpen});
  EXPECT_EQ(shown, file);
  EXPECT_EQ(highlighted, GetSysColor(COLOR_HIGHLIGHT));
  // Exactly one of each is expected for one pass through the bar.
  auto enter = notes_of({WM_ENTERMENULOOP, WM_INITMENU, WM_EXITMENULOOP});
  ASSERT_EQ(enter.size(), 3u);
  EXPECT_EQ(enter[0].wParam, static_cast<WPARAM>(FALSE));  // the bar, not TrackPopupMenu
  // WM_INITMENU names the bar.
  EXPECT_EQ(enter[1].wParam, reinterpret_cast<WPARAM>(bar));
  EXPECT_EQ(enter[2].wParam, static_cast<WPARAM>(FALSE));
}

TEST_F(MenuBar, MovingToAnotherBarItemSwitchesThePopupAndClickingTheOpenOneCloses) {
  std::vector<HMENU> shown;
  // Records the open popup on each call; on the first it hovers Edit, which switches the popup,
  // and on the second it clicks Edit, which is already open, so the loop ends with no command.
  script().on_idle = [&](int n) {
    shown.push_back(reinterpret_cast<HMENU>(SendMessageA(ptest_active_menu_window(), MN_GETHMENU, 0, 0)));
    if (n == 0) {
      POINT p = centre(bar_item(1));
      ptest_inject_mouse_move(p.x, p.y);
    } else if (n == 1) {
      POINT p = centre(bar_item(1));
      ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
    }
  };
  POINT p = centre(bar_item(0));
  ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  ptest_pump_messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], file);
  EXPECT_EQ(shown[1], edit);
  EXPECT_FALSE(ptest_menu_loop_running());
  EXPECT_TRUE(commands().empty());
}

TEST_F(MenuBar, CommandItemOnTheBarIsChosenWithAClick) {
  // Help is a command on the bar itself, so one click chooses it with no popup.
  POINT p = centre(bar_item(2));
  ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  EXPECT_EQ(commands(), std::vector<UINT>{kHelp});
}

TEST_F(MenuBar, AltOrF10EntersTheBarAndTheArrowsMoveAcross) {
  // In the fourth case, Down opens File, Left goes to the window menu, a second Left wraps to
  // Help, and Return chooses it; in the fifth, Return opens File, Escape closes it with File still
  // selected, Right moves to Edit, Return opens it and Return chooses Cut.
  struct Case {
    UINT enter;
    std::vector<UINT> keys;
    UINT expected;
  } cases[] = {
      {VK_MENU, {VK_DOWN, VK_DOWN, VK_RETURN}, kOpen},
      {VK_F10, {VK_RIGHT, VK_DOWN, VK_RETURN}, kCut},                           // Right on the bar moves to Edit
      {VK_MENU, {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, kCopy},                // Right from a popup opens the next
      {VK_MENU, {VK_DOWN, VK_LEFT, VK_LEFT, VK_RETURN}, kHelp},                 // Left wraps past the window menu
      {VK_MENU, {VK_RETURN, VK_ESCAPE, VK_RIGHT, VK_RETURN, VK_RETURN}, kCut},  // Escape closes the popup only
  };
  for (const Case& c : cases) {
    reset_script();
    ptest_inject_key_press(c.enter);
    for (UINT vk : c.keys) ptest_inject_key_press(vk);
    // The enter key and the key count are streamed to tell the cases apart.
    EXPECT_EQ(commands(), std::vector<UINT>{c.expected}) << c.enter << " " << c.keys.size();
    EXPECT_FALSE(ptest_menu_loop_running());
  }
}

TEST_F(MenuBar, AltWithAnAccessKeyOpensThatItem) {
  // Alt is held while E is pressed, then released; Edit opens with its first item selected, so
  // Down reaches Copy.
  ptest_inject_key(VK_MENU, TRUE);
  ptest_inject_key_press('E');
  ptest_inject_key(VK_MENU, FALSE);
  ptest_inject_key_press(VK_DOWN);
  ptest_inject_key_press(VK_RETURN);
  EXPECT_EQ(commands(), std::vector<UINT>{kCopy});
  auto popups = notes_of({WM_INITMENUPOPUP});
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].wParam, reinterpret_cast<WPARAM>(edit));
  // The low word of lParam is Edit's position in the bar, 1.
  EXPECT_EQ(LOWORD(popups[0].lParam), 1);
}

TEST_F(MenuBar, LeftFromTheFirstItemReachesTheWindowMenu) {
  HMENU system = GetSystemMenu(owner, FALSE);
  // Ending the menu on each idle call stops the loop once the keys are done.
  script().on_idle = [&](int) { EndMenu(); };
  ptest_inject_key_press(VK_MENU);
  ptest_inject_key_press(VK_DOWN);
  ptest_inject_key_press(VK_LEFT);
  ptest_pump_messages();
  auto popups = notes_of({WM_INITMENUPOPUP});
  // Down opened File first; Left then opened the window menu, the second popup.
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[1].wParam, reinterpret_cast<WPARAM>(system));
  EXPECT_EQ(HIWORD(popups[1].lParam), 1);  // the window menu flag
}

TEST_F(MenuBar, AltSpaceOpensTheWindowMenuAndItsCommandIsASysCommand) {
  ptest_inject_key(VK_MENU, TRUE);
  ptest_inject_key_press(VK_SPACE);
  ptest_inject_key(VK_MENU, FALSE);
  ptest_inject_key_press('N');  // Mi&nimize
  ptest_pump_messages();
  auto sys = notes_of({WM_SYSCOMMAND});
  bool minimize = false;
  for (const Note& n : sys)
    if ((n.wParam & 0xFFF0) == SC_MINIMIZE) minimize = true;
  EXPECT_TRUE(minimize);
  EXPECT_TRUE(IsIconic(owner));
  EXPECT_TRUE(commands().empty());
  auto select = notes_of({WM_MENUSELECT});
  bool flagged = false;
  for (const Note& n : select)
    if (HIWORD(n.wParam) != 0xFFFF && (HIWORD(n.wParam) & MF_SYSMENU)) flagged = true;
  EXPECT_TRUE(flagged);
}

TEST_F(MenuBar, DisabledBarItemDoesNotOpen) {
  // With File grayed, Return on it opens nothing; Right moves to Edit, Return opens it and Return
  // chooses Cut.
  EnableMenuItem(bar, 0, MF_BYPOSITION | MF_GRAYED);
  DrawMenuBar(owner);
  ptest_inject_key_press(VK_MENU);
  ptest_inject_key_press(VK_RETURN);
  ptest_inject_key_press(VK_RIGHT);
  ptest_inject_key_press(VK_RETURN);
  ptest_inject_key_press(VK_RETURN);
  EXPECT_EQ(commands(), std::vector<UINT>{kCut});
}

TEST_F(MenuBar, HiliteMenuItemMarksABarItem) {
  ASSERT_TRUE(HiliteMenuItem(owner, bar, 1, MF_BYPOSITION | MF_HILITE));
  // HiliteMenuItem sets the item's state bit as well as the painting.
  EXPECT_TRUE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_HILITE);
  ptest_pump_messages();
  RECT wr{};
  GetWindowRect(owner, &wr);
  RECT item = bar_item(1);
  EXPECT_EQ(ptest_window_frame_pixel(owner, item.left - wr.left + 1, item.top - wr.top + 1),
            GetSysColor(COLOR_HIGHLIGHT));
  ASSERT_TRUE(HiliteMenuItem(owner, bar, 1, MF_BYPOSITION | MF_UNHILITE));
  // Unhiliting repaints at once, with no pump before the pixel is read.
  EXPECT_EQ(ptest_window_frame_pixel(owner, item.left - wr.left + 1, item.top - wr.top + 1), GetSysColor(COLOR_MENU));
}

TEST_F(MenuBar, ClickOnTheWindowMenuButtonDropsTheWindowMenuBelowIt) {
  RECT wr{};
  GetWindowRect(owner, &wr);
  // 10 pixels in from the window's corner; the test asserts that this point is the window menu
  // button.
  POINT icon{wr.left + 10, wr.top + 10};
  ASSERT_EQ(SendMessageA(owner, WM_NCHITTEST, 0, MAKELPARAM(icon.x, icon.y)), HTSYSMENU);
  HMENU system = GetSystemMenu(owner, FALSE);
  HMENU shown{};
  RECT popup{};
  script().on_idle = [&](int n) {
    if (n == 0) {
      shown = reinterpret_cast<HMENU>(SendMessageA(ptest_active_menu_window(), MN_GETHMENU, 0, 0));
      popup = active_popup_rect();
      // Position 6 of the seven-item window menu is Close.
      RECT close = popup_item_rect(shown, 6);
      POINT p{(close.left + close.right) / 2, (close.top + close.bottom) / 2};
      ptest_inject_mouse_move(p.x, p.y);
      ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
    }
  };
  ptest_inject_click(PTEST_BUTTON_LEFT, icon.x, icon.y);
  ptest_pump_messages();
  EXPECT_EQ(shown, system);
  // The popup drops below the button rather than covering it.
  EXPECT_GT(popup.top, icon.y);
  EXPECT_FALSE(IsWindow(owner));  // Close was chosen: WM_SYSCOMMAND SC_CLOSE destroyed the window
}

TEST_F(MenuBar, AnotherWindowsMenuInTheBarSendsItsCommandsToThatWindow) {
  // As an MDI frame shows a maximised child: its window menu first, its buttons at the right.
  HWND child = CreateWindowExA(WS_EX_MDICHILD, "MenuOwner", "child", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                               10, 10, 100, 80, owner, nullptr, nullptr, nullptr);
  HMENU child_menu = GetSystemMenu(child, FALSE);
  ASSERT_EQ(GetMenuItemCount(child_menu), 9);  // an MDI child's menu has Next
  EXPECT_EQ(GetMenuItemID(child_menu, 8), static_cast<UINT>(SC_NEXTWINDOW));
  // The child's window menu goes in at bar position 0, drawn as the system bitmap, so the bar
  // becomes that menu, File, Edit, Help.
  ASSERT_TRUE(InsertMenuA(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<UINT_PTR>(child_menu),
                          reinterpret_cast<LPCSTR>(HBMMENU_SYSTEM)));
  MENUITEMINFOA data{};
  data.cbSize = sizeof data;
  data.fMask = MIIM_DATA;
  data.dwItemData = reinterpret_cast<ULONG_PTR>(child);
  // The item data holds the child window; the test then expects a choice from this menu to reach
  // the child and not the owner.
  ASSERT_TRUE(SetMenuItemInfoA(bar, 0, TRUE, &data));
  // The close button lands at position 4, pushed to the right end of the bar.
  ASSERT_TRUE(AppendMenuA(bar, MF_BITMAP | MF_RIGHTJUSTIFY, SC_CLOSE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_CLOSE)));
  ASSERT_TRUE(DrawMenuBar(owner));
  RECT wr{};
  GetWindowRect(owner, &wr);
  RECT close_button = bar_item(4);
  // The right edge of the close button is one frame width in from the window's right edge.
  EXPECT_EQ(wr.right - close_button.right, GetSystemMetrics(SM_CXFRAME));
  // Right-justifying leaves a gap between Help and the close button.
  EXPECT_GT(close_button.left, bar_item(3).right);

  script().on_idle = [&](int n) {
    if (n != 0) return;
    // Position 6 of the child's menu is Close, so choosing it destroys the child and sends no
    // WM_COMMAND to the owner.
    RECT close = popup_item_rect(child_menu, 6);
    POINT p = centre(close);
    ptest_inject_mouse_move(p.x, p.y);
    ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  };
  POINT p = centre(bar_item(0));
  ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  ptest_pump_messages();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(IsWindow(owner));
  EXPECT_TRUE(commands().empty());
}
