// The edit and the primary selection: what the user selects there, a middle click pastes where
// the pointer is, in this edit or another one.
#include <gtest/gtest.h>

#include "edit_test_support.h"

using namespace edit_test;

namespace {

LRESULT send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageA(hwnd, msg, wParam, lParam);
}

// A second edit in the same parent, below the first (the parent grows to hold more).
HWND second_edit(const EditWindow& w, const char* text, DWORD style = 0) {
  SetWindowPos(w.parent, nullptr, 0, 0, 300, 220, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | style, 10, 80, 200, 22,
                         w.parent, reinterpret_cast<HMENU>(INT_PTR{8}), nullptr, nullptr);
}

void middle_click(HWND edit, POINT client) {
  POINT screen = client;
  ClientToScreen(edit, &screen);
  ptest_inject_click(PTEST_BUTTON_MIDDLE, screen.x, screen.y);
  ptest_pump_messages();
}

// Selects [from, to) of the focused edit with Shift and the arrow keys.
void select_with_keys(HWND edit, int from, int to) {
  send(edit, EM_SETSEL, WPARAM(from), LPARAM(from));
  for (int i = from; i < to; ++i) press(VK_RIGHT, {VK_SHIFT});
}

TEST(EditPrimary, AMiddleClickPastesWhatWasSelectedAtThePointer) {
  EditWindow w(WS_BORDER | ES_AUTOHSCROLL, "hello world", 200, 22);
  HWND other = second_edit(w, "abcdef");
  ptest_pump_messages();
  // A drag over "world".
  // (EM_POSFROMCHAR has no point for the end of a one-line text: past the last character.)
  POINT from = point_of(w.edit, 6), to = point_of(w.edit, 10);
  to.x += 30;
  POINT a = from, b = to;
  ClientToScreen(w.edit, &a);
  ClientToScreen(w.edit, &b);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, a.x + 1, a.y + 3);
  ptest_inject_mouse_move(b.x + 2, b.y + 3);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, b.x + 2, b.y + 3);
  ptest_pump_messages();
  ASSERT_EQ(selection_of(w.edit), (std::pair<DWORD, DWORD>{6, 11}));
  // Pasted between "abc" and "def" of the other edit, which takes the focus.
  POINT at = point_of(other, 3);
  middle_click(other, POINT{at.x, at.y + 3});
  EXPECT_EQ(text_of(other), "abcworlddef");
  EXPECT_EQ(GetFocus(), other);
  EXPECT_EQ(selection_of(other), (std::pair<DWORD, DWORD>{8, 8}));
  EXPECT_EQ(text_of(w.edit), "hello world");
  // One undo takes it out again.
  send(other, EM_UNDO);
  EXPECT_EQ(text_of(other), "abcdef");
}

TEST(EditPrimary, TheSelectionStaysAndThePasteGoesInAtThePoint) {
  EditWindow w(WS_BORDER | ES_AUTOHSCROLL, "one two", 200, 22);
  select_with_keys(w.edit, 0, 3);
  ASSERT_EQ(selection_of(w.edit), (std::pair<DWORD, DWORD>{0, 3}));
  POINT end = point_of(w.edit, 6);
  middle_click(w.edit, POINT{end.x + 30, end.y + 3});
  EXPECT_EQ(text_of(w.edit), "one twoone");
}

TEST(EditPrimary, APasswordIsNeverOfferedAndAReadOnlyEditTakesNothing) {
  EditWindow w(WS_BORDER | ES_AUTOHSCROLL, "plain", 200, 22);
  select_with_keys(w.edit, 0, 5);  // "plain" is the primary selection now
  HWND secret = second_edit(w, "secret", ES_PASSWORD);
  SetFocus(secret);
  send(secret, EM_SETSEL, 0, -1);
  HWND locked = CreateWindowExA(0, "EDIT", "fixed", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, 10, 110, 200, 22,
                                w.parent, nullptr, nullptr, nullptr);
  ptest_pump_messages();
  middle_click(locked, point_of(locked, 2));
  EXPECT_EQ(text_of(locked), "fixed");
  // The password's selection did not replace the primary selection.
  SetFocus(w.edit);
  send(w.edit, EM_SETSEL, 5, 5);
  SetFocus(secret);
  send(secret, EM_SETSEL, 0, 0);
  POINT end = point_of(w.edit, 4);
  middle_click(w.edit, POINT{end.x + 30, end.y + 3});
  EXPECT_EQ(text_of(w.edit), "plainplain");
}

}  // namespace
