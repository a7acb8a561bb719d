// The edit control's lines after edits: a change re-lays only the lines near it and leaves the
// rest to be laid when asked, and what it gives must be what a fresh layout of the same text
// gives, wrapped and not, in a paragraph whose lines meet the old ones again and in one whose
// lines never do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit_test_support.h"

using namespace edit_test;

namespace {

LRESULT send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, msg, w, l); }
LRESULT send_text(HWND h, UINT msg, WPARAM w, const char* text) {
  return SendMessageA(h, msg, w, reinterpret_cast<LPARAM>(text));
}

enum class At { Start, Middle, End, WrapPoint, Caret, Undo };

struct Edit {
  At at;
  int offset;  // added to the place
  int removed;
  std::string inserted;
};

std::string many_lines() {
  std::string s;
  for (int i = 0; i < 40; ++i) s += "pasted line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  return s;
}

const std::vector<Edit>& edits() {
  static const std::vector<Edit> table{
      {At::Start, 0, 0, "x"},
      {At::Middle, 0, 0, "word "},
      {At::End, 0, 0, " tail"},
      {At::WrapPoint, -1, 1, ""},       // the space a line wraps after
      {At::WrapPoint, 0, 0, "joined"},  // a word glued to the one before the wrap
      {At::Middle, 0, 0, "\r\n"},
      {At::Caret, -2, 2, ""},  // the line break just typed, taken away again
      {At::Middle, 3, 0, many_lines()},
      {At::Undo, 0, 0, ""},
      {At::Undo, 0, 0, ""},
      {At::Start, 0, 5, ""},
      {At::End, -3, 3, ""},
      {At::Middle, -10, 20, "replaced"},
      {At::Middle, 0, 0, "a"},
      {At::Caret, 0, 0, "b"},
      {At::Caret, -1, 1, ""},
      {At::Start, 2, 0, "before the rest "},
      {At::Middle, 0, 0, "m"},
      {At::Start, 0, 1, ""},
  };
  return table;
}

void apply(HWND edit, const Edit& e) {
  if (e.at == At::Undo) {
    send(edit, WM_UNDO);
    return;
  }
  const long size = long(send(edit, WM_GETTEXTLENGTH));
  DWORD caret = 0;
  send(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  long pos = 0;
  switch (e.at) {
    case At::Start: pos = 0; break;
    case At::Middle: pos = size / 2; break;
    case At::End: pos = size; break;
    case At::WrapPoint: pos = long(send(edit, EM_LINEINDEX, 2)); break;
    case At::Caret: pos = long(caret); break;
    case At::Undo: break;
  }
  pos = std::clamp(pos + e.offset, 0L, size);
  long to = std::min(size, pos + e.removed);
  send(edit, EM_SETSEL, WPARAM(pos), LPARAM(to));
  send_text(edit, EM_REPLACESEL, TRUE, e.inserted.c_str());
}

// The lines of `edit` against those of a control given its text from scratch: positions asked
// first (past lines not laid yet), then each line's start from the top, then the count.
void expect_fresh_lines(HWND edit, HWND fresh, const std::string& what) {
  std::string text = text_of(edit);
  send_text(fresh, WM_SETTEXT, 0, text.c_str());
  for (size_t pos : {text.size(), text.size() * 3 / 4})
    ASSERT_EQ(send(edit, EM_LINEFROMCHAR, pos), send(fresh, EM_LINEFROMCHAR, pos)) << what << " at " << pos;
  LRESULT lines = send(fresh, EM_GETLINECOUNT);
  for (LRESULT i = 0; i <= lines; ++i)
    ASSERT_EQ(send(edit, EM_LINEINDEX, WPARAM(i)), send(fresh, EM_LINEINDEX, WPARAM(i))) << what << " line " << i;
  ASSERT_EQ(send(edit, EM_GETLINECOUNT), lines) << what;
}

struct Case {
  const char* name;
  DWORD style;
  std::string text;
  int width = 160;
};

std::vector<Case> cases() {
  std::string repeated, varied, lines;
  while (repeated.size() < 20000) repeated += "<p>some words of a page that has no line ends</p> ";
  for (unsigned i = 0; varied.size() < 20000; ++i)
    varied += "<p>word" + std::to_string(i * 7919u % 100003u) + (i % 5 ? "</p> " : " and some more</p> ");
  for (int i = 0; i < 300; ++i) lines += "<meta name=\"k\" content=\"line " + std::to_string(i) + "\">\r\n";
  // Lines that meet the old ones near the start and the end, none that do between.
  std::string mixed = varied.substr(0, 3000) + repeated.substr(0, 14000) + varied.substr(3000, 3000);
  const DWORD wrapped = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
  const DWORD unwrapped = ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL;
  return {{"repeated wrapped", wrapped, repeated},
          {"varied wrapped", wrapped, varied},
          {"mixed wrapped", wrapped, mixed},
          {"lines wrapped", wrapped, lines},
          {"repeated unwrapped", unwrapped, repeated},
          {"lines unwrapped", unwrapped, lines},
          // Here a shifted word's lines take long to meet the old ones again.
          {"varied wide", wrapped, varied, 600}};
}

}  // namespace

TEST(EditLayoutTest, EachEditOfATableLeavesTheLinesOfAFreshLayout) {
  for (const Case& c : cases()) {
    // A low window: a change lays few lines in sight, and leaves the rest behind.
    EditWindow w(c.style, "", c.width, 60);
    HWND fresh =
        CreateWindowExA(0, "EDIT", "", WS_CHILD | c.style, 0, 0, c.width, 60, w.parent, nullptr, nullptr, nullptr);
    send_text(w.edit, WM_SETTEXT, 0, c.text.c_str());
    for (size_t i = 0; i < edits().size(); ++i) {
      apply(w.edit, edits()[i]);
      expect_fresh_lines(w.edit, fresh, std::string(c.name) + ", edit " + std::to_string(i));
      if (HasFatalFailure()) return;
    }
  }
}

TEST(EditLayoutTest, EditsOneAfterAnotherBeforeAnyLineIsAskedLeaveTheLinesOfAFreshLayout) {
  // The edits follow one another while the lines past the ones in sight wait to be laid; typing
  // goes on at the caret between them, as a user does.
  for (const Case& c : cases()) {
    EditWindow w(c.style, "", c.width, 60);
    HWND fresh =
        CreateWindowExA(0, "EDIT", "", WS_CHILD | c.style, 0, 0, c.width, 60, w.parent, nullptr, nullptr, nullptr);
    send_text(w.edit, WM_SETTEXT, 0, c.text.c_str());
    for (const Edit& e : edits()) {
      apply(w.edit, e);
      for (char ch : std::string("ab \b\b")) send(w.edit, WM_CHAR, WPARAM(ch), 1);
    }
    expect_fresh_lines(w.edit, fresh, c.name);
  }
}

TEST(EditLayoutTest, TheScrollRangeCountsEveryLineOnceTheQueueIsIdle) {
  // Long enough that the lines behind are laid in several pieces.
  std::string text;
  while (text.size() < 100000) text += "<p>some words of a page that has no line ends</p> ";
  EditWindow w(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, "", 160, 60);
  send(w.edit, EM_LIMITTEXT, 0);
  SetWindowTextA(w.edit, text.c_str());
  send(w.edit, EM_SETSEL, 20, 20);
  type("a few more words typed at the top of the page, and more, ");
  press(VK_BACK);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(w.edit, SB_VERT, &si));
  // The last line can reach the top.
  EXPECT_EQ(si.nMax - int(si.nPage) + 1, int(send(w.edit, EM_GETLINECOUNT)) - 1);
  // Scrolling to the end reaches the last line.
  send(w.edit, WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(send(w.edit, EM_GETFIRSTVISIBLELINE), send(w.edit, EM_GETLINECOUNT) - 1);
}
