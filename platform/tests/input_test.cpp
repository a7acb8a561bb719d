// Keyboard and mouse input through the injection road: key messages and their bits,
// TranslateMessage, key state, mouse routing, activation on click, double clicks, capture.
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

using Messages = std::vector<UINT>;

// Filters the shared message log, in order of arrival, to messages sent to h whose id is in
// wanted; the log holds everything recorded since the last clear_log.
std::vector<Logged> messages_of(HWND h, std::initializer_list<UINT> wanted) {
  std::vector<Logged> out;
  for (auto& m : message_log())
    if (m.hwnd == h && std::find(wanted.begin(), wanted.end(), m.message) != wanted.end()) out.push_back(m);
  return out;
}

// Concatenates the WM_CHAR codes h received, each cut to a char, giving the typed text in order.
std::string typed(HWND h) {
  std::string s;
  for (auto& m : messages_of(h, {WM_CHAR})) s += static_cast<char>(m.wParam);
  return s;
}

// Each test starts with a visible top-level window whose creation messages have been pumped and
// then cleared from the log, so checks see only what the test itself causes.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = make_top_level("input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    ptest_pump_messages();
    clear_log();
  }
  HWND window = nullptr;
};

}  // namespace

TEST_F(InputTest, TypingGivesKeysAndCharacters) {
  ptest_inject_key_press('H');
  ptest_pump_messages();
  // The set state is there at once, so the keys it applies to are pumped before it changes.
  ptest_set_key_state(VK_SHIFT, TRUE, FALSE);
  ptest_inject_key_press('I');
  ptest_inject_key_press('1');
  ptest_pump_messages();
  ptest_set_key_state(VK_SHIFT, FALSE, FALSE);
  ptest_inject_key_press(VK_OEM_2);
  ptest_inject_key_press(VK_RETURN);
  ptest_pump_messages();
  EXPECT_EQ(typed(window), "hI!/\r");
  auto keys = messages_of(window, {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
  // (the first key's messages come first)
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_CHAR));  // the character follows its key
  // WM_CHAR carries the same lParam of repeat count, scan code and flags as the key-down it was
  // translated from.
  EXPECT_EQ(keys[1].lParam, keys[0].lParam);
  EXPECT_EQ(keys[2].message, static_cast<UINT>(WM_KEYUP));
}

// Caps Lock toggles the low bit of its key state. With it on, A gives 'A' and shift with A gives
// 'a', and after a second press plain A gives 'a'. Shift is injected into the queue here rather
// than set, so one pump keeps its changes in order with the letters.
TEST_F(InputTest, CapsLockTogglesAndShiftInverts) {
  ptest_inject_key_press(VK_CAPITAL);
  ptest_pump_messages();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  ptest_inject_key_press('A');
  ptest_inject_key(VK_SHIFT, TRUE);
  ptest_inject_key_press('A');
  ptest_inject_key(VK_SHIFT, FALSE);
  ptest_inject_key_press(VK_CAPITAL);
  ptest_inject_key_press('A');
  ptest_pump_messages();
  EXPECT_EQ(typed(window), "Aaa");
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

// Ctrl with C gives character 3. With Alt held, Alt's own down and F's down arrive as
// WM_SYSKEYDOWN and F gives WM_SYSCHAR 'f', four messages in all.
TEST_F(InputTest, ControlCharactersAndAltGivesSysChar) {
  ptest_inject_key(VK_CONTROL, TRUE);
  ptest_inject_key_press('C');
  ptest_inject_key(VK_CONTROL, FALSE);
  ptest_inject_key(VK_MENU, TRUE);
  ptest_inject_key_press('F');
  ptest_inject_key(VK_MENU, FALSE);
  ptest_pump_messages();
  auto chars = messages_of(window, {WM_CHAR, WM_SYSCHAR, WM_SYSKEYDOWN});
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_EQ(chars[0].message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(chars[0].wParam, 3u);
  EXPECT_EQ(chars[1].message, static_cast<UINT>(WM_SYSKEYDOWN));  // Alt itself
  EXPECT_EQ(chars[1].wParam, static_cast<WPARAM>(VK_MENU));
  EXPECT_EQ(chars[2].message, static_cast<UINT>(WM_SYSKEYDOWN));
  EXPECT_EQ(chars[3].message, static_cast<UINT>(WM_SYSCHAR));
  EXPECT_EQ(chars[3].wParam, static_cast<WPARAM>('f'));
}

// For each key, lParam bits 16 to 23 hold the scan code, bit 24 the extended flag and the low word
// a repeat count of 1. Left arrow and numeric pad 4 share a scan code and differ only in the
// extended bit.
TEST_F(InputTest, ExtendedKeysAndScanCodes) {
  struct Case {
    UINT vk;
    DWORD scan;
    bool extended;
  };
  Case cases[] = {{VK_LEFT, 0x4B, true},     {VK_NUMPAD4, 0x4B, false}, {VK_DELETE, 0x53, true},
                  {VK_RCONTROL, 0x1D, true}, {'Q', 0x10, false},        {VK_F10, 0x44, false}};
  for (auto& c : cases) {
    // The log is cleared on each pass, so downs holds only this key's press.
    clear_log();
    ptest_inject_key(c.vk, TRUE);
    ptest_inject_key(c.vk, FALSE);
    ptest_pump_messages();
    auto downs = messages_of(window, {WM_KEYDOWN, WM_SYSKEYDOWN});
    ASSERT_EQ(downs.size(), 1u) << c.vk;
    DWORD l = static_cast<DWORD>(downs[0].lParam);
    EXPECT_EQ((l >> 16) & 0xFF, c.scan) << c.vk;
    EXPECT_EQ(((l >> 24) & 1) != 0, c.extended) << c.vk;
    EXPECT_EQ(l & 0xFFFF, 1u) << c.vk;
  }
  // After the loop the log holds only the last pass, F10's, whose one down arrives as
  // WM_SYSKEYDOWN.
  auto f10 = messages_of(window, {WM_SYSKEYDOWN});
  EXPECT_EQ(f10.size(), 1u);  // F10 is a system key without Alt
}

// GetAsyncKeyState sees an injected key at once, while GetKeyState changes only once the key's
// message is pumped. Left shift also sets the generic VK_SHIFT but not VK_RSHIFT. A set toggle
// alone gives 1, and 0x81 written through SetKeyboardState reads back as pressed and toggled,
// sign-extended to 0xFF81.
TEST_F(InputTest, KeyStateFollowsTheMessagesTaken) {
  ptest_inject_key(VK_LSHIFT, TRUE);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // not taken yet
  ptest_pump_messages();
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
  EXPECT_GE(GetKeyState(VK_RSHIFT), 0);
  BYTE state[256];
  GetKeyboardState(state);
  EXPECT_TRUE(state[VK_SHIFT] & 0x80);
  ptest_inject_key(VK_LSHIFT, FALSE);
  ptest_pump_messages();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  ptest_set_key_state(VK_NUMLOCK, FALSE, TRUE);
  EXPECT_EQ(GetKeyState(VK_NUMLOCK), 1);
  state[VK_SCROLL] = 0x81;
  SetKeyboardState(state);
  EXPECT_EQ(GetKeyState(VK_SCROLL), static_cast<SHORT>(0xFF81));
}

// Injected keys and characters go to the focused child and none reach the top-level window.
TEST_F(InputTest, KeysGoToTheFocusWindow) {
  HWND edit = make_child(window, 1);
  SetFocus(edit);
  ptest_pump_messages();
  clear_log();
  ptest_inject_key_press('X');
  ptest_inject_char('y');
  ptest_pump_messages();
  EXPECT_EQ(typed(edit), "xy");
  EXPECT_TRUE(typed(window).empty());
  // Without a focus window the active window gets system keys.
  SetFocus(nullptr);
  clear_log();
  ptest_inject_key_press('Z');
  ptest_pump_messages();
  // Z arrives on the active top-level window as system down, char and up messages.
  EXPECT_EQ(logged_messages(window), (Messages{WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}));
}

// A lone Alt press and release sends SC_KEYMENU. Alt with F4 closes the window and destroys it, so
// IsWindow then fails.
TEST_F(InputTest, AltF4ClosesAndAltAloneOpensTheMenu) {
  ptest_inject_key_press(VK_MENU);
  ptest_pump_messages();
  auto sys = messages_of(window, {WM_SYSCOMMAND});
  ASSERT_EQ(sys.size(), 1u);
  EXPECT_EQ(sys[0].wParam, static_cast<WPARAM>(SC_KEYMENU));
  ptest_inject_key(VK_MENU, TRUE);
  ptest_inject_key_press(VK_F4);
  ptest_inject_key(VK_MENU, FALSE);
  ptest_pump_messages();
  EXPECT_FALSE(IsWindow(window));
}

// Two moves queued before one pump reach the child as a single WM_MOUSEMOVE at the last position,
// in client coordinates: origin plus 5, 6 gives lParam 5, 6. The down carries MK_LBUTTON and the
// up no buttons, while cursor and message positions stay in screen coordinates.
TEST_F(InputTest, MouseMessagesInClientCoordinatesAndCoalescedMoves) {
  HWND child = make_child(window, 1, WS_CHILD | WS_VISIBLE, 10, 10, 100, 100);
  ptest_pump_messages();
  POINT origin{0, 0};
  ClientToScreen(child, &origin);
  clear_log();
  ptest_inject_mouse_move(origin.x + 1, origin.y + 1);
  ptest_inject_mouse_move(origin.x + 5, origin.y + 6);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, origin.x + 5, origin.y + 6);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, origin.x + 5, origin.y + 6);
  ptest_pump_messages();
  auto mouse = messages_of(child, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_EQ(mouse.size(), 3u);
  EXPECT_EQ(mouse[0].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(mouse[0].lParam, MAKELPARAM(5, 6));
  EXPECT_EQ(mouse[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(mouse[1].wParam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(mouse[2].wParam, 0u);
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, origin.x + 5);
  EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(origin.x + 5, origin.y + 6)));
}

// The other window was made last and is active. Clicking the first sends WM_MOUSEACTIVATE before
// activation moves, deactivates the other before activating the target, and sets the cursor both
// before and after the press, each activation marked as by click.
TEST_F(InputTest, ClickOnAnInactiveWindowActivatesIt) {
  HWND other = make_top_level("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500, 200, 200);
  ptest_pump_messages();
  ASSERT_EQ(GetActiveWindow(), other);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  clear_log();
  ptest_inject_click(PTEST_BUTTON_LEFT, origin.x + 20, origin.y + 20);
  ptest_pump_messages();
  EXPECT_EQ(GetActiveWindow(), window);
  auto order = logged_among({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN});
  std::vector<std::pair<HWND, UINT>> expected{{window, WM_MOUSEACTIVATE}, {other, WM_ACTIVATE},
                                              {window, WM_ACTIVATE},      {window, WM_SETCURSOR},
                                              {window, WM_LBUTTONDOWN},   {window, WM_SETCURSOR}};
  EXPECT_EQ(order, expected);
  for (auto& m : messages_of(window, {WM_ACTIVATE})) EXPECT_EQ(LOWORD(m.wParam), WA_CLICKACTIVE);
}

// answer is static so the window procedure, which cannot capture, can read it. MA_NOACTIVATE
// delivers the press without activating, MA_NOACTIVATEANDEAT drops it without activating, and
// MA_ACTIVATEANDEAT activates and drops it; the button-up arrives in each case.
TEST_F(InputTest, MouseActivateAnswersDecide) {
  static LRESULT answer = MA_NOACTIVATE;
  // A local struct's static function serves as the window procedure; it logs like the shared
  // procedure so that messages_of works for target.
  struct Local {
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      message_log().push_back(Logged{hwnd, msg, wParam, lParam});
      if (msg == WM_MOUSEACTIVATE) return answer;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
  };
  WNDCLASSA wc{};
  wc.lpfnWndProc = Local::proc;
  wc.lpszClassName = "MouseActivateAnswer";
  RegisterClassA(&wc);
  HWND target = CreateWindowExA(0, "MouseActivateAnswer", "", WS_POPUP | WS_VISIBLE, 700, 700, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  SetActiveWindow(window);
  struct Case {
    LRESULT answer;
    bool activated;
    bool delivered;
  };
  Case cases[] = {{MA_NOACTIVATE, false, true}, {MA_NOACTIVATEANDEAT, false, false}, {MA_ACTIVATEANDEAT, true, false}};
  for (auto& c : cases) {
    SetActiveWindow(window);
    answer = c.answer;
    clear_log();
    ptest_inject_click(PTEST_BUTTON_LEFT, 750, 750);
    ptest_pump_messages();
    EXPECT_EQ(GetActiveWindow() == target, c.activated) << c.answer;
    EXPECT_EQ(!messages_of(target, {WM_LBUTTONDOWN}).empty(), c.delivered) << c.answer;
    EXPECT_EQ(messages_of(target, {WM_LBUTTONUP}).size(), 1u) << c.answer;
  }
}

// The first two clicks, one pixel apart and within the double-click time, give a down then a
// double-click. A third click starts a new sequence, and after the clock passes GetDoubleClickTime
// the fourth is a plain down again.
TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndTheClock) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  int x = origin.x + 30, y = origin.y + 30;
  ptest_inject_click(PTEST_BUTTON_LEFT, x, y);
  ptest_inject_click(PTEST_BUTTON_LEFT, x + 1, y + 1);
  ptest_inject_click(PTEST_BUTTON_LEFT, x, y);  // a third press starts over
  ptest_advance_clock(GetDoubleClickTime() + 1);
  ptest_inject_click(PTEST_BUTTON_LEFT, x, y);  // too late for a double click
  ptest_pump_messages();
  auto presses = messages_of(window, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  ASSERT_EQ(presses.size(), 4u);
  EXPECT_EQ(presses[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(presses[1].message, static_cast<UINT>(WM_LBUTTONDBLCLK));
  EXPECT_EQ(presses[2].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(presses[3].message, static_cast<UINT>(WM_LBUTTONDOWN));

  // The class is registered with style 0, so without CS_DBLCLKS, and two quick clicks on it give
  // two plain downs.
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    message_log().push_back(Logged{h, m, w, l});
    return DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "NoDoubleClicks";
  RegisterClassA(&wc);
  HWND plain = CreateWindowExA(0, "NoDoubleClicks", "", WS_POPUP | WS_VISIBLE, 800, 800, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  clear_log();
  ptest_inject_click(PTEST_BUTTON_LEFT, 810, 810);
  ptest_inject_click(PTEST_BUTTON_LEFT, 810, 810);
  ptest_pump_messages();
  EXPECT_EQ(messages_of(plain, {WM_LBUTTONDOWN}).size(), 2u);
  EXPECT_TRUE(messages_of(plain, {WM_LBUTTONDBLCLK}).empty());
}

// A click 10 pixels below the window's top edge lands in the caption and arrives as
// WM_NCLBUTTONDOWN with HTCAPTION and screen coordinates. Once the window is disabled, a click
// gives no button messages at all.
TEST_F(InputTest, NonClientClicksAndDisabledWindows) {
  RECT r;
  GetWindowRect(window, &r);
  clear_log();
  ptest_inject_click(PTEST_BUTTON_LEFT, r.left + 50, r.top + 10);
  ptest_pump_messages();
  auto nc = messages_of(window, {WM_NCLBUTTONDOWN});
  ASSERT_EQ(nc.size(), 1u);
  EXPECT_EQ(nc[0].wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(nc[0].lParam, MAKELPARAM(r.left + 50, r.top + 10));
  EnableWindow(window, FALSE);
  clear_log();
  ptest_inject_click(PTEST_BUTTON_LEFT, r.left + 50, r.top + 100);
  ptest_pump_messages();
  EXPECT_TRUE(messages_of(window, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NCLBUTTONDOWN}).empty());
}

// While the child holds capture, a move and a press over another window at 910, 910 go to the
// child in its client coordinates, with no click activation. Moving capture sends
// WM_CAPTURECHANGED to the window losing it, with the new holder in lParam, and ReleaseCapture
// sends one to the window that held it.
TEST_F(InputTest, CaptureTakesTheMouseEverywhere) {
  HWND child = make_child(window, 1, WS_CHILD | WS_VISIBLE, 10, 10, 50, 50);
  HWND other = make_top_level("other", WS_POPUP | WS_VISIBLE, 900, 900, 50, 50);
  SetActiveWindow(window);
  EXPECT_EQ(SetCapture(child), nullptr);
  EXPECT_EQ(GetCapture(), child);
  ptest_pump_messages();
  clear_log();
  ptest_inject_mouse_move(910, 910);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, 910, 910);
  ptest_pump_messages();
  auto moves = messages_of(child, {WM_MOUSEMOVE, WM_LBUTTONDOWN});
  ASSERT_EQ(moves.size(), 2u);
  POINT p{910, 910};
  ScreenToClient(child, &p);
  EXPECT_EQ(moves[0].lParam, MAKELPARAM(p.x, p.y));
  EXPECT_TRUE(logged_messages(other).empty());
  EXPECT_EQ(GetActiveWindow(), window);  // no click activation while captured
  clear_log();
  EXPECT_EQ(SetCapture(window), child);
  auto changed = messages_of(child, {WM_CAPTURECHANGED});
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].lParam, reinterpret_cast<LPARAM>(window));
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(messages_of(window, {WM_CAPTURECHANGED}).size(), 1u);
  // Releases the left button pressed above; nothing is checked after it.
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, 910, 910);
}

// The wheel goes to the focused child, whatever point is given, and the child's default handling
// passes it to its parent, so each logs one WM_MOUSEWHEEL.
TEST_F(InputTest, WheelGoesToTheFocusAndUpToTheParent) {
  HWND child = make_child(window, 1);
  SetFocus(child);
  clear_log();
  ptest_inject_mouse_wheel(-WHEEL_DELTA, 150, 150);
  ptest_pump_messages();
  auto child_wheel = messages_of(child, {WM_MOUSEWHEEL});
  ASSERT_EQ(child_wheel.size(), 1u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(child_wheel[0].wParam), -WHEEL_DELTA);
  EXPECT_EQ(messages_of(window, {WM_MOUSEWHEEL}).size(), 1u);  // the default passes it up
}

// TranslateMessage returns true for a key message even when it makes no character, as for this
// key-up, and false for other messages. MapVirtualKeyA maps both ways, and the _EX mode tells
// right shift apart from generic shift.
TEST(Translate, ReturnValuesAndMapVirtualKey) {
  MSG key{nullptr, WM_KEYUP, 'A', 0, 0, {}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG other{nullptr, WM_USER, 0, 0, 0, {}};
  EXPECT_FALSE(TranslateMessage(&other));
  EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(MapVirtualKeyA(0x2A, MAPVK_VSC_TO_VK), static_cast<UINT>(VK_SHIFT));
  EXPECT_EQ(MapVirtualKeyA(0x36, MAPVK_VSC_TO_VK_EX), static_cast<UINT>(VK_RSHIFT));
  EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_CHAR), static_cast<UINT>('A'));
  EXPECT_EQ(MapVirtualKeyA(VK_OEM_1, MAPVK_VK_TO_CHAR), static_cast<UINT>(';'));
}

// The owner of a modal window is disabled: nothing inside it takes the mouse or the keyboard,
// its enabled children (a toolbar, a menu row) included.
TEST_F(InputTest, ChildrenOfADisabledTopLevelWindowTakeNoInput) {
  // bar is itself enabled, but its top-level parent is disabled. Clicks on bar and on the caption,
  // 5 pixels above the client origin, and key presses including F10 must reach neither window.
  HWND bar = make_child(window, 1, WS_CHILD | WS_VISIBLE, 10, 10, 100, 30);
  SetFocus(bar);
  ptest_pump_messages();
  EnableWindow(window, FALSE);
  ASSERT_TRUE(IsWindowEnabled(bar));
  POINT origin{0, 0};
  ClientToScreen(bar, &origin);
  POINT caption{0, 0};
  ClientToScreen(window, &caption);
  clear_log();
  ptest_inject_click(PTEST_BUTTON_LEFT, origin.x + 5, origin.y + 5);
  ptest_inject_click(PTEST_BUTTON_LEFT, caption.x + 200, caption.y - 5);
  ptest_inject_key_press('X');
  ptest_inject_key_press(VK_F10);
  ptest_pump_messages();
  auto input = [](HWND h) {
    return messages_of(h, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NCLBUTTONDOWN, WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR,
                           WM_SYSCHAR, WM_SYSCOMMAND});
  };
  EXPECT_TRUE(input(bar).empty());
  EXPECT_TRUE(input(window).empty());
  // Enabled again, the same click reaches the child.
  EnableWindow(window, TRUE);
  // The same point as the first click above, now delivered to bar.
  ptest_inject_click(PTEST_BUTTON_LEFT, origin.x + 5, origin.y + 5);
  ptest_pump_messages();
  EXPECT_EQ(messages_of(bar, {WM_LBUTTONDOWN}).size(), 1u);
}
