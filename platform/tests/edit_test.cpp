// The "EDIT" control: typing, notifications, undo, the text limit, UTF-8 and the line messages.
#include <gtest/gtest.h>

#include <cstring>

#include "edit_test_support.h"

using namespace edit_test;

namespace {

// Forwards to SendMessageA so the tests can leave out a zero wParam or lParam.
LRESULT send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, msg, w, l); }
// Passes a C string as lParam, for messages that take text.
LRESULT send_text(HWND h, UINT msg, WPARAM w, const char* text) {
  return SendMessageA(h, msg, w, reinterpret_cast<LPARAM>(text));
}

}  // namespace

TEST(EditTest, TypingInsertsAndNotifiesUpdateThenChangePerCharacter) {
  EditWindow w(ES_AUTOHSCROLL);
  type("ab");
  EXPECT_EQ(text_of(w.edit), "ab");
  EXPECT_EQ(selection_of(w.edit), std::make_pair(DWORD(2), DWORD(2)));
  // Each typed character gives EN_UPDATE then EN_CHANGE, so two characters give four.
  std::vector<WORD> expected{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE};
  EXPECT_EQ(notifications(), expected);
  EXPECT_TRUE(send(w.edit, EM_GETMODIFY));
}

TEST(EditTest, SetTextIgnoresLimitClearsModifyAndUndo) {
  EditWindow w(ES_AUTOHSCROLL);
  type("x");
  // The limit of 3 is set after typing, and WM_SETTEXT then stores all 6 bytes regardless.
  send(w.edit, EM_LIMITTEXT, 3);
  EXPECT_TRUE(send_text(w.edit, WM_SETTEXT, 0, "abcdef"));
  EXPECT_EQ(text_of(w.edit), "abcdef");
  EXPECT_FALSE(send(w.edit, EM_GETMODIFY));
  EXPECT_FALSE(send(w.edit, EM_CANUNDO));
  // The limit itself stays 3 after the longer text goes in.
  EXPECT_EQ(send(w.edit, EM_GETLIMITTEXT), 3);
}

TEST(EditTest, TypingStopsAtTheLimitWithMaxText) {
  EditWindow w(ES_AUTOHSCROLL);
  send(w.edit, EM_LIMITTEXT, 4);
  // The limit counts bytes: a, b and the two bytes C3 A9 fill it exactly.
  type("ab\xC3\xA9");  // the two bytes of e-acute make four
  EXPECT_EQ(text_of(w.edit), "ab\xC3\xA9");
  notifications().clear();
  type("c");
  EXPECT_EQ(text_of(w.edit), "ab\xC3\xA9");
  // A refused character sends only EN_MAXTEXT, with no EN_UPDATE or EN_CHANGE.
  EXPECT_EQ(notifications(), std::vector<WORD>{EN_MAXTEXT});
  // A paste that does not fit is cut at a character boundary.
  send(w.edit, EM_SETSEL, 2, 4);
  // Replacing the 2 bytes at 2..4 leaves room for 2: "x" fits, the two-byte character after it
  // would make 3, so the rest is dropped whole and "abx" remains.
  send_text(w.edit, EM_REPLACESEL, TRUE, "x\xC3\xA9y");
  EXPECT_EQ(text_of(w.edit), "abx");
}

TEST(EditTest, LimitZeroMeansTheLargestLimit) {
  EditWindow single(ES_AUTOHSCROLL);
  // A single-line edit starts with 32767.
  EXPECT_EQ(send(single.edit, EM_GETLIMITTEXT), 32767);
  send(single.edit, EM_SETLIMITTEXT, 0);
  // A limit of 0 is read back as 0x7FFFFFFE.
  EXPECT_EQ(send(single.edit, EM_GETLIMITTEXT), 0x7FFFFFFE);
}

TEST(EditTest, UndoRevertsTheTypedRunAndRedoesOnSecondUndo) {
  EditWindow w(ES_AUTOHSCROLL, "start ");
  send(w.edit, EM_SETSEL, 6, 6);
  // "abc" and the Backspace form one typed run, so one undo removes all of it.
  type("abc");
  press(VK_BACK);
  EXPECT_EQ(text_of(w.edit), "start ab");
  ASSERT_TRUE(send(w.edit, EM_CANUNDO));
  EXPECT_TRUE(send(w.edit, EM_UNDO));
  EXPECT_EQ(text_of(w.edit), "start ");
  // A second undo puts the run back.
  EXPECT_TRUE(send(w.edit, WM_UNDO));
  EXPECT_EQ(text_of(w.edit), "start ab");
  // After emptying the buffer, undo has nothing and returns false.
  send(w.edit, EM_EMPTYUNDOBUFFER);
  EXPECT_FALSE(send(w.edit, EM_CANUNDO));
  EXPECT_FALSE(send(w.edit, EM_UNDO));
}

TEST(EditTest, ReplaceSelWithoutUndoFlagCannotBeUndone) {
  EditWindow w(ES_AUTOHSCROLL, "abc");
  send(w.edit, EM_SETSEL, 1, 2);
  // FALSE keeps no undo record; the caret goes after the inserted 2 bytes, at 1 + 2 = 3.
  send_text(w.edit, EM_REPLACESEL, FALSE, "XY");
  EXPECT_EQ(text_of(w.edit), "aXYc");
  EXPECT_EQ(selection_of(w.edit), std::make_pair(DWORD(3), DWORD(3)));
  EXPECT_FALSE(send(w.edit, EM_CANUNDO));
  send_text(w.edit, EM_REPLACESEL, TRUE, "!");
  EXPECT_TRUE(send(w.edit, EM_CANUNDO));
  send(w.edit, EM_UNDO);
  // Undo goes back only to before "!", since the replacement with FALSE left nothing to undo.
  EXPECT_EQ(text_of(w.edit), "aXYc");
}

TEST(EditTest, CtrlZAndAltBackspaceUndo) {
  EditWindow w(ES_AUTOHSCROLL);
  type("hi");
  press('Z', {VK_CONTROL});
  EXPECT_EQ(text_of(w.edit), "");
  // Alt+Backspace undoes the undo, as the second WM_UNDO does above.
  press(VK_BACK, {VK_MENU});
  EXPECT_EQ(text_of(w.edit), "hi");
}

TEST(EditTest, SetSelRules) {
  struct Case {
    int start, end;
    DWORD want_start, want_end;
  };
  const Case cases[] = {
      {0, -1, 0, 5},                // all
      {2, 4, 2, 4},  {4, 2, 2, 4},  // reversed: the caret goes to the end named second
      {3, 99, 3, 5},                // clamped
      {-1, 0, 2, 2},                // -1 drops the selection, the caret stays at the last end (2)
  };
  EditWindow w(ES_AUTOHSCROLL, "hello");
  for (const Case& c : cases) {
    // Before the -1 case, 4,2 leaves the caret at 2, so the dropped selection collapses there.
    if (c.start == -1) send(w.edit, EM_SETSEL, 4, 2);
    send(w.edit, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
    EXPECT_EQ(selection_of(w.edit), std::make_pair(c.want_start, c.want_end)) << c.start << "," << c.end;
  }
  // The caret is the end named second: Shift+Right moves that end.
  send(w.edit, EM_SETSEL, 4, 2);
  press(VK_RIGHT, {VK_SHIFT});
  // After 4,2 the caret end is 2; Shift+Right moves it to 3 while 4 stays, giving 3..4.
  EXPECT_EQ(selection_of(w.edit), std::make_pair(DWORD(3), DWORD(4)));
}

TEST(EditTest, Utf8TypedBytesFormOneCharacter) {
  EditWindow w(ES_AUTOHSCROLL);
  // As the X11 back end delivers a non-ASCII character: its UTF-8 bytes, one WM_CHAR each.
  type(
      "a\xE2\x82\xAC"
      "b");
  EXPECT_EQ(text_of(w.edit),
            "a\xE2\x82\xAC"
            "b");
  // Each insertion sends EN_UPDATE and EN_CHANGE: three insertions, six notifications.
  EXPECT_EQ(notifications().size(), 6u);  // three insertions: a, the euro sign, b
  // From 5, the first Left steps over "b" to 4 and the second over the three bytes of the euro
  // sign to 1.
  press(VK_LEFT);
  press(VK_LEFT);
  EXPECT_EQ(selection_of(w.edit), std::make_pair(DWORD(1), DWORD(1)));
  // Delete takes the whole three-byte character after the caret.
  press(VK_DELETE);
  EXPECT_EQ(text_of(w.edit), "ab");
  // A character above 255 in one message is taken as a code point.
  ptest_inject_char(0x4E2D);
  ptest_pump_messages();
  EXPECT_EQ(text_of(w.edit),
            "a\xE4\xB8\xAD"
            "b");
}

TEST(EditTest, InvalidBytesAreKeptAndSteppedOneByOne) {
  const char* text = "a\xFF\xC3(\xE2\x82z";
  EditWindow w(ES_AUTOHSCROLL, text);
  EXPECT_EQ(text_of(w.edit), text);
  struct Step {
    UINT vk;
    DWORD caret;
  };
  // Right from 0: over 'a', the stray 0xFF, the lead byte without continuation, '(', the cut
  // sequence E2 82 byte by byte, then 'z'.
  const Step steps[] = {{VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_RIGHT, 3}, {VK_RIGHT, 4}, {VK_RIGHT, 5},
                        {VK_RIGHT, 6}, {VK_RIGHT, 7}, {VK_LEFT, 6},  {VK_LEFT, 5}};
  // The caret starts at 0; each Right or Left below moves one byte across the malformed part.
  send(w.edit, EM_SETSEL, 0, 0);
  for (const Step& s : steps) {
    press(s.vk);
    EXPECT_EQ(selection_of(w.edit).second, s.caret);
  }
  // A byte typed that starts no character, and a lead byte cut short by an ASCII one, stay.
  send(w.edit, EM_SETSEL, 0, -1);
  type(
      "\xFE"
      "\xC3"
      "x");
  // Each stray byte is kept as typed, and the cut lead byte does not swallow the "x".
  EXPECT_EQ(text_of(w.edit), "\xFE\xC3x");
}

TEST(EditTest, LineMessagesOnCrLfAndLoneLf) {
  // A lone LF also ends a line: starts at 0, 4, 8 and 11, the last line empty after the final CR
  // LF.
  EditWindow w(ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, "ab\r\ncde\nf\r\n", 200, 100);
  EXPECT_EQ(send(w.edit, EM_GETLINECOUNT), 4);
  struct Case {
    int line;
    LRESULT index, length;
  };
  const Case cases[] = {{0, 0, 2}, {1, 4, 3}, {2, 8, 1}, {3, 11, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(send(w.edit, EM_LINEINDEX, WPARAM(c.line)), c.index) << c.line;
    EXPECT_EQ(send(w.edit, EM_LINELENGTH, WPARAM(c.index)), c.length) << c.line;
    EXPECT_EQ(send(w.edit, EM_LINEFROMCHAR, WPARAM(c.index)), c.line) << c.line;
  }
  EXPECT_EQ(send(w.edit, EM_LINEINDEX, 4), -1);
  char buffer[16] = {};
  WORD size = 2;
  // EM_GETLINE reads the buffer size from the buffer's first WORD; 2 lets only "cd" of "cde"
  // through.
  std::memcpy(buffer, &size, sizeof size);
  // The reply is the number of bytes copied.
  EXPECT_EQ(send(w.edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 2);
  EXPECT_EQ(std::string(buffer, 2), "cd");
  // Enter types CR LF; a multi-line WM_SETTEXT sends no EN_CHANGE.
  send(w.edit, EM_SETSEL, 2, 2);
  notifications().clear();
  // Enter at 2 inserts CR LF, which adds a line.
  press(VK_RETURN);
  EXPECT_EQ(text_of(w.edit), "ab\r\n\r\ncde\nf\r\n");
  EXPECT_EQ(send(w.edit, EM_GETLINECOUNT), 5);
  notifications().clear();
  send_text(w.edit, WM_SETTEXT, 0, "z");
  // Multi-line WM_SETTEXT sends EN_UPDATE alone.
  EXPECT_EQ(notifications(), std::vector<WORD>{EN_UPDATE});
}

TEST(EditTest, SingleLineKeepsOneLineAndPastesTheFirstLine) {
  // A single-line edit keeps the CR LF as text: one line of length 4.
  EditWindow w(ES_AUTOHSCROLL, "a\r\nb");
  EXPECT_EQ(send(w.edit, EM_GETLINECOUNT), 1);
  EXPECT_EQ(send(w.edit, EM_LINELENGTH, 0), 4);
  send(w.edit, EM_SETSEL, 0, -1);
  // A pasted text that holds a line break keeps only what comes before the first break.
  send_text(w.edit, EM_REPLACESEL, TRUE, "one\r\ntwo");
  EXPECT_EQ(text_of(w.edit), "one");
  // Enter adds nothing in a single-line edit.
  press(VK_RETURN);
  EXPECT_EQ(text_of(w.edit), "one");
}

TEST(EditTest, WordWrapBreaksAtSpacesAndFollowsEdits) {
  // 80 pixels wide forces the twelve words onto several lines.
  EditWindow w(ES_MULTILINE, "", 80, 200);
  std::string words;
  for (int i = 0; i < 12; ++i) words += "word ";
  send_text(w.edit, WM_SETTEXT, 0, words.c_str());
  LRESULT lines = send(w.edit, EM_GETLINECOUNT);
  EXPECT_GT(lines, 2);
  for (LRESULT i = 1; i < lines; ++i) {
    LRESULT start = send(w.edit, EM_LINEINDEX, WPARAM(i));
    // Each wrapped line begins right after a space, so the byte before its start is ' '.
    EXPECT_EQ(words[size_t(start) - 1], ' ') << "line " << i << " starts after a space";
  }
  // Deleting the text again brings the count back to one line.
  send(w.edit, EM_SETSEL, 0, -1);
  press(VK_DELETE);
  EXPECT_EQ(send(w.edit, EM_GETLINECOUNT), 1);
}

TEST(EditTest, IncrementalLinesMatchAFreshLayout) {
  // Random edits of a multi-line text, wrapped and not: after each one the line starts must be
  // those of a control given the same text from scratch.
  for (DWORD style : {DWORD(ES_MULTILINE | ES_AUTOHSCROLL), DWORD(ES_MULTILINE)}) {
    EditWindow w(style, "", 120, 200);
    // The reference control has the same style and size, so the same text must lay out the same.
    HWND fresh =
        CreateWindowExA(0, "EDIT", "", WS_CHILD | style, 10, 10, 120, 200, w.parent, nullptr, nullptr, nullptr);
    const char* pieces[] = {"a", " ", "\r\n", "\n", "word ", "\r", "longerword", "\xC3\xA9", "x y z "};
    unsigned seed = 12345;
    // A fixed linear congruential step, so every run makes the same edits; each call gives 15
    // bits, 0 to 32767.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int step = 0; step < 150; ++step) {
      int size = int(send(w.edit, WM_GETTEXTLENGTH));
      // Start anywhere from 0 to the end; the end of the range is 0 to 3 bytes later, cut at the
      // text's end.
      int a = size ? int(next() % unsigned(size + 1)) : 0;
      int b = std::min(size, a + int(next() % 4));
      send(w.edit, EM_SETSEL, WPARAM(a), LPARAM(b));
      // One time in four the range is deleted with nothing put in; otherwise one of the 9 pieces
      // replaces it.
      send_text(w.edit, EM_REPLACESEL, TRUE, next() % 4 == 0 ? "" : pieces[next() % 9]);
      std::string text = text_of(w.edit);
      // The reference gets the whole text from scratch after each step.
      send_text(fresh, WM_SETTEXT, 0, text.c_str());
      LRESULT lines = send(fresh, EM_GETLINECOUNT);
      ASSERT_EQ(send(w.edit, EM_GETLINECOUNT), lines) << "step " << step;
      for (LRESULT i = 0; i < lines; ++i)
        ASSERT_EQ(send(w.edit, EM_LINEINDEX, WPARAM(i)), send(fresh, EM_LINEINDEX, WPARAM(i))) << "step " << step;
    }
  }
}

TEST(EditTest, EditsInALongWrappedParagraphMatchAFreshLayout) {
  // One paragraph of many shown lines, each longer than the first piece the layout measures,
  // with words, runs of spaces and an unbreakable word: a change re-lays only the lines it
  // touches, and what it leaves must be what a fresh layout gives.
  EditWindow w(ES_MULTILINE, "", 300, 200);
  HWND fresh =
      CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 10, 10, 300, 200, w.parent, nullptr, nullptr, nullptr);
  std::string paragraph;
  // Every 37th piece, i = 0 first, is 400 "x" and a space, too wide to break; every 11th otherwise
  // adds "word" and four spaces; the rest are "w" and the number.
  for (int i = 0; paragraph.size() < 6000; ++i)
    paragraph += i % 37 == 0 ? std::string(400, 'x') + " " : (i % 11 == 0 ? "word    " : "w" + std::to_string(i) + " ");
  send_text(w.edit, WM_SETTEXT, 0, paragraph.c_str());
  const char* pieces[] = {"a", " ", "   ", "word ", "\r\n", "unbrokenunbrokenunbroken", ""};
  unsigned seed = 777;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int step = 0; step < 120; ++step) {
    int size = int(send(w.edit, WM_GETTEXTLENGTH));
    // No zero check as above: the paragraph is never empty, so size + 1 is at least 1.
    int a = int(next() % unsigned(size + 1));
    int b = std::min(size, a + int(next() % 6));
    send(w.edit, EM_SETSEL, WPARAM(a), LPARAM(b));
    // The empty piece among the 7 makes some steps pure deletions.
    send_text(w.edit, EM_REPLACESEL, TRUE, pieces[next() % 7]);
    std::string text = text_of(w.edit);
    send_text(fresh, WM_SETTEXT, 0, text.c_str());
    LRESULT lines = send(fresh, EM_GETLINECOUNT);
    // Fails if the edits shrink the paragraph to 20 lines or fewer.
    ASSERT_GT(lines, 20);
    ASSERT_EQ(send(w.edit, EM_GETLINECOUNT), lines) << "step " << step;
    for (LRESULT i = 0; i < lines; ++i)
      ASSERT_EQ(send(w.edit, EM_LINEINDEX, WPARAM(i)), send(fresh, EM_LINEINDEX, WPARAM(i))) << "step " << step;
  }
}

TEST(EditTest, ReadOnlyRefusesTypingButCopiesAndAsksForStaticColors) {
  EditWindow w(ES_AUTOHSCROLL | ES_READONLY, "fixed");
  type("x");
  press(VK_DELETE);
  // Neither the typed character nor Delete changes read-only text.
  EXPECT_EQ(text_of(w.edit), "fixed");
  ptest_pump_messages();
  InvalidateRect(w.edit, nullptr, TRUE);
  color_requests().clear();
  UpdateWindow(w.edit);
  // A read-only edit asks its parent for static colours when it repaints.
  EXPECT_EQ(color_requests(), std::vector<UINT>{WM_CTLCOLORSTATIC});
  send(w.edit, EM_SETREADONLY, FALSE);
  // EM_SETREADONLY also clears the style bit, and the repaint then asks for edit colours.
  EXPECT_FALSE(GetWindowLongA(w.edit, GWL_STYLE) & ES_READONLY);
  InvalidateRect(w.edit, nullptr, TRUE);
  color_requests().clear();
  UpdateWindow(w.edit);
  EXPECT_EQ(color_requests(), std::vector<UINT>{WM_CTLCOLOREDIT});
}

TEST(EditTest, PasswordCharHidesAndRefusesCopy) {
  EditWindow w(ES_AUTOHSCROLL | ES_PASSWORD);
  // ES_PASSWORD starts with '*' as the password character.
  EXPECT_EQ(send(w.edit, EM_GETPASSWORDCHAR), '*');
  type("secret");
  put_clipboard_text("before");
  press('A', {VK_CONTROL});
  press('C', {VK_CONTROL});
  // Copy from a password edit leaves the clipboard as it was.
  EXPECT_EQ(clipboard_text(), "before");
  send(w.edit, EM_SETPASSWORDCHAR, 0);
  EXPECT_EQ(send(w.edit, EM_GETPASSWORDCHAR), 0);
  // Clearing the password character also drops ES_PASSWORD, and copy then works.
  EXPECT_FALSE(GetWindowLongA(w.edit, GWL_STYLE) & ES_PASSWORD);
  press('C', {VK_CONTROL});
  EXPECT_EQ(clipboard_text(), "secret");
}

TEST(EditTest, CutCopyPasteRoundTripThroughTheClipboard) {
  EditWindow w(ES_AUTOHSCROLL, "one two");
  send(w.edit, EM_SETSEL, 0, 4);
  // Ctrl+X cuts, Shift+Insert pastes, Ctrl+Insert copies and Shift+Delete cuts.
  press('X', {VK_CONTROL});
  EXPECT_EQ(text_of(w.edit), "two");
  EXPECT_EQ(clipboard_text(), "one ");
  press(VK_END);
  press(VK_INSERT, {VK_SHIFT});
  EXPECT_EQ(text_of(w.edit), "twoone ");
  send(w.edit, EM_SETSEL, 0, 3);
  press(VK_INSERT, {VK_CONTROL});
  EXPECT_EQ(clipboard_text(), "two");
  press(VK_DELETE, {VK_SHIFT});
  EXPECT_EQ(text_of(w.edit), "one ");
  send(w.edit, WM_PASTE);
  EXPECT_EQ(text_of(w.edit), "twoone ");
  send(w.edit, EM_SETSEL, 0, 3);
  // WM_CLEAR deletes the selection without touching the clipboard, which still holds "two".
  send(w.edit, WM_CLEAR);
  EXPECT_EQ(text_of(w.edit), "one ");
  // The edit's own cut and copy made it the clipboard owner.
  EXPECT_EQ(GetClipboardOwner(), w.edit);
}

TEST(EditTest, DialogCodeAndFontAndMargins) {
  EditWindow single(ES_AUTOHSCROLL);
  EXPECT_EQ(send(single.edit, WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
  EditWindow multi(ES_MULTILINE);
  // The multi-line edit also wants every key, DLGC_WANTALLKEYS.
  EXPECT_EQ(send(multi.edit, WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS);
  // No font has been set, so 0 comes back.
  EXPECT_EQ(send(single.edit, WM_GETFONT), 0);
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  send(single.edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(send(single.edit, WM_GETFONT)), font);
  // The low word is the left margin and the high word the right one.
  send(single.edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(5, 9));
  EXPECT_EQ(send(single.edit, EM_GETMARGINS), MAKELRESULT(5, 9));
  RECT r{};
  send(single.edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 5);
  // Only the right margin is named, so the left one stays 5.
  send(single.edit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, 2));
  EXPECT_EQ(send(single.edit, EM_GETMARGINS), MAKELRESULT(5, 2));
  // The edit is destroyed before its font is deleted.
  DestroyWindow(single.edit);
  DeleteObject(font);
}

// The first column of the edit's client area with a dark (text) pixel, -1 for none.
int first_text_column(HWND edit) {
  // Column by column from the left, then down each column, so the first dark pixel found is the
  // leftmost one; a sum of R, G and B below 300 counts as text.
  RECT client;
  GetClientRect(edit, &client);
  for (int x = 0; x < client.right; ++x)
    for (int y = 0; y < client.bottom; ++y) {
      COLORREF c = ptest_window_pixel(edit, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) return x;
    }
  return -1;
}

TEST(EditTest, ANewFontKeepsTheTextClearOfTheBorder) {
  EditWindow w(WS_BORDER | ES_AUTOHSCROLL, "Wide Words", 200, 24);
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  send(w.edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  send(w.edit, EM_SETSEL, 0, 0);
  ptest_pump_messages();
  // A new font sets the margins itself: at least 2 pixels, the same on both sides.
  const int margin = LOWORD(send(w.edit, EM_GETMARGINS));
  EXPECT_GE(margin, 2);
  EXPECT_EQ(HIWORD(send(w.edit, EM_GETMARGINS)), margin);
  RECT r{};
  send(w.edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, margin);
  // The pixels: the first glyph starts no nearer the border than the margin.
  const int column = first_text_column(w.edit);
  EXPECT_GE(column, margin);
  // Allows up to 2 pixels of blank space at the left of the first glyph.
  EXPECT_LT(column, margin + 3);
  // The first character's position is the margin itself.
  EXPECT_EQ(point_of(w.edit, 0).x, margin);
  // The edit is destroyed before its font is deleted.
  DestroyWindow(w.edit);
  DeleteObject(font);
}

TEST(EditTest, FocusNotificationsAndCaret) {
  EditWindow w(ES_AUTOHSCROLL, "abc");
  HWND other =
      CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, w.parent, nullptr, nullptr, nullptr);
  // Focus moves to the new edit, and EN_KILLFOCUS is the only notification expected.
  SetFocus(other);
  ptest_pump_messages();
  EXPECT_EQ(notifications(), std::vector<WORD>{EN_KILLFOCUS});
  notifications().clear();
  SetFocus(w.edit);
  send(w.edit, EM_SETSEL, 3, 3);
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  // The caret at 3 sits to the right of character 2's left edge, past the end of "abc".
  EXPECT_GT(caret.x, point_of(w.edit, 2).x);
  EXPECT_EQ(notifications(), std::vector<WORD>{EN_SETFOCUS});
}
