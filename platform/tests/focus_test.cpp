// Focus and activation: message order, moving the focus, activation passing on when windows go.
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

using Pairs = std::vector<std::pair<HWND, UINT>>;

// Keeps only the activation and focus messages, as ordered window and message pairs, so the
// expected sequences leave out other traffic.
auto activation_messages() {
  return logged_among({WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS});
}

}  // namespace

// The window made last starts out active. The expected order shows the losing window told first,
// the new one second, and the focus moving only after activation.
TEST(Focus, SwitchingBetweenTopLevelWindows) {
  HWND a = make_top_level("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = make_top_level("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_EQ(GetActiveWindow(), b);
  clear_log();
  EXPECT_EQ(SetActiveWindow(a), b);
  EXPECT_EQ(activation_messages(), (Pairs{{b, WM_NCACTIVATE},
                                          {b, WM_ACTIVATE},
                                          {a, WM_NCACTIVATE},
                                          {a, WM_ACTIVATE},
                                          {b, WM_KILLFOCUS},
                                          {a, WM_SETFOCUS}}));
  // The deactivated window hears who comes next, the activated one who was before.
  for (auto& m : message_log()) {
    // For WM_ACTIVATE, lParam names the other window of the switch.
    if (m.message == WM_ACTIVATE && m.hwnd == b) {
      EXPECT_EQ(LOWORD(m.wParam), WA_INACTIVE);
      EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(a));
    }
    if (m.message == WM_ACTIVATE && m.hwnd == a) {
      EXPECT_EQ(LOWORD(m.wParam), WA_ACTIVE);
      EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(b));
    }
  }
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(GetTopWindow(nullptr), a);
}

TEST(Focus, SetFocusOnAChildOfAnInactiveWindowActivatesIt) {
  HWND a = make_top_level("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = make_child(a, 1);
  HWND b = make_top_level("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  clear_log();
  // SetFocus returns the old focus, b, after activating a. The top-level a takes the focus for a
  // moment, so it gets WM_SETFOCUS and then WM_KILLFOCUS before the child receives it.
  EXPECT_EQ(SetFocus(child), b);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_EQ(activation_messages(), (Pairs{{b, WM_NCACTIVATE},
                                          {b, WM_ACTIVATE},
                                          {a, WM_NCACTIVATE},
                                          {a, WM_ACTIVATE},
                                          {b, WM_KILLFOCUS},
                                          {a, WM_SETFOCUS},
                                          {a, WM_KILLFOCUS},
                                          {child, WM_SETFOCUS}}));
  // The child's WM_SETFOCUS is expected to be the last message logged.
  auto& last = message_log().back();
  EXPECT_EQ(last.wParam, reinterpret_cast<WPARAM>(a));  // WM_SETFOCUS names the window that lost it
}

TEST(Focus, SetFocusNullAndUnchanged) {
  HWND a = make_top_level("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  clear_log();
  // Setting the focus to the window that already has it returns that window and sends nothing.
  // Setting a null focus sends only WM_KILLFOCUS and leaves the active window as it was.
  EXPECT_EQ(SetFocus(a), a);
  EXPECT_TRUE(message_log().empty());
  EXPECT_EQ(SetFocus(nullptr), a);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(activation_messages(), (Pairs{{a, WM_KILLFOCUS}}));
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST(Focus, DestroyingTheActiveWindowActivatesAnother) {
  HWND a = make_top_level("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = make_top_level("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  clear_log();
  // Destroying the active window hands activation, focus and foreground to the remaining window.
  // Destroying the last one leaves all three null.
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(GetForegroundWindow(), a);
  DestroyWindow(a);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST(Focus, LastWindowGoingSendsActivateAppFalse) {
  HWND a = make_top_level("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Created without WS_VISIBLE, this window still gets WM_ACTIVATEAPP when the application loses
  // activation, and it gets it before a.
  HWND hidden = make_top_level("hidden");
  clear_log();
  ShowWindow(a, SW_HIDE);
  EXPECT_EQ(
      activation_messages(),
      (Pairs{{a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {hidden, WM_ACTIVATEAPP}, {a, WM_ACTIVATEAPP}, {a, WM_KILLFOCUS}}));
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST(Focus, HidingAFocusedChildGivesTheFocusToItsParent) {
  HWND a = make_top_level("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = make_child(a, 1);
  SetFocus(child);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(GetFocus(), a);
  // The focus may be set to the hidden child, so destroying it afterwards also exercises the focus
  // going back to the parent.
  SetFocus(child);  // a hidden window may still take the focus
  DestroyWindow(child);
  EXPECT_EQ(GetFocus(), a);
}

TEST(Focus, DisablingTakesTheFocusAway) {
  HWND a = make_top_level("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = make_child(a, 1);
  SetFocus(child);
  clear_log();
  // EnableWindow returns FALSE because the child was enabled before. The focus it loses goes to
  // nobody rather than to the parent.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(logged_messages(child), (std::vector<UINT>{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}));
  EXPECT_FALSE(IsWindowEnabled(child));
  // A window inside a disabled parent cannot take the focus.
  HWND grandchild = make_child(child, 2);
  // SetFocus returns the previous focus, which is null here, and the focus stays null.
  EXPECT_EQ(SetFocus(grandchild), nullptr);
  EXPECT_TRUE(EnableWindow(child, TRUE));
  // This returns null again because nobody held the focus, but this time the grandchild does take
  // it.
  EXPECT_EQ(SetFocus(grandchild), nullptr);
  EXPECT_EQ(GetFocus(), grandchild);
}

TEST(Focus, MinimizedWindowIsActivatedWithoutFocus) {
  HWND a = make_top_level("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = make_top_level("b", WS_OVERLAPPEDWINDOW);
  clear_log();
  ShowWindow(b, SW_SHOWMINIMIZED);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), nullptr);
  for (auto& m : message_log()) {
    // A nonzero high word in WM_ACTIVATE's wParam marks the window as minimized.
    if (m.message == WM_ACTIVATE && m.hwnd == b) { EXPECT_NE(HIWORD(m.wParam), 0); }
  }
  // Minimizing the window that is already minimized and active passes activation back to a.
  ShowWindow(b, SW_MINIMIZE);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST(Focus, SetForegroundWindowActivates) {
  HWND a = make_top_level("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = make_top_level("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EXPECT_TRUE(SetForegroundWindow(a));
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(GetActiveWindow(), a);
  // BringWindowToTop also activates b and puts it first in the z-order.
  EXPECT_TRUE(BringWindowToTop(b));
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetTopWindow(nullptr), b);
}
