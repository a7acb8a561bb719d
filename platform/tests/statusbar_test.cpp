/*
 * Each test makes a frame whose window procedure forwards WM_SIZE to the status bar, logs the
 * bar's WM_NOTIFY codes (with the part index and point for mouse codes) and logs its WM_DRAWITEM
 * requests, painting owner-drawn parts in the highlight colour. make_bar resets the shared log and
 * then records the bar, so the procedure can tell the bar's messages apart from others. The tests
 * drive the bar with messages and injected input, then check its geometry in the frame's client
 * coordinates, its answers and its pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commctrl.h"
#include "notify_parent.h"
#include "platform/testing.h"
#include "windows.h"

namespace {

// One notification from the bar. item and pt are filled only for the four mouse codes and stay
// zero for all others.
struct Notice {
  UINT code;
  DWORD_PTR item;
  POINT pt;
};

// bar is null until make_bar returns. Until then parent_proc forwards no WM_SIZE and drops every
// notification, since no sender matches.
struct ParentLog {
  std::vector<Notice> notices;
  std::vector<DRAWITEMSTRUCT> draws;
  HWND bar{};
};

// A function-local static, because parent_proc is a plain callback with no context of its own. The
// procedure and the tests share it.
ParentLog& log() {
  static ParentLog l;
  return l;
}

// A frame that forwards WM_SIZE to its status bar, as a program does, and records what the bar
// tells it.
LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      // The bar lays itself out on WM_SIZE, so forwarding the frame's size is what keeps it docked
      // when the frame is resized. The frame returns 0 without calling DefWindowProcA.
      if (log().bar) SendMessageA(log().bar, WM_SIZE, wParam, lParam);
      return 0;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->hwndFrom != log().bar) return 0;
      Notice n{hdr->code, 0, {}};
      // Only the mouse codes carry an NMMOUSE. Other codes are logged with just their code.
      if (hdr->code == NM_CLICK || hdr->code == NM_RCLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RDBLCLK) {
        auto* mouse = reinterpret_cast<NMMOUSE*>(lParam);
        n.item = mouse->dwItemSpec;
        n.pt = mouse->pt;
      }
      log().notices.push_back(n);
      return 0;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (dis->hwndItem == log().bar) log().draws.push_back(*dis);
      // Every owner-draw item is filled with the highlight colour, but only items from the bar are
      // logged. TRUE tells the sender the item was drawn.
      FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
      return TRUE;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND make_frame(int cx = 400, int cy = 300) {
  return testsupport::make_notify_parent("StatusParent", parent_proc, "frame", cx, cy);
}

// The log is reset before creation, and bar is only set afterwards. Anything the bar sends while
// CreateWindowExA runs is therefore ignored. The bar is created at 0x0 and sizes itself, and its
// id 7 is checked later as DRAWITEMSTRUCT::CtlID.
HWND make_bar(HWND parent, DWORD style = 0, const char* text = "") {
  log() = ParentLog{};
  HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(7), nullptr, nullptr);
  log().bar = bar;
  return bar;
}

LRESULT send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, m, w, l); }

RECT rect_in_parent(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  // The screen window rectangle is mapped into the parent's client coordinates, passing the RECT
  // as its two corner POINTs.
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

POINT on_screen(HWND h, int x, int y) {
  POINT p{x, y};
  ClientToScreen(h, &p);
  return p;
}

// The height is taken before the frame grows to 500x350. The bar must then reach the new right and
// bottom edges while keeping that height.
TEST(StatusBar, DocksAtTheParentsBottomAndFollowsItsSize) {
  HWND frame = make_frame();
  HWND bar = make_bar(frame);
  RECT pc;
  GetClientRect(frame, &pc);
  RECT r = rect_in_parent(bar);
  int h = r.bottom - r.top;
  EXPECT_GT(h, 10);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, pc.right);
  EXPECT_EQ(r.bottom, pc.bottom);
  SetWindowPos(frame, nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(frame, &pc);
  r = rect_in_parent(bar);
  EXPECT_EQ(r.right, pc.right);
  EXPECT_EQ(r.bottom, pc.bottom);
  EXPECT_EQ(r.bottom - r.top, h);
}

TEST(StatusBar, DockingStylesChooseTheEdgeOrLeaveItAlone) {
  HWND frame = make_frame();
  RECT pc;
  GetClientRect(frame, &pc);
  // CCS_TOP docks the bar at the top edge instead of the bottom.
  HWND top = make_bar(frame, CCS_TOP);
  EXPECT_EQ(rect_in_parent(top).top, 0);
  EXPECT_EQ(rect_in_parent(top).right, pc.right);
  HWND fixed = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_NORESIZE, 5, 6, 70, 33, frame,
                               nullptr, nullptr, nullptr);
  // With CCS_NORESIZE even an explicit WM_SIZE keeps the bar at the position and size it was
  // created with: (5,6), 70x33.
  send(fixed, WM_SIZE, 0, 0);
  RECT r = rect_in_parent(fixed);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.right - r.left, 70);
  EXPECT_EQ(r.bottom - r.top, 33);
}

TEST(StatusBar, HeightFollowsTheFontAndTheMinimumHeight) {
  HWND frame = make_frame();
  HWND bar = make_bar(frame);
  int h = rect_in_parent(bar).bottom - rect_in_parent(bar).top;
  HFONT big = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  send(bar, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  EXPECT_EQ(send(bar, WM_GETFONT), reinterpret_cast<LRESULT>(big));
  // A WM_SIZE is sent after each change so the bar recomputes its height.
  send(bar, WM_SIZE, 0, 0);
  int taller = rect_in_parent(bar).bottom - rect_in_parent(bar).top;
  EXPECT_GT(taller, h + 10);
  send(bar, SB_SETMINHEIGHT, 80);
  send(bar, WM_SIZE, 0, 0);
  // SB_GETBORDERS fills the horizontal border, the vertical border and the gap between parts, in
  // that order. Starting from -1 shows each slot was written.
  int borders[3] = {-1, -1, -1};
  ASSERT_TRUE(send(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
  EXPECT_EQ(borders[0], 0);
  EXPECT_EQ(borders[1], 2);
  EXPECT_EQ(borders[2], 2);
  // With a minimum height of 80 and a vertical border of 2, the bar is 80 + 2*2 = 84 pixels high.
  EXPECT_EQ(rect_in_parent(bar).bottom - rect_in_parent(bar).top, 80 + 2 * borders[1]);
  DestroyWindow(frame);
  DeleteObject(big);
}

TEST(StatusBar, PartsKeepTheirRightEdgesAndReportTheirRectangles) {
  HWND frame = make_frame();
  HWND bar = make_bar(frame);
  RECT c;
  GetClientRect(bar, &c);
  EXPECT_EQ(send(bar, SB_GETPARTS, 0, 0), 1);  // one part to the end at first
  // Each entry is a part's right edge. The final -1 runs the last part to the bar's right end.
  int edges[] = {100, 250, -1};
  EXPECT_TRUE(send(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
  int got[4] = {0, 0, 0, 0};
  EXPECT_EQ(send(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(got)), 3);
  EXPECT_EQ(got[0], 100);
  EXPECT_EQ(got[1], 250);
  EXPECT_EQ(got[2], -1);
  // Only three edges are written, so the fourth slot keeps its 0.
  EXPECT_EQ(got[3], 0);
  struct Case {
    int part;
    RECT want;
  } cases[] = {{0, {0, 2, 100, c.bottom}}, {1, {102, 2, 250, c.bottom}}, {2, {252, 2, c.right, c.bottom}}};
  for (const Case& k : cases) {
    RECT r{};
    ASSERT_TRUE(send(bar, SB_GETRECT, static_cast<WPARAM>(k.part), reinterpret_cast<LPARAM>(&r))) << k.part;
    EXPECT_TRUE(EqualRect(&r, &k.want)) << k.part << ": " << r.left << "," << r.top << "," << r.right << ","
                                        << r.bottom;
  }
  RECT r;
  // Part 3 does not exist, and SB_SETPARTS refuses 0 parts and 257 parts.
  EXPECT_FALSE(send(bar, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&r)));
  EXPECT_FALSE(send(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(edges)));
  EXPECT_FALSE(send(bar, SB_SETPARTS, 257, reinterpret_cast<LPARAM>(edges)));
  // Fewer parts drop the texts of the ones that go.
  send(bar, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("gone"));
  EXPECT_TRUE(send(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
  EXPECT_FALSE(send(bar, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("x")));
  EXPECT_EQ(send(bar, SB_GETTEXTLENGTHA, 2), 0);
}

TEST(StatusBar, TextsComeBackWithTheirLengthAndType) {
  HWND frame = make_frame();
  HWND bar = make_bar(frame, 0, "first");
  int edges[] = {100, -1};
  send(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  char buffer[64] = {};
  // The answer packs the text length in the low word and the drawing type in the high word:
  // "first" gives MAKELONG(5, 0).
  EXPECT_EQ(send(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(buffer)), MAKELONG(5, 0));
  EXPECT_STREQ(buffer, "first");
  struct Case {
    UINT type;
    const char* text;
  } cases[] = {{0, "plain"}, {SBT_POPOUT, "raised"}, {SBT_NOBORDERS, ""}, {SBT_RTLREADING, "r\tc\tl"}};
  for (const Case& k : cases) {
    ASSERT_TRUE(send(bar, SB_SETTEXTA, 1 | k.type, reinterpret_cast<LPARAM>(k.text)));
    // For example, "raised" with SBT_POPOUT is expected as MAKELONG(6, SBT_POPOUT), from both
    // SB_GETTEXTLENGTHA and SB_GETTEXTA.
    LRESULT want = MAKELONG(strlen(k.text), k.type);
    EXPECT_EQ(send(bar, SB_GETTEXTLENGTHA, 1), want) << k.text;
    EXPECT_EQ(send(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(buffer)), want) << k.text;
    EXPECT_STREQ(buffer, k.text);
  }
  // An owner-drawn part answers with the value it was given.
  EXPECT_TRUE(send(bar, SB_SETTEXTA, 1 | SBT_OWNERDRAW, 0x12345));
  EXPECT_EQ(send(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(buffer)), 0x12345);
  // With two parts, index 5 is refused.
  EXPECT_FALSE(send(bar, SB_SETTEXTA, 5, reinterpret_cast<LPARAM>("no such part")));
  // WM_SETTEXT and WM_GETTEXT reach the first part.
  SetWindowTextA(bar, "again");
  EXPECT_EQ(send(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(buffer)), MAKELONG(5, 0));
  EXPECT_STREQ(buffer, "again");
  EXPECT_EQ(GetWindowTextLengthA(bar), 5);
}

TEST(StatusBar, SimpleModeShowsPart255AcrossTheBar) {
  HWND frame = make_frame();
  HWND bar = make_bar(frame);
  int edges[] = {50, 120, -1};
  send(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  EXPECT_FALSE(send(bar, SB_ISSIMPLE));
  // Text for SB_SIMPLEID is set while the bar still shows its parts. It becomes visible after the
  // switch.
  send(bar, SB_SETTEXTA, SB_SIMPLEID | SBT_NOBORDERS, reinterpret_cast<LPARAM>("simple"));
  send(bar, SB_SIMPLE, TRUE);
  EXPECT_TRUE(send(bar, SB_ISSIMPLE));
  // Switching into simple mode sends exactly one notification, SBN_SIMPLEMODECHANGE.
  ASSERT_EQ(log().notices.size(), 1u);
  EXPECT_EQ(log().notices[0].code, SBN_SIMPLEMODECHANGE);
  RECT c, r;
  GetClientRect(bar, &c);
  // In simple mode only part 0 has a rectangle, and it spans the whole client width. Part 1 is
  // refused.
  ASSERT_TRUE(send(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, c.right);
  EXPECT_FALSE(send(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&r)));
  char buffer[32];
  EXPECT_EQ(send(bar, SB_GETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(buffer)), MAKELONG(6, SBT_NOBORDERS));
  // The parts come back as they were.
  send(bar, SB_SIMPLE, FALSE);
  EXPECT_EQ(send(bar, SB_GETPARTS, 0, 0), 3);
  EXPECT_TRUE(send(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&r)));
  // Part 1 starts at 50 + 2 = 52 again, so leaving simple mode restores the parts as they were
  // set.
  EXPECT_EQ(r.left, 52);
}

TEST(StatusBar, OwnerDrawnPartIsDrawnByTheParentWithItsData) {
  HWND frame = make_frame();
  HWND bar = make_bar(frame);
  int edges[] = {100, 200, -1};
  send(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  send(bar, SB_SETTEXTA, 1 | SBT_OWNERDRAW, 0xBEEF);
  // The part is drawn while messages are pumped. That is when the frame receives exactly one
  // WM_DRAWITEM.
  ptest_pump_messages();
  ASSERT_EQ(log().draws.size(), 1u);
  const DRAWITEMSTRUCT& d = log().draws[0];
  EXPECT_EQ(d.hwndItem, bar);
  EXPECT_EQ(d.CtlID, 7u);
  EXPECT_EQ(d.itemID, 1u);
  // itemData carries the lParam given to SB_SETTEXTA, and itemID carries the part index.
  EXPECT_EQ(d.itemData, 0xBEEFu);
  EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  RECT part;
  send(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
  // The parent draws inside the part's sunken border.
  EXPECT_EQ(d.rcItem.left, part.left + 1);
  EXPECT_EQ(d.rcItem.top, part.top + 1);
  EXPECT_EQ(d.rcItem.right, part.right - 1);
  EXPECT_EQ(d.rcItem.bottom, part.bottom - 1);
  // x=150 lies inside part 1 (100..200), which parent_proc filled with the highlight colour. x=50
  // lies in part 0, which is drawn by the bar.
  int mid = (part.top + part.bottom) / 2;
  EXPECT_EQ(ptest_window_pixel(bar, 150, mid), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(ptest_window_pixel(bar, 50, mid), GetSysColor(COLOR_HIGHLIGHT));
}

TEST(StatusBar, PartsDrawBordersTextAndBackground) {
  HWND frame = make_frame();
  HWND bar = make_bar(frame);
  // The parts span 0..120, 122..240 and 242 to the right end. The pixels checked below lie at
  // x=60, 180 and 300, one in each part.
  int edges[] = {120, 240, -1};
  send(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  send(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Ready"));
  send(bar, SB_SETTEXTA, 1 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(""));
  send(bar, SB_SETTEXTA, 2 | SBT_POPOUT, reinterpret_cast<LPARAM>(""));
  send(bar, SB_SETBKCOLOR, 0, RGB(0, 128, 0));
  ptest_pump_messages();
  RECT c;
  GetClientRect(bar, &c);
  RECT p0, p2;
  send(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&p0));
  send(bar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&p2));
  // Row 0 lies inside the 2-pixel vertical border above the parts, so it shows the bar's green
  // background.
  EXPECT_EQ(ptest_window_pixel(bar, 60, 0), RGB(0, 128, 0));                    // the ground above the parts
  EXPECT_EQ(ptest_window_pixel(bar, 60, p0.top), GetSysColor(COLOR_3DSHADOW));  // sunken: dark on top
  EXPECT_EQ(ptest_window_pixel(bar, 60, p0.bottom - 1), GetSysColor(COLOR_3DHIGHLIGHT));
  EXPECT_EQ(ptest_window_pixel(bar, 180, p0.top), RGB(0, 128, 0));                  // no border at all
  EXPECT_EQ(ptest_window_pixel(bar, 300, p2.top), GetSysColor(COLOR_3DHIGHLIGHT));  // raised: light on top
  RECT text{p0.left + 1, p0.top + 1, p0.right - 1, p0.bottom - 1};
  // The text is looked for inside the part's one-pixel border, using the same inset as an
  // owner-drawn rectangle.
  EXPECT_GT(ptest_count_window_pixels(bar, &text, GetSysColor(COLOR_BTNTEXT)), 10);
  RECT empty{p2.left + 2, p2.top + 2, p2.right - 30, p2.bottom - 2};
  EXPECT_EQ(ptest_count_window_pixels(bar, &empty, GetSysColor(COLOR_BTNTEXT)), 0);
  // SB_SETBKCOLOR answers the previous colour. CLR_DEFAULT puts the system colour back.
  EXPECT_EQ(static_cast<COLORREF>(send(bar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(CLR_DEFAULT))), RGB(0, 128, 0));
}

TEST(StatusBar, TabsAlignTheTextLeftCentreAndRight) {
  HWND frame = make_frame();
  HWND bar = make_bar(frame);
  RECT c;
  GetClientRect(bar, &c);
  auto dark_in = [&](int left, int right) {
    // Rows 2 to c.bottom-1 leave out the bar's top border and bottom row, so only text pixels
    // inside the single part are counted.
    RECT r{left, 2, right, c.bottom - 1};
    return ptest_count_window_pixels(bar, &r, GetSysColor(COLOR_BTNTEXT));
  };
  int w = c.right;
  // Text after two tabs is right-aligned, so only the right third of the bar holds dark pixels.
  send(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("\t\tWWW"));
  ptest_pump_messages();
  EXPECT_EQ(dark_in(0, w / 3), 0);
  EXPECT_GT(dark_in(2 * w / 3, w), 10);
  // Text after one tab is centred, so only the middle third holds dark pixels.
  send(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("\tWWW"));
  ptest_pump_messages();
  EXPECT_EQ(dark_in(0, w / 3), 0);
  EXPECT_GT(dark_in(w / 3, 2 * w / 3), 10);
  EXPECT_EQ(dark_in(2 * w / 3, w), 0);
  // With SBT_NOTABPARSING the tab is not treated as an alignment mark, so the text starts at the
  // left.
  send(bar, SB_SETTEXTA, SBT_NOTABPARSING, reinterpret_cast<LPARAM>("WWW\tWWW"));
  ptest_pump_messages();
  EXPECT_GT(dark_in(0, w / 3), 10);
}

TEST(StatusBar, ClicksNotifyTheParentWithThePart) {
  HWND frame = make_frame();
  HWND bar = make_bar(frame);
  int edges[] = {100, 200, -1};
  send(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  ptest_pump_messages();
  // Notices from setup are dropped, so the table below lists only the injected clicks.
  log().notices.clear();
  // The parts span 0..100, 102..200 and 202 to the end, so x=20, 150 and 300 land in parts 0, 1
  // and 2.
  POINT in1 = on_screen(bar, 150, 8), in2 = on_screen(bar, 300, 8), in0 = on_screen(bar, 20, 8);
  ptest_inject_click(PTEST_BUTTON_LEFT, in1.x, in1.y);
  ptest_pump_messages();
  ptest_inject_click(PTEST_BUTTON_RIGHT, in2.x, in2.y);
  ptest_pump_messages();
  ptest_inject_click(PTEST_BUTTON_LEFT, in0.x, in0.y);
  // Two clicks with no pump between them make a double click. The table expects each one as a
  // click, then a double click, then a click, all on the same part.
  ptest_inject_click(PTEST_BUTTON_LEFT, in0.x, in0.y);
  ptest_pump_messages();
  ptest_inject_click(PTEST_BUTTON_RIGHT, in1.x, in1.y);
  ptest_inject_click(PTEST_BUTTON_RIGHT, in1.x, in1.y);
  ptest_pump_messages();
  struct Want {
    UINT code;
    DWORD_PTR item;
  } want[] = {{NM_CLICK, 1}, {NM_RCLICK, 2}, {NM_CLICK, 0},   {NM_DBLCLK, 0},
              {NM_CLICK, 0}, {NM_RCLICK, 1}, {NM_RDBLCLK, 1}, {NM_RCLICK, 1}};
  ASSERT_EQ(log().notices.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(log().notices[i].code, want[i].code) << i;
    EXPECT_EQ(log().notices[i].item, want[i].item) << i;
  }
  // The point in the notification is in the bar's client coordinates: the (150, 8) where the first
  // click landed.
  EXPECT_EQ(log().notices[0].pt.x, 150);
  EXPECT_EQ(log().notices[0].pt.y, 8);
}

TEST(StatusBar, SizeGripHitTestsAsTheCornerAndResizesTheFrame) {
  HWND frame = make_frame(400, 300);
  HWND bar = make_bar(frame, SBARS_SIZEGRIP);
  ptest_pump_messages();
  RECT c;
  GetClientRect(bar, &c);
  POINT corner = on_screen(bar, c.right - 3, c.bottom - 3);
  // WM_NCHITTEST takes screen coordinates, hence on_screen. A point 3 pixels inside the bar's
  // bottom-right corner must answer HTBOTTOMRIGHT, while the middle of the bar answers HTCLIENT.
  EXPECT_EQ(send(bar, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMRIGHT);
  POINT middle = on_screen(bar, c.right / 2, c.bottom / 2);
  EXPECT_EQ(send(bar, WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)), HTCLIENT);
  // The grip is drawn in the corner.
  RECT grip{c.right - GetSystemMetrics(SM_CXVSCROLL), c.bottom - GetSystemMetrics(SM_CXVSCROLL), c.right, c.bottom};
  EXPECT_GT(ptest_count_window_pixels(bar, &grip, GetSysColor(COLOR_3DSHADOW)), 5);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, corner.x, corner.y);
  ptest_pump_messages();
  ptest_inject_mouse_move(corner.x + 40, corner.y + 25);
  ptest_pump_messages();
  // Dragging the grip by (40, 25) must grow the 400x300 frame to 440x325. Mouse capture must be
  // released when the button comes up.
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, corner.x + 40, corner.y + 25);
  ptest_pump_messages();
  RECT fr;
  GetWindowRect(frame, &fr);
  EXPECT_EQ(fr.right - fr.left, 440);
  EXPECT_EQ(fr.bottom - fr.top, 325);
  EXPECT_EQ(GetCapture(), nullptr);
  // The bar followed to the new bottom edge.
  RECT pc;
  GetClientRect(frame, &pc);
  EXPECT_EQ(rect_in_parent(bar).bottom, pc.bottom);
  EXPECT_EQ(rect_in_parent(bar).right, pc.right);
  // A maximised frame has no grip.
  ShowWindow(frame, SW_MAXIMIZE);
  GetClientRect(bar, &c);
  corner = on_screen(bar, c.right - 3, c.bottom - 3);
  // With the frame maximised the same corner answers HTCLIENT, so the grip no longer resizes.
  EXPECT_EQ(send(bar, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTCLIENT);
}

TEST(StatusBar, IconsAndTipTextsArePerPart) {
  HWND frame = make_frame();
  HWND bar = make_bar(frame, SBARS_TOOLTIPS);
  int edges[] = {40, -1};
  send(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  EXPECT_TRUE(send(bar, SB_SETICON, 0, reinterpret_cast<LPARAM>(icon)));
  EXPECT_EQ(send(bar, SB_GETICON, 0), reinterpret_cast<LRESULT>(icon));
  EXPECT_EQ(send(bar, SB_GETICON, 1), 0);
  // With two parts, index 4 is refused.
  EXPECT_FALSE(send(bar, SB_SETICON, 4, reinterpret_cast<LPARAM>(icon)));
  send(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("a text far too long for forty pixels"));
  send(bar, SB_SETTIPTEXTA, 0, reinterpret_cast<LPARAM>("the whole text"));
  char tip[8] = {};
  // The high word of wParam is the buffer size. 8 characters hold 7 letters and the terminating
  // NUL.
  send(bar, SB_GETTIPTEXTA, MAKEWPARAM(0, sizeof tip), reinterpret_cast<LPARAM>(tip));
  EXPECT_STREQ(tip, "the who");  // cut to the buffer
  // Resting on the part that does not fit shows the tip; leaving it hides it.
  ptest_pump_messages();
  POINT over = on_screen(bar, 20, 8);
  ptest_inject_mouse_move(over.x, over.y);
  ptest_pump_messages();
  // The tip does not appear as soon as the mouse rests on part 0. It appears only after the clock
  // is advanced 600 ticks.
  EXPECT_EQ(FindWindowA("msctls_statusbar32_tip", nullptr), nullptr);
  ptest_advance_clock(600);
  ptest_pump_messages();
  HWND popup = FindWindowA("msctls_statusbar32_tip", nullptr);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(IsWindowVisible(popup));
  char shown[32];
  GetWindowTextA(popup, shown, sizeof shown);
  EXPECT_STREQ(shown, "the whole text");
  EXPECT_EQ(GetActiveWindow(), frame);  // the tip takes no activation
  // Moving over the frame's client area, off the bar, and advancing 200 ticks must remove the tip
  // window.
  POINT away = on_screen(frame, 150, 40);
  ptest_inject_mouse_move(away.x, away.y);
  ptest_advance_clock(200);
  ptest_pump_messages();
  EXPECT_EQ(FindWindowA("msctls_statusbar32_tip", nullptr), nullptr);
}

TEST(StatusBar, CreateStatusWindowShowsItsTextDocked) {
  HWND frame = make_frame();
  // CreateStatusWindowA uses its last argument as the control id and its text as part 0's text,
  // and docks the bar like CreateWindowExA does.
  HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "hello", frame, 42);
  ASSERT_TRUE(bar);
  EXPECT_EQ(GetWindowLongPtrA(bar, GWLP_ID), 42);
  char buffer[16];
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(buffer)), MAKELONG(5, 0));
  EXPECT_STREQ(buffer, "hello");
  RECT pc;
  GetClientRect(frame, &pc);
  EXPECT_EQ(rect_in_parent(bar).bottom, pc.bottom);
}

}  // namespace
