// The popup menu's caption syntax and shortcut parser, as tables of captions and what they give.
#include "vlPopupMenuItem.h"

#include <gtest/gtest.h>

namespace vltest {
namespace {

using vlcore::ParseCaption;
using vlcore::ParseShortcut;
using vlcore::PopupMenuItem;

// mask bits, as the tables show: Shift 1, Ctrl 2, Alt 4. key is a virtual-key code, such as 79 for
// O or 116 for F5.
struct CaptionCase {
  const char* caption;
  const char* display;
  const char* accelerator;
  const char* shortcut;
  SHORT mask;
  SHORT key;
  bool header;
  bool barBreak;
  bool columnBreak;
};

// A lone "-" stays a caption, but "-" before text makes a header. "|" and "^" set the breaks, and
// doubled they give the character itself. The accelerator is the upper-cased character after "&",
// and none after a trailing "&". Text after the first tab is trimmed into the shortcut, where a
// second tab stays.
const CaptionCase kCaptions[] = {
    {"&Open\tCtrl+O", "&Open", "O", "Ctrl+O", 2, 79, false, false, false},
    {"-", "-", "", "", 0, 0, false, false, false},
    {"-Options", "Options", "", "", 0, 0, true, false, false},
    {"Wrap|Next", "WrapNext", "", "", 0, 0, false, true, false},
    {"A||B", "A|B", "", "", 0, 0, false, false, false},
    {"A||B|C", "A|B|C", "", "", 0, 0, false, false, false},
    {"Col^umn", "Column", "", "", 0, 0, false, false, true},
    {"x^^y", "x^y", "", "", 0, 0, false, false, false},
    {"|^Both", "Both", "", "", 0, 0, false, true, true},
    {"E&xit\tAlt+Q", "E&xit", "X", "Alt+Q", 4, 81, false, false, false},
    {"Last&", "Last&", "", "", 0, 0, false, false, false},
    {"&&Amp", "&&Amp", "&", "", 0, 0, false, false, false},
    {"&\xC3\xA9t\xC3\xA9", "&\xC3\xA9t\xC3\xA9", "\xC3\xA9", "", 0, 0, false, false, false},
    {"Tabbed\t  F5  ", "Tabbed", "", "F5", 0, 116, false, false, false},
    {"One\tCtrl+A\tMore", "One", "", "Ctrl+A\tMore", 2, 0, false, false, false},
    {"-Title|\tShift+Del", "Title", "", "Shift+Del", 1, 46, true, true, false},
};

// Every field is compared, so a row also proves that flags not named in it stay false.
TEST(PopupMenuCaption, SyntaxTable) {
  for (const CaptionCase& c : kCaptions) {
    PopupMenuItem item;
    ParseCaption(item, c.caption);
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(item.sDisplayCaption, c.display);
    EXPECT_EQ(item.sAccelerator, c.accelerator);
    EXPECT_EQ(item.sShortcut, c.shortcut);
    EXPECT_EQ(item.iShiftMask, c.mask);
    EXPECT_EQ(item.iKeyCode, c.key);
    EXPECT_EQ(item.bHeader, c.header);
    EXPECT_EQ(item.bMenuBarBreak, c.barBreak);
    EXPECT_EQ(item.bMenuBreak, c.columnBreak);
  }
}

// A reparse without a tab leaves the header and shortcut from before. An empty text after a tab
// clears the shortcut and key.
TEST(PopupMenuCaption, ParsingAgainKeepsTheHeaderAndAShortcutWithoutTab) {
  PopupMenuItem item;
  ParseCaption(item, "-Head\tCtrl+H");
  ParseCaption(item, "Plain");
  EXPECT_TRUE(item.bHeader);
  EXPECT_EQ(item.sShortcut, "Ctrl+H");
  EXPECT_EQ(item.iKeyCode, 'H');
  ParseCaption(item, "Plain\t");
  EXPECT_EQ(item.sShortcut, "");
  EXPECT_EQ(item.iKeyCode, 0);
}

struct ShortcutCase {
  const char* text;
  SHORT mask;
  SHORT key;
};

// The last "+" part is the key, and an unknown prefix such as "A" is ignored. Modifiers match only
// in their capitalised form, while the key letter is upper-cased. "F999" and "Ctrl++" yield key 0.
const ShortcutCase kShortcuts[] = {
    {"Ctrl+Shift+F5", 3, 116},
    {"Alt+Q", 4, 81},
    {"F1", 0, 112},
    {"F12", 0, 123},
    {"F", 0, 70},
    {"Fancy", 0, 111},
    {"F999", 0, 0},
    {"Home", 0, 36},
    {"End", 0, 35},
    {"Left Arrow", 0, 37},
    {"Right Arrow", 0, 39},
    {"Up Arrow", 0, 38},
    {"Down Arrow", 0, 40},
    {"Break", 0, 12},
    {"Page Up", 0, 33},
    {"Del", 0, 46},
    {"Esc", 0, 27},
    {"Tab", 0, 9},
    {"Enter", 0, 13},
    {"ctrl+o", 0, 'O'},
    {"Ctrl+Alt+Shift+z", 7, 'Z'},
    {"A+B", 0, 'B'},
    {"Page Down", 0, 34},
    {"", 0, 0},
    {"  Ctrl+N  ", 2, 'N'},
    {"Ctrl++", 2, 0},
};

// The item is preset to 99 and 7, so each row proves the parser overwrites both, including with 0.
TEST(PopupMenuShortcut, ParserTable) {
  for (const ShortcutCase& c : kShortcuts) {
    PopupMenuItem item;
    item.iKeyCode = 99;
    item.iShiftMask = 7;
    ParseShortcut(item, c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(item.iShiftMask, c.mask);
    EXPECT_EQ(item.iKeyCode, c.key);
  }
}

}  // namespace
}  // namespace vltest
