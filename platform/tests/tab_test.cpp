/*
 * Each test makes a visible parent whose handler logs every WM_NOTIFY code together with the tab
 * control's selection at that moment. It answers TCN_SELCHANGING with a value the test can set.
 * make_tabs resets that log for every new control, and three_tabs also clears what was logged
 * while tabs were inserted, so a test sees only the notifications it causes. The tests cover item
 * storage and masks, selection through messages, mouse and keys, layout on each side, painting,
 * and then TrackMouseEvent on a plain parent, whose handler logs WM_MOUSELEAVE instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commctrl.h"
#include "controls_test_support.h"

using namespace controls_test;

namespace {

constexpr int kTabId = 7;

// codes and selection_seen grow together, one entry per notification, so index i of both describes
// the same notification.
struct TabNotices {
  std::vector<UINT> codes;
  LRESULT refuse_changing = 0;      // the parent's answer to TCN_SELCHANGING
  std::vector<int> selection_seen;  // TCM_GETCURSEL at each notification
};

// A function-local static, because the capture-less lambda handler can only reach shared state
// this way.
TabNotices& tab_log() {
  static TabNotices log;
  return log;
}

HWND make_tabs(DWORD style = 0, int cx = 300, int cy = 200) {
  // The parent is a 400x300 window at (100,100). The control goes at (10,10) inside it with id
  // kTabId.
  HWND parent = make_parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
  tab_log() = TabNotices{};
  set_handler(parent, [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
    if (msg != WM_NOTIFY) return false;
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    tab_log().codes.push_back(hdr->code);
    // The handler asks the sender for its selection from inside the notification. This shows
    // whether a notification came before or after the selection changed.
    tab_log().selection_seen.push_back(static_cast<int>(SendMessageA(hdr->hwndFrom, TCM_GETCURSEL, 0, 0)));
    *result = hdr->code == TCN_SELCHANGING ? tab_log().refuse_changing : 0;
    return true;
  });
  return make_control(WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, parent, kTabId);
}

LRESULT send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, m, w, l); }

// Text, image and param are always set. An image of -1 means none. The answer is the new tab's
// index, or -1 when refused.
int insert(HWND tabs, int at, const char* text, int image = -1, LPARAM data = 0) {
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
  item.pszText = const_cast<char*>(text);
  item.iImage = image;
  item.lParam = data;
  return static_cast<int>(send(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item)));
}

// The buffer holds `buffer` characters including the NUL, and c_str() cuts the copy at the first
// NUL. Example: a 255-character buffer gives at most 254 characters. "<refused>" marks a failed
// TCM_GETITEMA.
std::string text_of(HWND tabs, int i, int buffer = 64) {
  std::string s(static_cast<size_t>(buffer), '\0');
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = s.data();
  item.cchTextMax = buffer;
  if (!send(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item))) return "<refused>";
  return s.c_str();
}

// If the message fails, the rectangle stays all zero.
RECT item_rect(HWND tabs, int i) {
  RECT r{};
  send(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
  return r;
}

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The tabs get distinct lParams (3000, 1000, 2000), so a test can tell them apart by their data as
// well as by their text.
HWND three_tabs(DWORD style = 0) {
  HWND tabs = make_tabs(style);
  insert(tabs, 0, "Editor", -1, 3000);
  insert(tabs, 1, "General", -1, 1000);
  insert(tabs, 2, "Files", -1, 2000);
  ptest_pump_messages();
  tab_log().codes.clear();
  tab_log().selection_seen.clear();
  return tabs;
}

TEST(TabControl, InsertPlacesTabsAndTheFirstOneIsSelected) {
  HWND tabs = make_tabs();
  ASSERT_TRUE(tabs);
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), -1);
  struct Case {
    int at;
    const char* text;
    int answer;
  } cases[] = {{0, "b", 0}, {5, "c", 1}, {0, "a", 0}, {-1, "x", -1}};
  for (const Case& c : cases) EXPECT_EQ(insert(tabs, c.at, c.text), c.answer) << c.text;
  EXPECT_EQ(send(tabs, TCM_GETITEMCOUNT), 3);
  EXPECT_EQ(text_of(tabs, 0), "a");
  EXPECT_EQ(text_of(tabs, 1), "b");
  EXPECT_EQ(text_of(tabs, 2), "c");
  // The first tab inserted was selected; inserting before it moved the selection along.
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), 1);
  // Index 3 is past the last tab, so text_of returns its "<refused>" mark.
  EXPECT_EQ(text_of(tabs, 3), "<refused>");
}

TEST(TabControl, ItemFieldsAreReadAndWrittenByMask) {
  HWND tabs = three_tabs();
  TCITEMA item{};
  item.mask = TCIF_IMAGE | TCIF_PARAM | TCIF_STATE;
  // Only the state bits in dwStateMask are read.
  item.dwStateMask = TCIS_BUTTONPRESSED;
  ASSERT_TRUE(send(tabs, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.iImage, -1);
  EXPECT_EQ(item.lParam, 1000);
  EXPECT_EQ(item.dwState, 0u);
  TCITEMA change{};
  change.mask = TCIF_IMAGE | TCIF_STATE;
  change.iImage = 4;
  change.dwState = TCIS_BUTTONPRESSED | TCIS_HIGHLIGHTED;
  // Only the bits in dwStateMask are written, so TCIS_HIGHLIGHTED in dwState is ignored. Reading
  // both bits back then shows only TCIS_BUTTONPRESSED.
  change.dwStateMask = TCIS_BUTTONPRESSED;
  ASSERT_TRUE(send(tabs, TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&change)));
  item.dwStateMask = TCIS_BUTTONPRESSED | TCIS_HIGHLIGHTED;
  ASSERT_TRUE(send(tabs, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.iImage, 4);
  EXPECT_EQ(item.lParam, 1000);  // not in the mask: unchanged
  EXPECT_EQ(item.dwState, static_cast<DWORD>(TCIS_BUTTONPRESSED));
  // With three tabs, index 3 is refused.
  EXPECT_FALSE(send(tabs, TCM_SETITEMA, 3, reinterpret_cast<LPARAM>(&change)));
}

TEST(TabControl, TextIsCutToTheCallersBuffer) {
  HWND tabs = make_tabs();
  std::string longer(300, 'x');
  insert(tabs, 0, longer.c_str());
  // A 300-character label read into a 255-character buffer comes back as 254 characters, and with
  // room to spare it comes back whole.
  EXPECT_EQ(text_of(tabs, 0, 255).size(), 254u);
  EXPECT_EQ(text_of(tabs, 0, 400), longer);
}

TEST(TabControl, DeletingTheSelectedTabLeavesNoneSelected) {
  HWND tabs = three_tabs();
  // Tab 2, "Files", is selected.
  send(tabs, TCM_SETCURSEL, 2);
  EXPECT_TRUE(send(tabs, TCM_DELETEITEM, 0));
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), 1);  // the selection moved down with its tab
  // Deleting the selected tab, now at index 1, leaves no selection (-1).
  EXPECT_TRUE(send(tabs, TCM_DELETEITEM, 1));
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), -1);
  EXPECT_FALSE(send(tabs, TCM_DELETEITEM, 5));
  EXPECT_TRUE(send(tabs, TCM_DELETEALLITEMS));
  EXPECT_EQ(send(tabs, TCM_GETITEMCOUNT), 0);
  // Deleting tabs, including the selected one, sends no notification.
  EXPECT_TRUE(tab_log().codes.empty());
}

TEST(TabControl, SetCurSelAnswersThePreviousSelectionAndNotifiesNothing) {
  HWND tabs = three_tabs();
  // TCM_SETCURSEL answers the previous selection. An index past the end answers -1 and leaves the
  // selection at 2.
  EXPECT_EQ(send(tabs, TCM_SETCURSEL, 2), 0);
  EXPECT_EQ(send(tabs, TCM_SETCURSEL, 7), -1);
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), 2);
  EXPECT_TRUE(tab_log().codes.empty());
}

TEST(TabControl, AClickAsksTheParentThenTellsIt) {
  HWND tabs = three_tabs();
  POINT p = centre(item_rect(tabs, 1));
  // A click on tab 1's centre selects it and takes the focus.
  click(tabs, p.x, p.y);
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), 1);
  // The parent is asked first, then told of the change, and then told of the click.
  std::vector<UINT> expected{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK};
  EXPECT_EQ(tab_log().codes, expected);
  // Asked while the old tab was still selected, told once the new one is.
  EXPECT_EQ(tab_log().selection_seen[0], 0);
  EXPECT_EQ(tab_log().selection_seen[1], 1);
  EXPECT_EQ(GetFocus(), tabs);
}

TEST(TabControl, ARefusedChangeKeepsTheSelection) {
  HWND tabs = three_tabs();
  // Any nonzero answer to TCN_SELCHANGING refuses the change.
  tab_log().refuse_changing = TRUE;
  POINT p = centre(item_rect(tabs, 2));
  click(tabs, p.x, p.y);
  press_key(VK_RIGHT);
  // Neither the click on tab 2 nor the right arrow moved the selection off tab 0.
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), 0);
  for (UINT code : tab_log().codes) EXPECT_NE(code, TCN_SELCHANGE);
}

TEST(TabControl, ARightClickSendsNmRclick) {
  HWND tabs = three_tabs();
  POINT p = screen_point(tabs, centre(item_rect(tabs, 2)).x, centre(item_rect(tabs, 2)).y);
  // The point is converted to screen coordinates because the click is injected as real input.
  ptest_inject_click(PTEST_BUTTON_RIGHT, p.x, p.y);
  ptest_pump_messages();
  std::vector<UINT> expected{NM_RCLICK};
  EXPECT_EQ(tab_log().codes, expected);
  // A right click sends only NM_RCLICK and leaves the selection on tab 0.
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), 0);
}

TEST(TabControl, ArrowsAndCtrlTabMoveTheSelection) {
  HWND tabs = three_tabs();
  SetFocus(tabs);
  struct Case {
    UINT vk;
    bool ctrl, shift;
    int selected;
  } cases[] = {
      {VK_RIGHT, false, false, 1}, {VK_RIGHT, false, false, 2}, {VK_RIGHT, false, false, 2},  // stops at the end
      {VK_LEFT, false, false, 1},  {VK_TAB, true, false, 2},    {VK_TAB, true, false, 0},     // Ctrl+Tab wraps
      {VK_TAB, true, true, 2},     {VK_HOME, false, false, 0},  {VK_END, false, false, 2},
  };
  for (const Case& c : cases) {
    // Modifiers are pressed before the key and released in reverse order after it, so each case
    // starts with no modifier down.
    if (c.ctrl) ptest_inject_key(VK_LCONTROL, TRUE);
    if (c.shift) ptest_inject_key(VK_LSHIFT, TRUE);
    press_key(c.vk);
    if (c.shift) ptest_inject_key(VK_LSHIFT, FALSE);
    if (c.ctrl) ptest_inject_key(VK_LCONTROL, FALSE);
    ptest_pump_messages();
    EXPECT_EQ(send(tabs, TCM_GETCURSEL), c.selected) << c.vk << " ctrl " << c.ctrl << " shift " << c.shift;
  }
  // The first notification, from the first arrow, is TCN_KEYDOWN, sent before any change of
  // selection.
  EXPECT_EQ(tab_log().codes.front(), TCN_KEYDOWN);
}

TEST(TabControl, AdjustRectGivesTheDisplayAreaBelowTheTabsAndBack) {
  HWND tabs = three_tabs();
  RECT window{0, 0, 300, 200};
  RECT display = window;
  // FALSE turns the control's window rectangle into its display area, and TRUE turns a display
  // area back into a window rectangle. The round trip must give the 300x200 rectangle again.
  send(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  RECT tab = item_rect(tabs, 0);
  EXPECT_GT(display.top, tab.bottom);
  EXPECT_GT(display.left, 0);
  EXPECT_LT(display.right, 300);
  EXPECT_LT(display.bottom, 200);
  send(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
  EXPECT_TRUE(EqualRect(&display, &window));
  // A window too small for the frame has an empty area, not a turned-over one.
  RECT tiny{0, 0, 3, 3};
  // 3x3 is smaller than the frame around the display area. The result may be empty but must not
  // have right < left or bottom < top.
  send(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&tiny));
  EXPECT_GE(tiny.right, tiny.left);
  EXPECT_GE(tiny.bottom, tiny.top);
}

TEST(TabControl, MultiLineWrapsIntoRowsWithTheSelectedRowNextToTheBody) {
  // At 160 pixels wide, four labels cannot fit in one row. Inserting at 99 appends each tab.
  HWND tabs = make_tabs(TCS_MULTILINE, 160, 200);
  for (const char* text : {"First page", "Second page", "Third page", "Fourth page"}) insert(tabs, 99, text);
  EXPECT_GT(send(tabs, TCM_GETROWCOUNT), 1);
  RECT first = item_rect(tabs, 0);
  RECT last = item_rect(tabs, 3);
  // Tab 0 is selected because it was inserted first, so its row sits lowest, next to the body.
  EXPECT_GT(first.top, last.top);  // tab 0 is selected: its row stands lowest
  send(tabs, TCM_SETCURSEL, 3);
  // Selecting tab 3 moves its row down next to the body, so tab 0's row now stands above it.
  EXPECT_LT(item_rect(tabs, 0).top, item_rect(tabs, 3).top);
}

TEST(TabControl, EachSideLaysTheTabsAlongItAndTheDisplayAreaBesideThem) {
  struct Case {
    const char* name;
    DWORD style;
    bool along_x;  // the second tab follows the first across (else downwards)
  } cases[] = {{"top", 0, true},
               {"bottom", TCS_BOTTOM, true},
               {"left", TCS_VERTICAL, false},
               {"right", TCS_VERTICAL | TCS_RIGHT, false}};
  for (const Case& c : cases) {
    HWND tabs = make_tabs(c.style);
    insert(tabs, 0, "One");
    insert(tabs, 1, "Two");
    RECT first = item_rect(tabs, 0), second = item_rect(tabs, 1);
    if (c.along_x) {
      EXPECT_GE(second.left, first.right) << c.name;
      EXPECT_EQ(second.top, first.top) << c.name;
    } else {
      EXPECT_GE(second.top, first.bottom) << c.name;
      EXPECT_EQ(second.left, first.left) << c.name;
    }
    RECT display{0, 0, 300, 200};
    send(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    // default covers TCS_VERTICAL | TCS_RIGHT. In the 300x200 control, bottom tabs must start
    // below y=150 and right-side tabs right of x=200.
    switch (c.style) {
      case 0: EXPECT_GT(display.top, first.bottom) << c.name; break;
      case TCS_BOTTOM:
        EXPECT_LT(display.bottom, first.top) << c.name;
        EXPECT_GT(first.top, 150) << c.name;
        break;
      case TCS_VERTICAL: EXPECT_GT(display.left, first.right) << c.name; break;
      default:
        EXPECT_LT(display.right, first.left) << c.name;
        EXPECT_GT(first.left, 200) << c.name;
        break;
    }
    // A click reaches the tab wherever it stands.
    POINT p = centre(second);
    click(tabs, p.x, p.y);
    EXPECT_EQ(send(tabs, TCM_GETCURSEL), 1) << c.name;
    // Hit-testing the first tab's centre must answer index 0, over its label.
    TCHITTESTINFO hit{centre(first), 0};
    EXPECT_EQ(send(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0) << c.name;
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL)) << c.name;
    // Destroying the parent also destroys the tab control, so every case starts from a fresh
    // parent.
    DestroyWindow(GetParent(tabs));
  }
}

TEST(TabControl, ExtendedStyleAnswersThePreviousAndHonoursTheMask) {
  HWND tabs = three_tabs();
  // wParam is the mask of bits to change and lParam their new values. The answer is the previous
  // extended style: 0 at first.
  EXPECT_EQ(send(tabs, TCM_SETEXTENDEDSTYLE, TCS_EX_FLATSEPARATORS, TCS_EX_FLATSEPARATORS), 0);
  // TCS_EX_REGISTERDROP is the only bit in the mask, so TCS_EX_FLATSEPARATORS stays set.
  EXPECT_EQ(send(tabs, TCM_SETEXTENDEDSTYLE, TCS_EX_REGISTERDROP, 0), TCS_EX_FLATSEPARATORS);
  EXPECT_EQ(send(tabs, TCM_GETEXTENDEDSTYLE), TCS_EX_FLATSEPARATORS);
  EXPECT_EQ(send(tabs, TCM_SETEXTENDEDSTYLE, TCS_EX_FLATSEPARATORS, 0), TCS_EX_FLATSEPARATORS);
  EXPECT_EQ(send(tabs, TCM_GETEXTENDEDSTYLE), 0);
}

TEST(TabControl, ImageListIsKeptAndAnsweredBack) {
  HWND tabs = three_tabs();
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  // TCM_SETIMAGELIST answers the previous list, which is none on a new control.
  EXPECT_EQ(send(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)), 0);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(send(tabs, TCM_GETIMAGELIST)), list);
  // The list is taken back from the control before it is destroyed.
  send(tabs, TCM_SETIMAGELIST, 0, 0);
  ImageList_Destroy(list);
}

// ---- Painting ----

COLORREF pixel(HWND h, int x, int y) { return ptest_window_pixel(h, x, y); }

TEST(TabControlPaint, TheSelectedTabStandsHigherAndOpensIntoTheBody) {
  HWND tabs = three_tabs();
  ptest_pump_messages();
  const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  RECT sel = item_rect(tabs, 0), other = item_rect(tabs, 1);
  int mid_sel = (sel.left + sel.right) / 2, mid_other = (other.left + other.right) / 2;
  // The unselected tab's top edge is at its place; the selected one's two pixels higher.
  EXPECT_EQ(pixel(tabs, mid_other, other.top), light);
  EXPECT_EQ(pixel(tabs, mid_other, other.top - 1), face);
  // The selected tab's top edge is two pixels higher than its item rectangle.
  EXPECT_EQ(pixel(tabs, mid_sel, sel.top - 2), light);
  // The body's top edge runs under the unselected tab but not under the selected one.
  RECT display{0, 0, 300, 200};
  send(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  // The body's top edge is taken to be sel.bottom. It is light under an unselected tab but
  // face-coloured under the selected one, so the selected tab opens into the body.
  int body_top = sel.bottom;
  EXPECT_EQ(pixel(tabs, mid_other, body_top), light);
  EXPECT_EQ(pixel(tabs, mid_sel, body_top), face);
  // The right and bottom of the body are dark.
  EXPECT_EQ(pixel(tabs, 299, 100), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(pixel(tabs, 150, 199), GetSysColor(COLOR_3DDKSHADOW));
}

TEST(TabControlPaint, ButtonsShowTheSelectedOneSunk) {
  HWND tabs = three_tabs(TCS_BUTTONS);
  ptest_pump_messages();
  RECT sel = item_rect(tabs, 0), other = item_rect(tabs, 1);
  // A raised button is light inside its top-left, a sunk one dark.
  EXPECT_EQ(pixel(tabs, other.left + 1, other.top + 1), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(pixel(tabs, other.right - 1, other.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
  // The selected button has a shadow-coloured top-left corner.
  EXPECT_EQ(pixel(tabs, sel.left, sel.top), GetSysColor(COLOR_3DSHADOW));
  // Buttons are spaced at least 3 pixels apart.
  EXPECT_GE(other.left, sel.right + 3);
}

TEST(TabControlPaint, HotTrackingColoursTheLabelUntilTheMouseLeaves) {
  HWND tabs = three_tabs(TCS_HOTTRACK);
  ptest_pump_messages();
  const COLORREF hot = GetSysColor(COLOR_HOTLIGHT);
  RECT r = item_rect(tabs, 2);
  // No hot colour while the cursor is away from tab 2.
  EXPECT_EQ(ptest_count_window_pixels(tabs, &r, hot), 0);
  POINT p = screen_point(tabs, centre(r).x, centre(r).y);
  ptest_inject_mouse_move(p.x, p.y);
  ptest_pump_messages();
  EXPECT_GT(ptest_count_window_pixels(tabs, &r, hot), 0);
  // (395,295) in the parent lies outside the tab control, which covers 10..310 by 10..210. Moving
  // there must clear the hot colour.
  POINT away = screen_point(GetParent(tabs), 395, 295);
  ptest_inject_mouse_move(away.x, away.y);
  ptest_pump_messages();
  EXPECT_EQ(ptest_count_window_pixels(tabs, &r, hot), 0);
}

TEST(TabControlPaint, ImagesAreDrawnBesideTheLabel) {
  HWND tabs = make_tabs();
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  HDC screen = GetDC(nullptr);
  HBITMAP image = CreateCompatibleBitmap(screen, 16, 16);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, image);
  RECT all{0, 0, 16, 16};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(memory, &all, red);
  SelectObject(memory, old);
  // The red 16x16 bitmap becomes image 0, the image that tab "Red" uses.
  ImageList_Add(list, image, nullptr);
  send(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
  insert(tabs, 0, "Red", 0);
  insert(tabs, 1, "None");
  ptest_pump_messages();
  RECT with = item_rect(tabs, 0), without = item_rect(tabs, 1);
  // At least 16*16 red pixels means the whole image was drawn in the tab's rectangle. The tab
  // without an image shows none.
  EXPECT_GE(ptest_count_window_pixels(tabs, &with, RGB(255, 0, 0)), 16 * 16);
  EXPECT_EQ(ptest_count_window_pixels(tabs, &without, RGB(255, 0, 0)), 0);
  // The tab control is destroyed before the image list and the GDI objects behind it.
  DestroyWindow(tabs);
  ImageList_Destroy(list);
  DeleteObject(red);
  DeleteDC(memory);
  DeleteObject(image);
  ReleaseDC(nullptr, screen);
}

// ---- TrackMouseEvent ----

struct LeaveLog {
  // Every window that received WM_MOUSELEAVE, in order of arrival.
  std::vector<HWND> left;
};
LeaveLog& leaves() {
  static LeaveLog l;
  return l;
}

HWND leave_recorder(HWND parent, int x) {
  // With SS_NOTIFY the static control is found under the cursor, so moving onto it leaves its
  // parent. At x=250 it covers 250..350 of the parent's client area.
  HWND w = make_control("STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, x, 10, 100, 100, parent, 0);
  return w;
}

TEST(TrackMouseEvent, LeaveComesOnceWhenTheCursorGoesElsewhere) {
  HWND parent = make_parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
  leaves() = LeaveLog{};
  set_handler(parent, [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_MOUSELEAVE) return false;
    leaves().left.push_back(hwnd);
    *result = 0;
    return true;
  });
  HWND other = leave_recorder(parent, 250);
  POINT inside = screen_point(parent, 50, 50);
  ptest_inject_mouse_move(inside.x, inside.y);
  ptest_pump_messages();
  // The cursor is placed inside the parent first, so the request starts with the parent under the
  // cursor.
  TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, parent, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&request));
  TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&query));
  EXPECT_EQ(query.hwndTrack, parent);
  // TME_QUERY fills in the window being tracked and the tracking flags.
  EXPECT_EQ(query.dwFlags, static_cast<DWORD>(TME_LEAVE));
  POINT still = screen_point(parent, 60, 60);
  ptest_inject_mouse_move(still.x, still.y);
  ptest_pump_messages();
  // Moving within the parent sends no leave.
  EXPECT_TRUE(leaves().left.empty());
  POINT child = screen_point(other, 10, 10);
  ptest_inject_mouse_move(child.x, child.y);
  ptest_pump_messages();
  // A second move inside the child must not send another leave for the parent.
  ptest_inject_mouse_move(child.x + 5, child.y + 5);
  ptest_pump_messages();
  ASSERT_EQ(leaves().left.size(), 1u);
  EXPECT_EQ(leaves().left[0], parent);
  query = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&query));
  // After the leave has been sent, the query finds no window tracked, so the request ended with
  // the one message.
  EXPECT_EQ(query.hwndTrack, nullptr);
}

TEST(TrackMouseEvent, CancelEndsTheRequestAndAWindowNotUnderTheCursorHearsAtOnce) {
  HWND parent = make_parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
  leaves() = LeaveLog{};
  set_handler(parent, [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_MOUSELEAVE) leaves().left.push_back(hwnd);
    // Returning false leaves WM_MOUSELEAVE to default handling after it is logged.
    return false;
  });
  HWND other = leave_recorder(parent, 250);
  POINT inside = screen_point(parent, 50, 50);
  ptest_inject_mouse_move(inside.x, inside.y);
  ptest_pump_messages();
  TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, parent, 0};
  ASSERT_TRUE(TrackMouseEvent(&request));
  request.dwFlags = TME_LEAVE | TME_CANCEL;
  // TME_CANCEL together with TME_LEAVE ends the leave request.
  ASSERT_TRUE(TrackMouseEvent(&request));
  POINT child = screen_point(other, 10, 10);
  ptest_inject_mouse_move(child.x, child.y);
  ptest_pump_messages();
  EXPECT_TRUE(leaves().left.empty());
  // The cursor is over the child now: the parent's request is answered at once.
  request.dwFlags = TME_LEAVE;
  ASSERT_TRUE(TrackMouseEvent(&request));
  ptest_pump_messages();
  EXPECT_EQ(leaves().left.size(), 1u);
  // A cbSize one byte short makes TrackMouseEvent fail.
  TRACKMOUSEEVENT bad{sizeof(TRACKMOUSEEVENT) - 1, TME_LEAVE, parent, 0};
  EXPECT_FALSE(TrackMouseEvent(&bad));
}

}  // namespace
