// Selection in the "EDIT" control by keyboard and mouse, scrolling to the caret, and what the
// selection and the caret look like on screen.
#include <gtest/gtest.h>

#include "edit_test_support.h"

using namespace edit_test;

namespace {

// Forwards to SendMessageA so the tests can leave out a zero wParam or lParam; the result comes
// back as is.
LRESULT send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, msg, w, l); }

using Sel = std::pair<DWORD, DWORD>;

// One keystroke case: EM_SETSEL gets start_sel_a then start_sel_b, the key is pressed with the
// modifiers held, and want is the (start, end) pair selection_of must give afterwards.
struct KeyCase {
  const char* name;
  DWORD start_sel_a, start_sel_b;
  UINT vk;
  std::initializer_list<UINT> modifiers;
  Sel want;
};

}  // namespace

// Each case is checked on a fresh window, so a case that edits (Backspace) leaves nothing for the
// next one.
TEST(EditSelectionTest, KeysMoveAndExtendTheSelection) {
  // "alpha beta\r\ngamma delta": line 1 starts at 12.
  const KeyCase cases[] = {
      {"Right", 0, 0, VK_RIGHT, {}, {1, 1}},
      {"Shift+Right", 0, 0, VK_RIGHT, {VK_SHIFT}, {0, 1}},
      {"Right collapses", 2, 5, VK_RIGHT, {}, {5, 5}},
      {"Left collapses", 2, 5, VK_LEFT, {}, {2, 2}},
      {"Ctrl+Right", 0, 0, VK_RIGHT, {VK_CONTROL}, {6, 6}},
      {"Ctrl+Right to line end", 6, 6, VK_RIGHT, {VK_CONTROL}, {10, 10}},
      {"Ctrl+Right over the break", 10, 10, VK_RIGHT, {VK_CONTROL}, {12, 12}},
      {"Ctrl+Left", 9, 9, VK_LEFT, {VK_CONTROL}, {6, 6}},
      {"Ctrl+Shift+Left", 9, 9, VK_LEFT, {VK_CONTROL, VK_SHIFT}, {6, 9}},
      {"Right over CR LF", 10, 10, VK_RIGHT, {}, {12, 12}},
      {"Left over CR LF", 12, 12, VK_LEFT, {}, {10, 10}},
      {"Home", 15, 15, VK_HOME, {}, {12, 12}},
      {"Shift+End", 13, 13, VK_END, {VK_SHIFT}, {13, 23}},
      {"Ctrl+Home", 15, 15, VK_HOME, {VK_CONTROL}, {0, 0}},
      {"Ctrl+Shift+End", 3, 3, VK_END, {VK_CONTROL, VK_SHIFT}, {3, 23}},
      {"Down keeps the column", 2, 2, VK_DOWN, {}, {14, 14}},
      {"Up", 14, 14, VK_UP, {}, {2, 2}},
      {"Up on the first line stays", 2, 2, VK_UP, {}, {2, 2}},
      {"Shift+Down", 0, 0, VK_DOWN, {VK_SHIFT}, {0, 12}},
      {"Page Down", 1, 1, VK_NEXT, {}, {13, 13}},
      {"Backspace joins lines", 12, 12, VK_BACK, {}, {10, 10}},
  };
  // A fixed-pitch font makes equal character counts equal widths, so Down from column 2 lands on
  // 12 + 2 = 14 and Page Down from 1 on 13.
  HFONT mono = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier");
  for (const KeyCase& c : cases) {
    EditWindow w(ES_MULTILINE | ES_AUTOHSCROLL, "alpha beta\r\ngamma delta", 300, 100);
    SendMessageA(w.edit, WM_SETFONT, reinterpret_cast<WPARAM>(mono), TRUE);
    send(w.edit, EM_SETSEL, c.start_sel_a, c.start_sel_b);
    press(c.vk, c.modifiers);
    EXPECT_EQ(selection_of(w.edit), c.want) << c.name;
  }
  // Deleted only after the loop, when every window that was given the font has gone.
  DeleteObject(mono);
}

TEST(EditSelectionTest, CtrlASelectsAll) {
  EditWindow w(ES_AUTOHSCROLL, "some text");
  press('A', {VK_CONTROL});
  // "some text" is 9 bytes, so select-all reaches 9.
  EXPECT_EQ(selection_of(w.edit), Sel(0, 9));
}

TEST(EditSelectionTest, MouseClickDragShiftClickAndDoubleClick) {
  EditWindow w(ES_AUTOHSCROLL, "hello big world", 300, 30);
  click(w.edit, point_of(w.edit, 6));
  EXPECT_EQ(selection_of(w.edit), Sel(6, 6));
  // The second click extends from the caret left at 6 to 9, not to a new caret.
  click(w.edit, point_of(w.edit, 9), true);
  EXPECT_EQ(selection_of(w.edit), Sel(6, 9));
  // Drag from 1 to 4 with the button held: the capture keeps the moves coming.
  POINT from = point_of(w.edit, 1), to = point_of(w.edit, 4);
  ClientToScreen(w.edit, &from);
  ClientToScreen(w.edit, &to);
  // Without a clock step the press below could pair with the clicks above into a double click.
  ptest_advance_clock(1000);  // no double click with the clicks before
  // The y offset of 2 puts the point inside the row of text rather than on its top edge.
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, from.x, from.y + 2);
  ptest_pump_messages();
  // The edit holds the capture while the button is down; it lets go on release.
  EXPECT_EQ(GetCapture(), w.edit);
  ptest_inject_mouse_move(to.x, to.y + 2);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, to.x, to.y + 2);
  ptest_pump_messages();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(selection_of(w.edit), Sel(1, 4));
  // A double click selects the word and the space after it.
  ptest_advance_clock(1000);
  // Character 7 lies inside "big" (6 to 8); the double click takes "big " and so ends at 10.
  POINT mid = point_of(w.edit, 7);
  ClientToScreen(w.edit, &mid);
  ptest_inject_click(PTEST_BUTTON_LEFT, mid.x + 1, mid.y + 2);
  ptest_inject_click(PTEST_BUTTON_LEFT, mid.x + 1, mid.y + 2);
  ptest_pump_messages();
  EXPECT_EQ(selection_of(w.edit), Sel(6, 10));
}

TEST(EditSelectionTest, CharFromPosAndPosFromCharAgree) {
  EditWindow w(ES_MULTILINE | ES_AUTOHSCROLL, "first\r\nsecond line", 300, 100);
  for (int pos : {0, 3, 7, 10}) {
    POINT p = point_of(w.edit, pos);
    // The low word of the reply is the character and the high word its line; the small offsets
    // keep the point inside the character cell.
    LRESULT r = send(w.edit, EM_CHARFROMPOS, 0, MAKELPARAM(p.x + 1, p.y + 2));
    EXPECT_EQ(LOWORD(r), pos);
    EXPECT_EQ(HIWORD(r), pos >= 7 ? 1 : 0);
  }
  // 18 is the length (5 + 2 + 11): past the last character there is no position to give.
  EXPECT_EQ(send(w.edit, EM_POSFROMCHAR, 18), -1);
  EXPECT_EQ(send(w.edit, EM_CHARFROMPOS, 0, MAKELPARAM(-5, -5)), -1);
}

TEST(EditSelectionTest, CaretScrollsIntoViewAndLineScrollMovesTheView) {
  std::string text;
  // 50 lines, each ending in CR LF, so an empty 51st line follows.
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  EditWindow w(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, text.c_str(), 200, 60);
  EXPECT_EQ(send(w.edit, EM_GETFIRSTVISIBLELINE), 0);
  press(VK_END, {VK_CONTROL});
  LRESULT first = send(w.edit, EM_GETFIRSTVISIBLELINE);
  // Ctrl+End puts the caret on the last line, and the 60-pixel view scrolls down to show it.
  EXPECT_GT(first, 40);
  // A wParam of 0 leaves the horizontal position; -10 scrolls ten lines up, and the reply is true
  // when it scrolled.
  EXPECT_TRUE(send(w.edit, EM_LINESCROLL, 0, -10));
  EXPECT_EQ(send(w.edit, EM_GETFIRSTVISIBLELINE), first - 10);
  // The caret is still on the last line, so scrolling to it brings back the first line seen
  // before.
  send(w.edit, EM_SCROLLCARET);
  EXPECT_EQ(send(w.edit, EM_GETFIRSTVISIBLELINE), first);
  // The wheel scrolls three lines a notch and tells the parent.
  notifications().clear();
  // One notch up (WHEEL_DELTA) moves the view three lines.
  SendMessageA(w.edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(send(w.edit, EM_GETFIRSTVISIBLELINE), first - 3);
  EXPECT_EQ(notifications(), std::vector<WORD>{EN_VSCROLL});
  // A single line scrolls sideways to keep the caret in sight.
  EditWindow single(ES_AUTOHSCROLL, "", 60, 24);
  // For this single-line control EM_GETFIRSTVISIBLELINE gives the first character in sight, which
  // rises above 0 once the caret scrolls it sideways.
  type("a long line of text that is wider than the control");
  EXPECT_GT(send(single.edit, EM_GETFIRSTVISIBLELINE), 0);
  press(VK_HOME);
  EXPECT_EQ(send(single.edit, EM_GETFIRSTVISIBLELINE), 0);
}

TEST(EditSelectionTest, SelectionShowsInHighlightColoursOnlyWithFocusUnlessNoHideSel) {
  // Run once with no extra style and once with ES_NOHIDESEL.
  for (DWORD extra : {DWORD(0), DWORD(ES_NOHIDESEL)}) {
    // Wide "M" glyphs make the four selected characters cover well over 40 highlight pixels.
    EditWindow w(ES_AUTOHSCROLL | extra, "MMMMMMMM", 200, 30);
    send(w.edit, EM_SETSEL, 0, 4);
    ptest_pump_messages();
    RECT client{};
    GetClientRect(w.edit, &client);
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_GT(ptest_count_window_pixels(w.edit, &client, highlight), 40) << extra;
    // Taking focus away hides the selection unless ES_NOHIDESEL is set.
    SetFocus(w.parent);
    ptest_pump_messages();
    int after = ptest_count_window_pixels(w.edit, &client, highlight);
    if (extra) EXPECT_GT(after, 40);
    else EXPECT_EQ(after, 0);
  }
}

TEST(EditSelectionTest, CaretIsSeenAndBlinks) {
  EditWindow w(ES_AUTOHSCROLL, "", 200, 30);
  ptest_pump_messages();
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  COLORREF background = GetSysColor(COLOR_WINDOW);
  // The caret is drawn by inverting, so XOR with white gives the colour it shows on the
  // background.
  COLORREF inverted = background ^ 0x00FFFFFF;
  EXPECT_EQ(ptest_window_pixel(w.edit, caret.x, caret.y + 2), inverted);
  // One blink period later the caret is off and the background shows again.
  ptest_advance_clock(GetCaretBlinkTime());
  ptest_pump_messages();
  EXPECT_EQ(ptest_window_pixel(w.edit, caret.x, caret.y + 2), background);
  // Typing repaints the text; the caret comes back, after the character, not mixed into it.
  type("i");
  // The caret position is read again because typing moved it past the "i".
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_EQ(ptest_window_pixel(w.edit, caret.x, caret.y + 2), inverted);
}

TEST(EditSelectionTest, VerticalScrollBarFollowsTheViewAndScrolls) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "row\r\n";
  // 30 rows ending in CR LF give 31 lines, 0 to 30, the last one empty.
  EditWindow w(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, text.c_str(), 150, 80);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(w.edit, SB_VERT, &si));
  UINT page = si.nPage;
  EXPECT_GT(page, 1u);
  EXPECT_EQ(si.nPos, 0);
  EXPECT_EQ(si.nMax - int(page) + 1, 30);  // the last line (line 30, empty) can reach the top
  notifications().clear();
  send(w.edit, WM_VSCROLL, SB_LINEDOWN);
  send(w.edit, WM_VSCROLL, SB_PAGEDOWN);
  // One line down then one page down: the first visible line is 1 + page.
  EXPECT_EQ(send(w.edit, EM_GETFIRSTVISIBLELINE), LRESULT(1 + page));
  // Each scroll step tells the parent once.
  EXPECT_EQ(notifications(), (std::vector<WORD>{EN_VSCROLL, EN_VSCROLL}));
  ASSERT_TRUE(GetScrollInfo(w.edit, SB_VERT, &si));
  EXPECT_EQ(si.nPos, int(1 + page));
  send(w.edit, WM_VSCROLL, SB_TOP);
  EXPECT_EQ(send(w.edit, EM_GETFIRSTVISIBLELINE), 0);
  // The caret moving out of sight takes the bar along.
  press(VK_END, {VK_CONTROL});
  ASSERT_TRUE(GetScrollInfo(w.edit, SB_VERT, &si));
  // The bar's position follows the view when the caret moves it, not only on WM_VSCROLL.
  EXPECT_EQ(si.nPos, int(send(w.edit, EM_GETFIRSTVISIBLELINE)));
  EXPECT_GT(si.nPos, 0);
}

namespace {

// What the context menu held when it was first idle: shown marks that it was read, enabled lists
// each item that has a command id with whether it was not greyed.
struct MenuSeen {
  bool shown = false;
  std::vector<std::pair<UINT, bool>> enabled;  // (id, enabled) of the items with an id
};
// Globals, because the window procedure that fills them takes no extra arguments.
MenuSeen g_menu;
// The edit's own procedure, kept so watch_menu can pass every message on to it.
WNDPROC g_edit_proc = nullptr;

// Replacement procedure for the edit. On the first WM_ENTERIDLE while the menu waits for input it
// reads the open menu's items, skipping id 0 and UINT(-1), and injects 'A' to pick Select All.
// Later idles are ignored, and every message, this one included, still reaches the original
// procedure.
LRESULT CALLBACK watch_menu(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERIDLE && !g_menu.shown) {
    g_menu.shown = true;
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(ptest_active_menu_window(), MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      UINT id = GetMenuItemID(menu, i);
      if (id && id != UINT(-1)) g_menu.enabled.emplace_back(id, !(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED));
    }
    ptest_inject_key_press('A');  // Select &All
  }
  return CallWindowProcA(g_edit_proc, hwnd, msg, wParam, lParam);
}

}  // namespace

TEST(EditSelectionTest, ContextMenuGreysWhatCannotBeDoneAndCarriesOutTheChoice) {
  EditWindow w(ES_AUTOHSCROLL, "one two");
  // Reset, so a shown flag left set would not stop this menu from being read.
  g_menu = MenuSeen{};
  g_edit_proc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch_menu)));
  // Text on the clipboard makes Paste enabled.
  put_clipboard_text("paste me");
  // A selection enables Cut, Copy and Delete; nothing has been done yet, so Undo stays greyed.
  send(w.edit, EM_SETSEL, 0, 3);
  POINT p = point_of(w.edit, 5);
  ClientToScreen(w.edit, &p);
  ptest_inject_click(PTEST_BUTTON_RIGHT, p.x, p.y + 2);
  ptest_pump_messages();
  ASSERT_TRUE(g_menu.shown);
  // The items' ids are the messages they send, in menu order, with Select All as EM_SETSEL.
  std::vector<std::pair<UINT, bool>> want{{WM_UNDO, false}, {WM_CUT, true},   {WM_COPY, true},
                                          {WM_PASTE, true}, {WM_CLEAR, true}, {EM_SETSEL, true}};
  EXPECT_EQ(g_menu.enabled, want);
  // The injected 'A' carried out Select All over all 7 bytes of "one two".
  EXPECT_EQ(selection_of(w.edit), Sel(0, 7));
}

TEST(EditSelectionTest, RepaintAfterEditsMatchesAFreshControl) {
  // Only the rows a change touches are painted again: what is seen must still be the text.
  for (DWORD style : {DWORD(ES_MULTILINE | ES_AUTOHSCROLL), DWORD(ES_MULTILINE)}) {
    EditWindow edited(style, "first line\r\nsecond line of words\r\nthird", 120, 100);
    send(edited.edit, EM_SETSEL, 5, 5);
    // The "\r" is typed as Enter, and the words added make the line wrap in the wrapping style.
    type("\r more words to wrap");
    press(VK_DOWN);
    press(VK_BACK);
    press(VK_BACK);
    type("xy\r");
    std::string text = text_of(edited.edit);
    // Focus leaves the edited control so that neither caret nor focus drawing tells the two apart.
    SetFocus(edited.parent);
    EditWindow fresh(style, text.c_str(), 120, 100);
    SetFocus(fresh.parent);
    ptest_pump_messages();
    RECT client{};
    GetClientRect(edited.edit, &client);
    // The client rect starts at 0,0, so right times bottom is its pixel count.
    size_t n = size_t(client.right * client.bottom);
    std::vector<COLORREF> a(n), b(n);
    ASSERT_TRUE(ptest_window_pixels(edited.edit, &client, a.data(), n));
    ASSERT_TRUE(ptest_window_pixels(fresh.edit, &client, b.data(), n));
    // Every pixel must match the control laid out and painted from scratch.
    EXPECT_TRUE(a == b) << "style " << style;
  }
}
