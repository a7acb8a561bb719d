/*
 * Drives a toolbar control through its messages and injected mouse input, and checks layout sizes,
 * button state and what its parent is told. The parent built by make_frame runs parent_proc, which
 * records each WM_COMMAND and WM_NOTIFY into one shared ParentLog and answers certain
 * notifications from fields a test may set first. make_frame resets that log, so it must run
 * before a test's toolbar exists. The helpers build TBBUTTON values, read rectangles and command
 * order, and turn a button index into a screen point; each mouse helper pumps messages so the
 * effects can be checked right after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commctrl.h"
#include "notify_parent.h"
#include "platform/testing.h"
#include "windows.h"

namespace {

// One message the parent received, reduced to the fields the tests compare.
struct Heard {
  UINT message;  // WM_COMMAND or WM_NOTIFY
  UINT code;     // the notification code, or HIWORD(wParam) of WM_COMMAND
  int id;        // the command id: LOWORD(wParam), NMTOOLBAR.iItem, NMMOUSE.dwItemSpec or idNew
  // old_id and flags are filled only for TBN_HOTITEMCHANGE and stay 0 for everything else.
  int old_id = 0;
  DWORD flags = 0;
  // For WM_COMMAND this is the control handle from lParam; for WM_NOTIFY it is NMHDR.hwndFrom.
  HWND from{};
};

struct ParentLog {
  std::vector<Heard> heard;
  LRESULT hot_answer = 0;  // what TBN_HOTITEMCHANGE is answered
  // Returned for every TBN_DROPDOWN until a test changes it.
  LRESULT dropdown_answer = TBDDRET_DEFAULT;
  // parent_proc hands the toolbar a pointer into this string, so it must stay alive and unchanged
  // while the tooltip reads it.
  std::string tip = "tip";  // what TTN_NEEDTEXTA is answered
};

// The function-local static outlives each test; only make_frame resets it, which is why every test
// starts with make_frame.
ParentLog& log() {
  static ParentLog l;
  return l;
}

// Filters the log by message and code; WM_COMMAND with code 0 selects the plain button commands
// the toolbar sends.
std::vector<Heard> heard(UINT message, UINT code) {
  std::vector<Heard> out;
  for (const Heard& h : log().heard)
    if (h.message == message && h.code == code) out.push_back(h);
  return out;
}

// Every notification is logged, but only the four codes handled below fill in an id or get a
// non-zero answer; any other code is logged with id 0 and answered 0.
LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      log().heard.push_back(Heard{msg, HIWORD(wParam), LOWORD(wParam), 0, 0, reinterpret_cast<HWND>(lParam)});
      return 0;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      Heard h{msg, hdr->code, 0, 0, 0, hdr->hwndFrom};
      LRESULT answer = 0;
      if (hdr->code == TBN_HOTITEMCHANGE) {
        auto* nm = reinterpret_cast<NMTBHOTITEM*>(lParam);
        h.id = nm->idNew;
        h.old_id = nm->idOld;
        h.flags = nm->dwFlags;
        answer = log().hot_answer;
      } else if (hdr->code == TBN_DROPDOWN) {
        h.id = reinterpret_cast<NMTOOLBARA*>(lParam)->iItem;
        answer = log().dropdown_answer;
      } else if (hdr->code == NM_CLICK || hdr->code == NM_RCLICK) {
        h.id = static_cast<int>(reinterpret_cast<NMMOUSE*>(lParam)->dwItemSpec);
      } else if (hdr->code == TTN_NEEDTEXTA) {
        h.id = static_cast<int>(hdr->idFrom);
        // Answers the tooltip by pointing lpszText at the log's string rather than copying into a
        // buffer.
        reinterpret_cast<NMTTDISPINFOA*>(lParam)->lpszText = log().tip.data();
      }
      log().heard.push_back(h);
      return answer;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND make_frame() {
  log() = ParentLog{};
  return testsupport::make_notify_parent("ToolbarParent", parent_proc, "frame", 500, 300);
}

// Keeps the toolbar at the size it was created with, away from parent alignment and without a
// divider, so rectangles start at 0,0; the autosize test leaves these bits out to see docking.
constexpr DWORD kFixed = CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;

HWND make_toolbar(HWND parent, DWORD style = TBSTYLE_FLAT, int cx = 400, int cy = 60) {
  return CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | kFixed | style, 0, 0, cx, cy, parent,
                         nullptr, nullptr, nullptr);
}

LRESULT send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, m, w, l); }

// An iString of -1 leaves the button without text, and the default state is enabled; the image
// argument also serves as a separator's width.
TBBUTTON button(int id, BYTE style = BTNS_BUTTON, int image = 0, INT_PTR text = -1, BYTE state = TBSTATE_ENABLED) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = id;
  b.fsState = state;
  b.fsStyle = style;
  b.iString = text;
  return b;
}

void add(HWND tb, std::vector<TBBUTTON> buttons) {
  // ASSERT_TRUE inside a helper returns only from add, so the calling test carries on after a
  // failure.
  ASSERT_TRUE(send(tb, TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())));
}

RECT item_rect(HWND tb, int index) {
  RECT r{};
  // Looked up by position, not command id; the rectangle stays zeroed if the lookup fails.
  EXPECT_TRUE(send(tb, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
  return r;
}

std::vector<int> commands_in_order(HWND tb) {
  std::vector<int> ids;
  for (int i = 0; i < send(tb, TB_BUTTONCOUNT); ++i) {
    TBBUTTON b{};
    send(tb, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    ids.push_back(b.idCommand);
  }
  return ids;
}

// The rectangle is in toolbar client coordinates; it is converted because the injection helpers
// are given screen points.
POINT centre(HWND tb, int index) {
  RECT r = item_rect(tb, index);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tb, &p);
  return p;
}

void click_at(POINT p) {
  // One injected click, then one pump that delivers both the press and the release.
  ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  ptest_pump_messages();
}

void move_to(POINT p) {
  ptest_inject_mouse_move(p.x, p.y);
  ptest_pump_messages();
}

TEST(Toolbar, AddInsertDeleteKeepTheOrderAndTheIndexes) {
  HWND tb = make_toolbar(make_frame());
  add(tb, {button(10), button(11), button(12)});
  TBBUTTON b = button(20);
  struct Step {
    UINT message;
    WPARAM index;
    std::vector<int> after;
  };
  // Each step runs against the result of the one before; inserting at 99 past the end appends,
  // which is why 20 appears twice.
  std::vector<Step> steps = {
      {TB_INSERTBUTTONA, 0, {20, 10, 11, 12}},
      {TB_DELETEBUTTON, 2, {20, 10, 12}},
      {TB_INSERTBUTTONA, 99, {20, 10, 12, 20}},  // past the end appends
      {TB_DELETEBUTTON, 0, {10, 12, 20}},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(send(tb, s.message, s.index, s.message == TB_INSERTBUTTONA ? reinterpret_cast<LPARAM>(&b) : 0));
    EXPECT_EQ(commands_in_order(tb), s.after);
  }
  // Three buttons remain by now, so index 3 is out of range; command 12 sits at index 1 of {10,
  // 12, 20}.
  EXPECT_FALSE(send(tb, TB_DELETEBUTTON, 3));
  EXPECT_EQ(send(tb, TB_COMMANDTOINDEX, 12), 1);
  EXPECT_EQ(send(tb, TB_COMMANDTOINDEX, 99), -1);
  TBBUTTON out{};
  EXPECT_FALSE(send(tb, TB_GETBUTTON, 7, reinterpret_cast<LPARAM>(&out)));
}

// With the default 24x22 buttons, a separator with image 0 is 8 wide (24 to 32), while image 20
// gives a 20-wide separator (56 to 76).
TEST(Toolbar, ButtonsAbutAtTheDefaultSizeAndSeparatorsTakeTheirWidth) {
  HWND tb = make_toolbar(make_frame());
  add(tb, {button(1), button(2, BTNS_SEP), button(3), button(4, BTNS_SEP, 20), button(5)});
  EXPECT_EQ(send(tb, TB_GETBUTTONSIZE), MAKELONG(24, 22));
  EXPECT_EQ(send(tb, TB_GETPADDING), MAKELONG(7, 6));
  struct Case {
    int index, left, right;
  };
  for (Case c : {Case{0, 0, 24}, Case{1, 24, 32}, Case{2, 32, 56}, Case{3, 56, 76}, Case{4, 76, 100}}) {
    RECT r = item_rect(tb, c.index);
    EXPECT_EQ(r.left, c.left) << c.index;
    EXPECT_EQ(r.right, c.right) << c.index;
    EXPECT_EQ(r.bottom - r.top, 22);
  }
  // The same rectangle by command id; a hidden button has none and the next one moves up.
  RECT by_id{};
  EXPECT_TRUE(send(tb, TB_GETRECT, 3, reinterpret_cast<LPARAM>(&by_id)));
  EXPECT_EQ(by_id.left, 32);
  // Hiding command 3 takes away its rectangle by id, and index 3 (the second separator) moves up
  // to start at 32.
  EXPECT_TRUE(send(tb, TB_HIDEBUTTON, 3, TRUE));
  EXPECT_TRUE(send(tb, TB_ISBUTTONHIDDEN, 3));
  EXPECT_FALSE(send(tb, TB_GETRECT, 3, reinterpret_cast<LPARAM>(&by_id)));
  EXPECT_EQ(item_rect(tb, 3).left, 32);
  // The old padding comes back, and the button size shifts by the change in padding: 24 - 7 + 1 =
  // 18 and 22 - 6 + 2 = 18.
  EXPECT_EQ(send(tb, TB_SETPADDING, 0, MAKELONG(1, 2)), MAKELONG(7, 6));
  EXPECT_EQ(send(tb, TB_GETBUTTONSIZE), MAKELONG(18, 18));
}

TEST(Toolbar, TextWidensEveryButtonButAutosizeButtonsKeepTheirOwn) {
  HWND tb = make_toolbar(make_frame());
  // The string list is separated by NULs and ends with an empty one; the result is the index of
  // its first new string, so "Go" gets 2 after two earlier strings.
  EXPECT_EQ(send(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Open\0A much longer caption\0")), 0);
  EXPECT_EQ(send(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Go\0")), 2);
  add(tb, {button(1, BTNS_BUTTON, 0, 0), button(2, BTNS_BUTTON, 0, 1), button(3, BTNS_AUTOSIZE, 0, 2)});
  RECT a = item_rect(tb, 0), b = item_rect(tb, 1), c = item_rect(tb, 2);
  // Buttons without autosize all take the width of the widest caption, over 60 pixels here, while
  // the autosize button fits its short "Go".
  EXPECT_EQ(a.right - a.left, b.right - b.left);
  EXPECT_GT(b.right - b.left, 60);
  EXPECT_LT(c.right - c.left, b.right - b.left);
  EXPECT_GT(a.bottom - a.top, 22);  // the text row under the image
  char text[64]{};
  // The result is the text length: "A much longer caption" is 21 characters.
  EXPECT_EQ(send(tb, TB_GETBUTTONTEXTA, 2, reinterpret_cast<LPARAM>(text)), 21);
  EXPECT_STREQ(text, "A much longer caption");
  // No text rows: back to the image alone.
  send(tb, TB_SETMAXTEXTROWS, 0);
  EXPECT_EQ(send(tb, TB_GETTEXTROWS), 0);
  EXPECT_EQ(item_rect(tb, 1).right - item_rect(tb, 1).left, 24);
  // The list style puts the text beside the image, so the button is no higher than the image's.
  send(tb, TB_SETMAXTEXTROWS, 1);
  // TB_AUTOSIZE is sent after the style change so the buttons are laid out again.
  SetWindowLongA(tb, GWL_STYLE, GetWindowLongA(tb, GWL_STYLE) | TBSTYLE_LIST);
  send(tb, TB_AUTOSIZE);
  RECT list = item_rect(tb, 1);
  EXPECT_LT(list.bottom - list.top, a.bottom - a.top);
  EXPECT_GT(list.right - list.left, b.right - b.left);
}

TEST(Toolbar, WrapableToolbarBreaksIntoRowsAtItsWidth) {
  // At 60 pixels wide only two 24-wide buttons fit per row (48), so index 2 starts the second row
  // at top 22.
  HWND tb = make_toolbar(make_frame(), TBSTYLE_FLAT | TBSTYLE_WRAPABLE, 60);
  add(tb, {button(1), button(2), button(3), button(4, BTNS_BUTTON, 0, -1, TBSTATE_ENABLED | TBSTATE_WRAP), button(5)});
  EXPECT_EQ(send(tb, TB_GETROWS), 3);
  EXPECT_EQ(item_rect(tb, 1).top, 0);
  EXPECT_EQ(item_rect(tb, 2).left, 0);
  EXPECT_EQ(item_rect(tb, 2).top, 22);
  // Index 3 carries TBSTATE_WRAP, so index 4 starts a third row at 44; the extent is two buttons
  // wide (48) and three rows high (3 x 22 = 66).
  EXPECT_EQ(item_rect(tb, 4).top, 44);  // TBSTATE_WRAP breaks after its button
  SIZE max{};
  EXPECT_TRUE(send(tb, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&max)));
  EXPECT_EQ(max.cx, 48);
  EXPECT_EQ(max.cy, 66);
}

TEST(Toolbar, ClicksSendTheCommandAndLatchCheckButtonsAndGroups) {
  HWND frame = make_frame();
  HWND tb = make_toolbar(frame);
  add(tb, {button(1), button(2, BTNS_CHECK), button(3, BTNS_CHECKGROUP), button(4, BTNS_CHECKGROUP),
           button(5, BTNS_BUTTON, 0, -1, 0)});
  // A click sends WM_COMMAND with the command id and the toolbar as sender, and NM_CLICK too; the
  // button is no longer pressed once released.
  click_at(centre(tb, 0));
  auto commands = heard(WM_COMMAND, 0);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, 1);
  EXPECT_EQ(commands[0].from, tb);
  ASSERT_EQ(heard(WM_NOTIFY, NM_CLICK).size(), 1u);
  EXPECT_EQ(heard(WM_NOTIFY, NM_CLICK)[0].id, 1);
  EXPECT_FALSE(send(tb, TB_ISBUTTONPRESSED, 1));

  click_at(centre(tb, 1));
  EXPECT_TRUE(send(tb, TB_ISBUTTONCHECKED, 2));
  click_at(centre(tb, 1));
  EXPECT_FALSE(send(tb, TB_ISBUTTONCHECKED, 2));

  // In a check group, latching command 4 unlatches 3, clicking the latched one leaves it latched,
  // and TB_CHECKBUTTON moves the latch back to 3.
  click_at(centre(tb, 2));
  click_at(centre(tb, 3));
  EXPECT_FALSE(send(tb, TB_ISBUTTONCHECKED, 3));
  EXPECT_TRUE(send(tb, TB_ISBUTTONCHECKED, 4));
  click_at(centre(tb, 3));  // a latched group button stays latched
  EXPECT_TRUE(send(tb, TB_ISBUTTONCHECKED, 4));
  EXPECT_TRUE(send(tb, TB_CHECKBUTTON, 3, TRUE));
  EXPECT_FALSE(send(tb, TB_ISBUTTONCHECKED, 4));

  log().heard.clear();
  click_at(centre(tb, 4));  // disabled
  EXPECT_TRUE(heard(WM_COMMAND, 0).empty());
  // Command 5 was added with state 0, so a click does nothing; an unknown id gives -1 rather than
  // a state.
  EXPECT_EQ(send(tb, TB_GETSTATE, 5), 0);
  EXPECT_EQ(send(tb, TB_GETSTATE, 77), -1);
  EXPECT_TRUE(send(tb, TB_SETSTATE, 5, MAKELONG(TBSTATE_ENABLED | TBSTATE_CHECKED, 0)));
  EXPECT_EQ(send(tb, TB_GETSTATE, 5), TBSTATE_ENABLED | TBSTATE_CHECKED);
}

TEST(Toolbar, APressReleasedAwayFromItsButtonSendsNothing) {
  HWND tb = make_toolbar(make_frame());
  add(tb, {button(1), button(2)});
  POINT a = centre(tb, 0), b = centre(tb, 1);
  // Press only, no release: the button shows pushed while the mouse stays over it.
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, a.x, a.y);
  ptest_pump_messages();
  EXPECT_TRUE(send(tb, TB_ISBUTTONPRESSED, 1));
  move_to(b);
  EXPECT_FALSE(send(tb, TB_ISBUTTONPRESSED, 1));  // shows pushed only while the mouse is on it
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, b.x, b.y);
  ptest_pump_messages();
  EXPECT_TRUE(heard(WM_COMMAND, 0).empty());
  // Releasing over another button sends no command and lets go of mouse capture.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Toolbar, HotItemFollowsTheMouseAndTheParentMayRefuseIt) {
  HWND tb = make_toolbar(make_frame());
  add(tb, {button(1), button(2), button(3, BTNS_SEP), button(4)});
  move_to(centre(tb, 0));
  EXPECT_EQ(send(tb, TB_GETHOTITEM), 0);
  move_to(centre(tb, 1));
  EXPECT_EQ(send(tb, TB_GETHOTITEM), 1);
  // Over a separator the hot item becomes -1; the log then holds three changes, entering to index
  // 0, moving to index 1 and leaving.
  move_to(centre(tb, 2));  // a separator is never hot
  EXPECT_EQ(send(tb, TB_GETHOTITEM), -1);
  auto changes = heard(WM_NOTIFY, TBN_HOTITEMCHANGE);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].flags, static_cast<DWORD>(HICF_MOUSE | HICF_ENTERING));
  EXPECT_EQ(changes[0].id, 1);
  EXPECT_EQ(changes[1].flags, static_cast<DWORD>(HICF_MOUSE));
  EXPECT_EQ(changes[1].old_id, 1);
  EXPECT_EQ(changes[1].id, 2);
  EXPECT_EQ(changes[2].flags, static_cast<DWORD>(HICF_MOUSE | HICF_LEAVING));

  // A non-zero answer to TBN_HOTITEMCHANGE refuses the change, so the hot item stays -1.
  log().hot_answer = 1;
  move_to(centre(tb, 3));
  EXPECT_EQ(send(tb, TB_GETHOTITEM), -1);
  log().hot_answer = 0;
  // TB_SETHOTITEM returns the previous hot index: -1 first, then 3.
  EXPECT_EQ(send(tb, TB_SETHOTITEM, 3), -1);
  EXPECT_EQ(send(tb, TB_GETHOTITEM), 3);
  EXPECT_EQ(send(tb, TB_SETHOTITEM, static_cast<WPARAM>(-1)), 3);
  // Leaving the toolbar clears it.
  send(tb, TB_SETHOTITEM, 0);
  // Screen point 5,5 lies outside the toolbar, so moving there clears the hot item.
  move_to(POINT{5, 5});
  EXPECT_EQ(send(tb, TB_GETHOTITEM), -1);
}

TEST(Toolbar, OnlyAFlatToolbarHasAHotItem) {
  // Style 0 leaves out TBSTYLE_FLAT, so neither the mouse nor TB_SETHOTITEM makes a hot item.
  HWND tb = make_toolbar(make_frame(), 0);
  add(tb, {button(1)});
  move_to(centre(tb, 0));
  EXPECT_EQ(send(tb, TB_SETHOTITEM, 0), -1);
  EXPECT_EQ(send(tb, TB_GETHOTITEM), -1);
}

TEST(Toolbar, DropDownButtonsAskTheParentFirst) {
  HWND tb = make_toolbar(make_frame());
  send(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  add(tb, {button(1, BTNS_DROPDOWN), button(2, BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)});
  RECT split = item_rect(tb, 0);
  // With TBSTYLE_EX_DRAWDDARROWS a split drop-down button gets an arrow part 14 pixels wide beside
  // its 24-pixel face.
  EXPECT_EQ(split.right - split.left, 24 + 14);
  // The arrow part drops down; the face is a button.
  POINT arrow{split.right - 4, (split.top + split.bottom) / 2};
  ClientToScreen(tb, &arrow);
  click_at(arrow);
  ASSERT_EQ(heard(WM_NOTIFY, TBN_DROPDOWN).size(), 1u);
  EXPECT_EQ(heard(WM_NOTIFY, TBN_DROPDOWN)[0].id, 1);
  EXPECT_TRUE(heard(WM_COMMAND, 0).empty());
  POINT face{split.left + 4, (split.top + split.bottom) / 2};
  ClientToScreen(tb, &face);
  click_at(face);
  EXPECT_EQ(heard(WM_NOTIFY, TBN_DROPDOWN).size(), 1u);
  EXPECT_EQ(heard(WM_COMMAND, 0).size(), 1u);
  // A whole drop-down drops anywhere; "treat as pressed" lets the click go on to a command.
  log().dropdown_answer = TBDDRET_TREATPRESSED;
  click_at(centre(tb, 1));
  EXPECT_EQ(heard(WM_NOTIFY, TBN_DROPDOWN).size(), 2u);
  ASSERT_EQ(heard(WM_COMMAND, 0).size(), 2u);
  EXPECT_EQ(heard(WM_COMMAND, 0)[1].id, 2);
}

TEST(Toolbar, ButtonInfoReadsAndWritesByIdOrIndex) {
  HWND tb = make_toolbar(make_frame());
  add(tb, {button(5, BTNS_BUTTON, 3), button(6)});
  TBBUTTONINFOA info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_IMAGE | TBIF_TEXT;
  info.iImage = 7;
  info.pszText = const_cast<LPSTR>("Save");
  // Without TBIF_BYINDEX, wParam 5 is read as a command id.
  EXPECT_TRUE(send(tb, TB_SETBUTTONINFOA, 5, reinterpret_cast<LPARAM>(&info)));
  char text[16]{};
  TBBUTTONINFOA read{};
  read.cbSize = sizeof read;
  read.dwMask = TBIF_IMAGE | TBIF_TEXT | TBIF_COMMAND | TBIF_BYINDEX;
  read.pszText = text;
  read.cchText = sizeof text;
  // With TBIF_BYINDEX the result is the button's index (0); reading id 99 by id fails with -1.
  EXPECT_EQ(send(tb, TB_GETBUTTONINFOA, 0, reinterpret_cast<LPARAM>(&read)), 0);
  EXPECT_EQ(read.iImage, 7);
  EXPECT_EQ(read.idCommand, 5);
  EXPECT_STREQ(text, "Save");
  read.dwMask = TBIF_IMAGE;
  EXPECT_EQ(send(tb, TB_GETBUTTONINFOA, 99, reinterpret_cast<LPARAM>(&read)), -1);
}

TEST(Toolbar, AddedBitmapsCountTheImagesTheCallerNames) {
  HWND tb = make_toolbar(make_frame());
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 48, 15);
  ReleaseDC(nullptr, screen);
  TBADDBITMAP ab{nullptr, reinterpret_cast<UINT_PTR>(strip)};
  // The result is the index of the first added image, and the count comes from wParam, not from
  // the bitmap's 48-pixel width: 54 images go in first, so the next call starts at 54, and a count
  // of 0 gives -1.
  EXPECT_EQ(send(tb, TB_ADDBITMAP, 54, reinterpret_cast<LPARAM>(&ab)), 0);
  EXPECT_EQ(send(tb, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&ab)), 54);
  EXPECT_EQ(send(tb, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&ab)), -1);
  DeleteObject(strip);
}

TEST(Toolbar, StandardImagesLoadAndPaint) {
  HWND tb = make_toolbar(make_frame());
  send(tb, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16));
  EXPECT_EQ(send(tb, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL)), STD_PRINT + 1);
  EXPECT_EQ(send(tb, TB_LOADIMAGES, IDB_HIST_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL)), 0);
  add(tb, {button(1, BTNS_BUTTON, STD_FILENEW)});
  ptest_pump_messages();
  RECT r = item_rect(tb, 0);
  int face = ptest_count_window_pixels(tb, &r, GetSysColor(COLOR_3DFACE));
  // At least 100 pixels of the button must differ from the face colour for the picture to count as
  // drawn.
  EXPECT_LT(face, (r.right - r.left) * (r.bottom - r.top) - 100);  // the document's picture covers the middle
}

TEST(Toolbar, FlatButtonsShowTheirEdgeOnlyWhenHotOrChecked) {
  HWND tb = make_toolbar(make_frame());
  add(tb, {button(1), button(2, BTNS_CHECK)});
  ptest_pump_messages();
  RECT a = item_rect(tb, 0);
  COLORREF face = GetSysColor(COLOR_3DFACE);
  // A flat button that is neither hot nor checked has no edge, so its left column shows the face
  // colour.
  EXPECT_EQ(ptest_window_pixel(tb, a.left, a.top + 5), face);
  move_to(centre(tb, 0));
  ptest_pump_messages();
  EXPECT_EQ(ptest_window_pixel(tb, a.left, a.top + 5), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(ptest_window_pixel(tb, a.right - 1, a.top + 5), GetSysColor(COLOR_3DSHADOW));
  // The mouse leaves first so that hot drawing cannot affect the checked button's edge.
  move_to(POINT{5, 5});
  send(tb, TB_CHECKBUTTON, 2, TRUE);
  ptest_pump_messages();
  RECT b = item_rect(tb, 1);
  EXPECT_EQ(ptest_window_pixel(tb, b.left, b.top + 5), GetSysColor(COLOR_3DSHADOW));
  // The checked pattern: neighbouring pixels differ.
  EXPECT_NE(ptest_window_pixel(tb, b.left + 3, b.top + 3), ptest_window_pixel(tb, b.left + 4, b.top + 3));
}

TEST(Toolbar, OwnTooltipAsksTheParentForTheTextOfTheButtonUnderTheMouse) {
  HWND tb = make_toolbar(make_frame(), TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);
  // TBSTYLE_TOOLTIPS makes the toolbar create its own tooltip, holding one tool per non-separator
  // button, so two here.
  add(tb, {button(41), button(42, BTNS_SEP), button(43)});
  auto tip = reinterpret_cast<HWND>(send(tb, TB_GETTOOLTIPS));
  ASSERT_TRUE(IsWindow(tip));
  EXPECT_EQ(send(tip, TTM_GETTOOLCOUNT), 2);
  log().tip = "Open a page";
  move_to(centre(tb, 2));
  EXPECT_FALSE(IsWindowVisible(tip));
  // The tip asks for text only once the clock passes the hover delay, and it asks with the command
  // id (43), not the index.
  ptest_advance_clock(GetDoubleClickTime() + 10);
  ptest_pump_messages();
  auto asks = heard(WM_NOTIFY, TTN_NEEDTEXTA);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].id, 43);
  EXPECT_EQ(asks[0].from, tip);
  EXPECT_TRUE(IsWindowVisible(tip));
  char text[80]{};
  GetWindowTextA(tip, text, sizeof text);
  EXPECT_STREQ(text, "Open a page");
  // Deleting the button removes its tool, and destroying the toolbar destroys the tooltip with it.
  send(tb, TB_DELETEBUTTON, 2);
  EXPECT_EQ(send(tip, TTM_GETTOOLCOUNT), 1);
  DestroyWindow(tb);
  EXPECT_FALSE(IsWindow(tip));
}

TEST(Toolbar, AutosizeDocksAtTheTopOfTheParentUnlessTold) {
  HWND frame = make_frame();
  // Created at zero size and without the fixed-layout bits, so TB_AUTOSIZE is free to move and
  // size it.
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 0, 0, 0, frame, nullptr,
                            nullptr, nullptr);
  add(tb, {button(1)});
  send(tb, TB_AUTOSIZE);
  RECT pc{}, wr{};
  GetClientRect(frame, &pc);
  GetWindowRect(tb, &wr);
  MapWindowPoints(HWND_DESKTOP, frame, reinterpret_cast<POINT*>(&wr), 2);
  EXPECT_EQ(wr.top, 0);
  EXPECT_EQ(wr.right - wr.left, pc.right);
  // Docked at the top, as wide as the parent's client area, and 24 high: one 22-pixel row plus the
  // 2-pixel divider.
  EXPECT_EQ(wr.bottom - wr.top, 22 + 2);  // a row and the divider
}

}  // namespace
