// "LISTBOX": the LB_ messages and their LB_ERR answers, sorting and searching, single and
// multiple selection, mouse and keyboard with their notifications, scrolling, integral height
// and owner drawing.
#include <gtest/gtest.h>

#include <string>

#include "controls_test_support.h"

using namespace controls_test;

namespace {

// Control id of the fixture's list; commands_from filters the parent's notifications by it, and
// the second list in the mouse test uses kId + 1 so their notices stay apart.
constexpr int kId = 300;

// Each test gets a fresh visible parent; SetUp pumps its creation messages and clears the notice
// record, so only the test's own notifications are counted.
class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = make_parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 400);
    ptest_pump_messages();
    clear_notices();
  }
  void TearDown() override { DestroyWindow(parent); }
  // Every list sits at (10, 10), 150 wide, with id kId; pumping after creation lets its setup
  // messages run before the test sends any.
  HWND list(DWORD style, int cy = 150) {
    HWND h = make_control("LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, cy, parent, kId);
    ptest_pump_messages();
    return h;
  }
  static LRESULT add(HWND h, const char* s) { return SendMessageA(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
  // The zeroed buffer makes a failed LB_GETTEXT read as an empty string; the tests keep their
  // texts well under 64 bytes.
  static std::string text(HWND h, int i) {
    char buffer[64] = {};
    SendMessageA(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // The count is asked again on each pass, so the list is read as it stands.
  static std::vector<std::string> all(HWND h) {
    std::vector<std::string> out;
    for (int i = 0; i < SendMessageA(h, LB_GETCOUNT, 0, 0); ++i) out.push_back(text(h, i));
    return out;
  }
  HWND parent = nullptr;
};

}  // namespace

// Indexes run from 0 to count - 1. Inserting at -1 appends, hence 3 for "end", while 9 with three
// items is refused, and LB_GETTEXTLEN at 4 fails with four items.
TEST_F(ListBoxTest, StringsAreAddedInsertedAndDeletedWithTheSystemsAnswers) {
  HWND h = list(0);
  EXPECT_EQ(add(h, "one"), 0);
  EXPECT_EQ(add(h, "two"), 1);
  EXPECT_EQ(SendMessageA(h, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zero")), 0);
  EXPECT_EQ(SendMessageA(h, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("end")), 3);
  EXPECT_EQ(SendMessageA(h, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("far")), LB_ERR);
  EXPECT_EQ(all(h), (std::vector<std::string>{"zero", "one", "two", "end"}));
  EXPECT_EQ(SendMessageA(h, LB_GETTEXTLEN, 1, 0), 3);
  EXPECT_EQ(SendMessageA(h, LB_GETTEXTLEN, 4, 0), LB_ERR);
  char buffer[16];
  EXPECT_EQ(SendMessageA(h, LB_GETTEXT, 7, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
  EXPECT_EQ(SendMessageA(h, LB_DELETESTRING, 1, 0), 3);  // the count left
  EXPECT_EQ(SendMessageA(h, LB_DELETESTRING, 3, 0), LB_ERR);
  EXPECT_EQ(all(h), (std::vector<std::string>{"zero", "two", "end"}));
  // LB_SETITEMDATA returns nonzero on success, and both item-data messages refuse index 5 in a
  // list of three.
  EXPECT_TRUE(SendMessageA(h, LB_SETITEMDATA, 2, 1234));
  EXPECT_EQ(SendMessageA(h, LB_GETITEMDATA, 2, 0), 1234);
  EXPECT_EQ(SendMessageA(h, LB_GETITEMDATA, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(h, LB_SETITEMDATA, 5, 1), LB_ERR);
  // LB_RESETCONTENT also drops the selection, so LB_GETCURSEL answers LB_ERR.
  SendMessageA(h, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(h, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(h, LB_GETCURSEL, 0, 0), LB_ERR);
}

// LBS_SORT compares without case and keeps strings that compare equal in the order they came, so
// "banana", added first, stays before "Banana".
TEST_F(ListBoxTest, SortedListAndSearchesIgnoreCase) {
  HWND h = list(LBS_SORT);
  for (const char* s : {"pear", "Apple", "banana", "apricot", "Banana"}) add(h, s);
  EXPECT_EQ(all(h), (std::vector<std::string>{"Apple", "apricot", "banana", "Banana", "pear"}));
  struct Case {
    UINT message;
    int start;
    const char* text;
    LRESULT want;
  };
  // The start argument is the item after which the search begins, and -1 means from the top. From
  // 1, "ap" is tried on items 2 to 4 and then wraps to item 0, "Apple". LB_FINDSTRINGEXACT needs
  // the whole text, so "ban" matches nothing.
  const Case cases[] = {
      {LB_FINDSTRING, -1, "AP", 0},  // a prefix, from the top
      {LB_FINDSTRING, 0, "ap", 1},   // starts after the given item
      {LB_FINDSTRING, 1, "ap", 0},   // and wraps round
      {LB_FINDSTRING, -1, "kiwi", LB_ERR},  {LB_FINDSTRINGEXACT, -1, "BANANA", 2},
      {LB_FINDSTRINGEXACT, 2, "banana", 3}, {LB_FINDSTRINGEXACT, -1, "ban", LB_ERR},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageA(h, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.want)
        << c.text << " from " << c.start;
  // LB_SELECTSTRING searches by prefix like LB_FINDSTRING, selects the item found and returns its
  // index: 4 for "pear".
  EXPECT_EQ(SendMessageA(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("pe")), 4);
  EXPECT_EQ(SendMessageA(h, LB_GETCURSEL, 0, 0), 4);
  EXPECT_TRUE(commands_from(kId).empty());  // programmatic choices are not announced
}

TEST_F(ListBoxTest, SingleAndMultipleSelectionAnswer) {
  HWND single = list(0);
  for (const char* s : {"a", "b", "c"}) add(single, s);
  EXPECT_EQ(SendMessageA(single, LB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageA(single, LB_GETSEL, 1, 0), 1);
  // An out-of-range LB_SETCURSEL fails and leaves item 1 selected; -1 clears the selection yet
  // still returns LB_ERR.
  EXPECT_EQ(SendMessageA(single, LB_SETCURSEL, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageA(single, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);  // cleared, still LB_ERR
  EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), LB_ERR);
  // LB_GETSELCOUNT and LB_SETSEL belong to multiple-selection lists and answer LB_ERR here.
  EXPECT_EQ(SendMessageA(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(single, LB_SETSEL, TRUE, 0), LB_ERR);
  HWND many = list(LBS_MULTIPLESEL);
  for (const char* s : {"a", "b", "c", "d"}) add(many, s);
  // A multiple-selection list refuses LB_SETCURSEL instead; LB_SETSEL takes the state in wParam
  // and the index in lParam.
  EXPECT_EQ(SendMessageA(many, LB_SETCURSEL, 1, 0), LB_ERR);
  SendMessageA(many, LB_SETSEL, TRUE, 1);
  SendMessageA(many, LB_SETSEL, TRUE, 3);
  EXPECT_EQ(SendMessageA(many, LB_GETSELCOUNT, 0, 0), 2);
  int items[4] = {};
  // LB_GETSELITEMS fills at most wParam indexes, in ascending order, and returns how many it
  // wrote.
  EXPECT_EQ(SendMessageA(many, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 3);
  // Index -1 applies the state to every item.
  SendMessageA(many, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
  EXPECT_EQ(SendMessageA(many, LB_GETSELCOUNT, 0, 0), 0);
  // Deleting the selected item leaves no selection behind; deleting above it moves it.
  SendMessageA(single, LB_SETCURSEL, 2, 0);
  SendMessageA(single, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), 1);
  SendMessageA(single, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, MouseAndKeysSelectAndNotify) {
  HWND h = list(LBS_NOTIFY);
  for (const char* s : {"alpha", "beta", "gamma", "delta", "bravo"}) add(h, s);
  int ih = static_cast<int>(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0));
  // ih + ih / 2 is the middle of item 1. The first click takes the focus and changes the
  // selection, so LBN_SETFOCUS comes before LBN_SELCHANGE.
  click(h, 20, ih + ih / 2);
  EXPECT_EQ(SendMessageA(h, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), h);
  EXPECT_EQ(commands_from(kId), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  clear_notices();
  click(h, 20, ih + ih / 2);  // the same item again, soon: a double click, no change
  EXPECT_EQ(commands_from(kId), (std::vector<int>{LBN_DBLCLK}));
  clear_notices();
  struct Step {
    UINT key;
    LRESULT want;
  };
  // From item 1: Down goes to 2, End to 4, Home to 0, and Up at the top stays at 0. A letter moves
  // to the next item starting with it and wraps, so 'B' goes to "beta" (1), then "bravo" (4), then
  // back to "beta", and 'D' goes to "delta" (3).
  const Step steps[] = {{VK_DOWN, 2}, {VK_END, 4}, {VK_HOME, 0}, {VK_UP, 0}, {'B', 1}, {'B', 4}, {'B', 1}, {'D', 3}};
  int changes = 0;
  for (const Step& st : steps) {
    LRESULT before = SendMessageA(h, LB_GETCURSEL, 0, 0);
    press_key(st.key);
    EXPECT_EQ(SendMessageA(h, LB_GETCURSEL, 0, 0), st.want) << "key " << st.key;
    // Only keys that change the selection send LBN_SELCHANGE, so Up at the top adds nothing to the
    // notices.
    if (before != st.want) ++changes;
  }
  EXPECT_EQ(static_cast<int>(commands_from(kId).size()), changes);
  // Without LBS_NOTIFY only the focus notifications go out.
  HWND quiet = make_control("LISTBOX", "", WS_CHILD | WS_VISIBLE, 200, 10, 100, 100, parent, kId + 1);
  add(quiet, "x");
  clear_notices();
  // y = 3 falls in item 0, which becomes selected without any LBN_SELCHANGE.
  click(quiet, 10, 3);
  EXPECT_EQ(commands_from(kId + 1), (std::vector<int>{LBN_SETFOCUS}));
  EXPECT_EQ(SendMessageA(quiet, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, ExtendedSelectionTakesShiftAndControl) {
  HWND h = list(LBS_EXTENDEDSEL);
  for (int i = 0; i < 6; ++i) add(h, std::to_string(i).c_str());
  int ih = static_cast<int>(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0));
  // The click on item 0 sets the anchor. A Shift click on item 3 selects items 0 to 3, four in
  // all; a Control click on item 5 adds it, for five; a plain click on item 2 leaves it selected
  // alone.
  click(h, 10, ih / 2);
  // The key state stays as set until changed, so each modifier is released right after its click.
  ptest_set_key_state(VK_SHIFT, TRUE, FALSE);
  click(h, 10, 3 * ih + ih / 2);
  ptest_set_key_state(VK_SHIFT, FALSE, FALSE);
  EXPECT_EQ(SendMessageA(h, LB_GETSELCOUNT, 0, 0), 4);
  ptest_set_key_state(VK_CONTROL, TRUE, FALSE);
  click(h, 10, 5 * ih + ih / 2);
  ptest_set_key_state(VK_CONTROL, FALSE, FALSE);
  EXPECT_EQ(SendMessageA(h, LB_GETSELCOUNT, 0, 0), 5);
  click(h, 10, 2 * ih + ih / 2);
  EXPECT_EQ(SendMessageA(h, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(h, LB_GETSEL, 2, 0), 1);
}

TEST_F(ListBoxTest, LongListScrollsWithItsBarAndTopIndex) {
  HWND h = list(WS_VSCROLL | LBS_NOTIFY, 100);
  add(h, "only");
  // While the one item fits, the list removes WS_VSCROLL from its own style; once the items
  // overflow, the style comes back.
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);  // nothing to scroll yet
  for (int i = 1; i < 50; ++i) add(h, ("item " + std::to_string(i)).c_str());
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  int ih = static_cast<int>(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0));
  RECT c;
  GetClientRect(h, &c);
  // visible counts whole rows; the remainder is 0 because the client height is cut to a multiple
  // of the item height.
  int visible = c.bottom / ih;
  EXPECT_EQ(c.bottom % ih, 0);  // integral height
  // The top index is clamped so the last page is full: with 6 visible rows, asking for 45 gives
  // 44. Index 50 is past the last item, 49, and is refused.
  EXPECT_EQ(SendMessageA(h, LB_SETTOPINDEX, 45, 0), 0);
  EXPECT_EQ(SendMessageA(h, LB_GETTOPINDEX, 0, 0), 50 - visible);  // no further than a full last page
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 50 - visible);
  EXPECT_EQ(SendMessageA(h, LB_SETTOPINDEX, 50, 0), LB_ERR);
  SendMessageA(h, LB_SETCURSEL, 0, 0);
  EXPECT_EQ(SendMessageA(h, LB_GETTOPINDEX, 0, 0), 0);  // the selection is brought into view
  SetFocus(h);
  press_key(VK_NEXT);
  // The first Page Down moves the selection to the last fully visible row without scrolling; the
  // second one has to scroll.
  EXPECT_EQ(SendMessageA(h, LB_GETCURSEL, 0, 0), visible - 1);
  press_key(VK_NEXT);
  EXPECT_GT(SendMessageA(h, LB_GETTOPINDEX, 0, 0), 0);
  // The bar's own requests scroll the list.
  SendMessageA(h, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessageA(h, LB_GETTOPINDEX, 0, 0), 0);
  SendMessageA(h, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessageA(h, LB_GETTOPINDEX, 0, 0), 1);
  // Item geometry follows the top index.
  RECT r;
  // Rectangles follow the top index: with item 1 at the top, item 3 starts 2 * ih down.
  EXPECT_EQ(SendMessageA(h, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(r.top, 2 * ih);
  EXPECT_EQ(SendMessageA(h, LB_GETITEMRECT, 99, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  // LB_ITEMFROMPOINT puts the index in the low word and sets the high word to 1 when the point
  // lies outside the client area, here 30 pixels below it.
  EXPECT_EQ(SendMessageA(h, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 2 * ih + 1)), MAKELONG(3, 0));
  EXPECT_EQ(HIWORD(SendMessageA(h, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, c.bottom + 30))), 1);
  // LB_SETITEMHEIGHT refuses what a byte cannot hold.
  EXPECT_EQ(SendMessageA(h, LB_SETITEMHEIGHT, 0, MAKELPARAM(300, 0)), LB_ERR);
  EXPECT_EQ(SendMessageA(h, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0)), 0);
  EXPECT_EQ(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0), 20);
}

// Both lists ask for 103 pixels. The default one is shrunk to a multiple of the item height, while
// LBS_NOINTEGRALHEIGHT keeps the full 103, since neither has a border style to take from it.
TEST_F(ListBoxTest, IntegralHeightOnlyWithoutNoIntegralHeight) {
  HWND fitted = list(0, 103);
  HWND exact = make_control("LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, 200, 10, 100, 103, parent, 9);
  int ih = static_cast<int>(SendMessageA(fitted, LB_GETITEMHEIGHT, 0, 0));
  RECT a, b;
  GetClientRect(fitted, &a);
  GetClientRect(exact, &b);
  EXPECT_EQ(a.bottom % ih, 0);
  EXPECT_EQ(b.bottom, 103);
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreMeasuredAndDrawnWithTheirData) {
  std::vector<DRAWITEMSTRUCT> draws;
  int measured = 0;
  // Installed before the list is made, because the fixed-height WM_MEASUREITEM arrives once,
  // during creation, and its 30 becomes the item height.
  set_handler(parent, [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
    if (msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      EXPECT_EQ(mis->CtlType, static_cast<UINT>(ODT_LISTBOX));
      mis->itemHeight = 30;
      ++measured;
      *result = TRUE;
      return true;
    }
    if (msg == WM_DRAWITEM) {
      draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      *result = TRUE;
      return true;
    }
    return false;
  });
  HWND h = list(LBS_OWNERDRAWFIXED, 150);
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0), 30);
  // Without LBS_HASSTRINGS the LB_ADDSTRING value is stored as item data: WM_DRAWITEM reports it,
  // LB_FINDSTRING compares it exactly, and LB_GETTEXT copies the value and returns its size.
  SendMessageA(h, LB_ADDSTRING, 0, 0x1111);  // without LBS_HASSTRINGS the "string" is the data
  SendMessageA(h, LB_ADDSTRING, 0, 0x2222);
  SendMessageA(h, LB_SETCURSEL, 1, 0);
  draws.clear();
  // The repaint sends one WM_DRAWITEM per item; item 1 lies at 1 * 30 = 30 and carries
  // ODS_SELECTED.
  InvalidateRect(h, nullptr, TRUE);
  ptest_pump_messages();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].itemID, 0u);
  EXPECT_EQ(draws[0].itemData, 0x1111u);
  EXPECT_EQ(draws[1].itemData, 0x2222u);
  EXPECT_TRUE(draws[1].itemState & ODS_SELECTED);
  EXPECT_FALSE(draws[0].itemState & ODS_SELECTED);
  EXPECT_EQ(draws[1].rcItem.top, 30);
  EXPECT_EQ(SendMessageA(h, LB_GETITEMDATA, 1, 0), 0x2222);
  EXPECT_EQ(SendMessageA(h, LB_FINDSTRING, static_cast<WPARAM>(-1), 0x2222), 1);
  ULONG_PTR data = 0;
  EXPECT_EQ(SendMessageA(h, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&data)), static_cast<LRESULT>(sizeof data));
  EXPECT_EQ(data, 0x1111u);
}

TEST_F(ListBoxTest, SelectedItemIsDrawnHighlighted) {
  HWND h = list(0);
  add(h, "first");
  add(h, "second");
  SendMessageA(h, LB_SETCURSEL, 1, 0);
  ptest_pump_messages();
  int ih = static_cast<int>(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0));
  // x = 140 lies near the right edge of the 150-wide list, away from the text, so it samples each
  // row's background: highlight for the selected item, window color for the other.
  EXPECT_EQ(ptest_window_pixel(h, 140, ih + ih / 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(ptest_window_pixel(h, 140, ih / 2), GetSysColor(COLOR_WINDOW));
  RECT first{0, 0, 60, ih};
  // The first row's left 60 columns must hold more than five pixels in the text color, so the
  // string was drawn.
  EXPECT_GT(ptest_count_window_pixels(h, &first, GetSysColor(COLOR_WINDOWTEXT)), 5);
}
