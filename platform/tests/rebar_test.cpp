/*
 * Tests the rebar control: how bands are laid out in rows, the notifications sent to the parent,
 * the band-info records, chevrons, gripper drags, minimising and maximising, vertical and
 * self-sizing bars, and the version reported by the common controls library. The parent's window
 * procedure logs every `WM_NOTIFY` into one static `ParentLog`, which `make_frame` resets for each
 * test. Two fields of that log shape the parent's replies: the answer to RBN_BEGINDRAG and a
 * rectangle that rewrites RBN_CHILDSIZE. Each test builds a frame, a rebar and bands whose
 * children are statics, then checks band rectangles, messages or injected mouse input against the
 * log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commctrl.h"
#include "notify_parent.h"
#include "platform/testing.h"
#include "shlwapi.h"
#include "windows.h"

namespace {

// One notification heard by the parent; `band` and `id` stay 0 for codes that carry no band.
struct Heard {
  UINT code;
  UINT band = 0;
  UINT id = 0;
};

// State shared by the window procedure and the tests. A nonzero `begin_drag_answer` is returned
// for RBN_BEGINDRAG, which the refused-drag test shows cancels the drag.
struct ParentLog {
  std::vector<Heard> heard;
  LRESULT begin_drag_answer = 0;
  RECT child_override{};  // when not empty: the rectangle RBN_CHILDSIZE answers
};

// One process-wide log, so only `make_frame` clearing it keeps one test's notifications out of the
// next.
ParentLog& log() {
  static ParentLog l;
  return l;
}

// Returns the logged notifications with one code, in the order they arrived.
std::vector<Heard> heard(UINT code) {
  std::vector<Heard> out;
  for (const Heard& h : log().heard)
    if (h.code == code) out.push_back(h);
  return out;
}

// Logs every `WM_NOTIFY`, whatever its code. Codes that carry a band get `uBand` and `wID` read
// from the matching record; all replies are 0 except the configured RBN_BEGINDRAG answer.
LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    Heard h{hdr->code};
    LRESULT answer = 0;
    switch (hdr->code) {
      case RBN_BEGINDRAG:
      case RBN_ENDDRAG:
      case RBN_DELETINGBAND:
      case RBN_DELETEDBAND: {
        auto* nm = reinterpret_cast<NMREBAR*>(lParam);
        h.band = nm->uBand;
        h.id = nm->wID;
        if (hdr->code == RBN_BEGINDRAG) answer = log().begin_drag_answer;
        break;
      }
      case RBN_CHILDSIZE: {
        auto* nm = reinterpret_cast<NMREBARCHILDSIZE*>(lParam);
        h.band = nm->uBand;
        h.id = nm->wID;
        // The zeroed default rectangle is empty, so RBN_CHILDSIZE keeps the rebar's own rectangle
        // until a test sets an override.
        if (!IsRectEmpty(&log().child_override)) nm->rcChild = log().child_override;
        break;
      }
      case RBN_CHEVRONPUSHED: {
        auto* nm = reinterpret_cast<NMREBARCHEVRON*>(lParam);
        h.band = nm->uBand;
        h.id = nm->wID;
        break;
      }
    }
    log().heard.push_back(h);
    return answer;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The log is cleared before the frame is created, so notifications sent during setup are still
// recorded.
HWND make_frame() {
  log() = ParentLog{};
  return testsupport::make_notify_parent("RebarParent", parent_proc, "frame", 500, 300);
}

// With CCS_NORESIZE the rebar keeps the size it was created with (400 x 100 by default); the last
// layout test shows how it sizes itself without it.
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NODIVIDER | RBS_BANDBORDERS;

HWND make_rebar(HWND parent, DWORD style = kStyle, int cx = 400, int cy = 100) {
  return CreateWindowExA(0, REBARCLASSNAMEA, "", style, 0, 0, cx, cy, parent, nullptr, nullptr, nullptr);
}

HWND make_child(HWND parent, int cx, int cy) {
  return CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, cx, cy, parent, nullptr, nullptr, nullptr);
}

LRESULT send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, m, w, l); }

struct BandSpec {
  UINT style = 0;
  UINT min_cx = 50, min_cy = 20;
  UINT cx = 0;
  UINT id = 0;
  UINT ideal = 0;
};

// The child is made at its minimum size and the band is appended with index -1. The callers pass
// `BandSpec` fields in the order style, min_cx, min_cy, cx, id and ideal.
HWND add_band(HWND rebar, HWND frame, BandSpec spec) {
  HWND child = make_child(frame, static_cast<int>(spec.min_cx), static_cast<int>(spec.min_cy));
  REBARBANDINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE;
  info.fStyle = spec.style;
  info.hwndChild = child;
  info.cxMinChild = spec.min_cx;
  info.cyMinChild = spec.min_cy;
  info.cx = spec.cx;
  info.wID = spec.id;
  info.cxIdeal = spec.ideal;
  EXPECT_TRUE(send(rebar, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&info)));
  return child;
}

// Reads band `index`'s rectangle in rebar client coordinates and records a failure if the call is
// refused.
RECT band_rect(HWND rebar, int index) {
  RECT r{};
  EXPECT_TRUE(send(rebar, RB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
  return r;
}

// Maps the child's screen rectangle into its parent's client coordinates, which after insertion is
// the rebar's.
RECT child_rect(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(Rebar, BandsShareTheirRowAndBreaksStartNewRows) {
  // Lengths: each band at least its header and its child's minimum; the last of a row takes
  // the rest. Two bands show grippers (2 + 7 = 9 pixels of header), fixed-size bands none.
  struct Case {
    const char* name;
    std::vector<BandSpec> bands;
    std::vector<RECT> rects;
    int bar_height;
    int rows;
  };
  // Example, "one row": band 1 asks for 100 and covers 0..100, and band 2 starts 2 pixels later at
  // 102 and takes the rest up to 400. In the last case band 2 needs 9 + 200 = 209, so it starts at
  // 400 - 209 = 191 and band 1 ends at 189. A break starts the next row 2 pixels below a row whose
  // height follows its tallest child: 30 + 2 + 30 = 62.
  std::vector<Case> cases = {
      {"one row", {{0, 50, 20, 100, 1}, {0, 50, 20, 0, 2}}, {{0, 0, 100, 20}, {102, 0, 400, 20}}, 20, 1},
      {"a break", {{0, 50, 20, 100, 1}, {RBBS_BREAK, 50, 30, 0, 2}}, {{0, 0, 400, 30}, {0, 32, 400, 62}}, 62, 2},
      {"fixed size, no grippers",
       {{RBBS_FIXEDSIZE, 80, 20, 0, 1}, {RBBS_FIXEDSIZE | RBBS_BREAK, 60, 20, 0, 2}},
       {{0, 0, 400, 20}, {0, 22, 400, 42}},
       42,
       2},
      {"too short a row shrinks the last bands to their minimum",
       {{0, 50, 20, 300, 1}, {0, 200, 20, 300, 2}},
       {{0, 0, 189, 20}, {191, 0, 400, 20}},
       20,
       1},
  };
  // Each case uses a fresh frame and rebar, and the frame is destroyed at the end of the case.
  for (const Case& c : cases) {
    HWND frame = make_frame();
    HWND rebar = make_rebar(frame);
    for (const BandSpec& b : c.bands) add_band(rebar, frame, b);
    for (size_t i = 0; i < c.rects.size(); ++i) {
      RECT r = band_rect(rebar, static_cast<int>(i));
      EXPECT_EQ(r.left, c.rects[i].left) << c.name << " band " << i;
      EXPECT_EQ(r.top, c.rects[i].top) << c.name << " band " << i;
      EXPECT_EQ(r.right, c.rects[i].right) << c.name << " band " << i;
      EXPECT_EQ(r.bottom, c.rects[i].bottom) << c.name << " band " << i;
    }
    EXPECT_EQ(send(rebar, RB_GETBARHEIGHT), c.bar_height) << c.name;
    EXPECT_EQ(send(rebar, RB_GETROWCOUNT), c.rows) << c.name;
    DestroyWindow(frame);
  }
}

TEST(Rebar, ChildrenMoveIntoTheirBandsAfterTheParentHadItsSay) {
  HWND frame = make_frame();
  HWND rebar = make_rebar(frame);
  HWND a = add_band(rebar, frame, {0, 50, 20, 100, 7});
  EXPECT_EQ(GetParent(a), rebar);
  RECT r = child_rect(a);
  EXPECT_EQ(r.left, 2);  // after the band's margin; a single band shows no gripper
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom - r.top, 20);
  auto sizes = heard(RBN_CHILDSIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().id, 7u);
  // The parent may move the child elsewhere inside the band.
  log().child_override = RECT{30, 2, 80, 18};
  // Sending `WM_SIZE` makes the rebar lay out again, and this time RBN_CHILDSIZE returns the
  // override rectangle.
  send(rebar, WM_SIZE, 0, MAKELPARAM(400, 100));
  r = child_rect(a);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right, 80);
  EXPECT_EQ(r.top, 2);
}

// RBN_HEIGHTCHANGE comes only when the bar's height changes. The first band adds one, a second
// band in the same row adds none, and the break band's new row adds one. Deleting that band adds a
// third.
TEST(Rebar, HeightChangesAreToldAndDeletedBandsAnnounceThemselves) {
  HWND frame = make_frame();
  HWND rebar = make_rebar(frame);
  add_band(rebar, frame, {0, 50, 20, 0, 1});
  EXPECT_EQ(heard(RBN_HEIGHTCHANGE).size(), 1u);
  add_band(rebar, frame, {0, 50, 20, 0, 2});  // same row, same thickness
  EXPECT_EQ(heard(RBN_HEIGHTCHANGE).size(), 1u);
  HWND third = add_band(rebar, frame, {RBBS_BREAK, 50, 24, 0, 3});
  EXPECT_EQ(heard(RBN_HEIGHTCHANGE).size(), 2u);
  EXPECT_EQ(send(rebar, RB_IDTOINDEX, 3), 2);
  EXPECT_TRUE(send(rebar, RB_DELETEBAND, 2));
  ASSERT_EQ(heard(RBN_DELETINGBAND).size(), 1u);
  ASSERT_EQ(heard(RBN_DELETEDBAND).size(), 1u);
  // The deleting notice names the band by its id (3), and the deleted notice names it by its
  // former index (2).
  EXPECT_EQ(heard(RBN_DELETINGBAND)[0].id, 3u);
  EXPECT_EQ(heard(RBN_DELETEDBAND)[0].band, 2u);
  EXPECT_EQ(heard(RBN_HEIGHTCHANGE).size(), 3u);
  EXPECT_TRUE(IsWindow(third));  // the child is the caller's to keep or destroy
  EXPECT_EQ(send(rebar, RB_IDTOINDEX, 3), -1);
  EXPECT_FALSE(send(rebar, RB_DELETEBAND, 5));
}

// A hidden band hides its child, takes up no room and reports RBBS_HIDDEN. After RB_MOVEBAND the
// ids swap indexes.
TEST(Rebar, HiddenAndMovedBandsKeepTheRestInPlace) {
  HWND frame = make_frame();
  HWND rebar = make_rebar(frame);
  HWND a = add_band(rebar, frame, {0, 50, 20, 100, 1});
  add_band(rebar, frame, {0, 50, 20, 0, 2});
  EXPECT_TRUE(send(rebar, RB_SHOWBAND, 0, FALSE));
  EXPECT_FALSE(IsWindowVisible(a));
  EXPECT_EQ(band_rect(rebar, 1).left, 0);
  REBARBANDINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = RBBIM_STYLE;
  send(rebar, RB_GETBANDINFOA, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(info.fStyle & RBBS_HIDDEN);
  send(rebar, RB_SHOWBAND, 0, TRUE);
  EXPECT_TRUE(send(rebar, RB_MOVEBAND, 0, 1));
  EXPECT_EQ(send(rebar, RB_IDTOINDEX, 1), 1);
  EXPECT_EQ(send(rebar, RB_IDTOINDEX, 2), 0);
}

// With the smaller V3 record size the rebar leaves `cxIdeal` and `cyMaxChild` as the caller set
// them, even though their mask bits are set. The full size returns the ideal of 300, and a size of
// 8 is refused.
TEST(Rebar, TheOlderRecordLeavesTheNewerFieldsAlone) {
  HWND frame = make_frame();
  HWND rebar = make_rebar(frame);
  add_band(rebar, frame, {RBBS_USECHEVRON, 50, 20, 0, 9, 300});
  REBARBANDINFOA info{};
  info.cbSize = REBARBANDINFOA_V3_SIZE;
  info.fMask = RBBIM_ID | RBBIM_IDEALSIZE | RBBIM_CHILDSIZE;
  info.cxIdeal = 1234;
  info.cyMaxChild = 4321;
  EXPECT_TRUE(send(rebar, RB_GETBANDINFO_OLD, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(info.wID, 9u);
  EXPECT_EQ(info.cxMinChild, 50u);
  EXPECT_EQ(info.cxIdeal, 1234u);
  EXPECT_EQ(info.cyMaxChild, 4321u);
  info.cbSize = sizeof info;
  EXPECT_TRUE(send(rebar, RB_GETBANDINFOA, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(info.cxIdeal, 300u);
  info.cbSize = 8;
  EXPECT_FALSE(send(rebar, RB_GETBANDINFOA, 0, reinterpret_cast<LPARAM>(&info)));
}

// Band 1 is 300 long but ideally 600, so a chevron sits at its right end. Band 2's ideal of 40
// fits, so the same spot is plain client. Clicking the chevron sends RBN_CHEVRONPUSHED naming id
// 1.
TEST(Rebar, ABandCutShortOfItsIdealLengthShowsAChevron) {
  HWND frame = make_frame();
  HWND rebar = make_rebar(frame);
  add_band(rebar, frame, {RBBS_USECHEVRON, 50, 20, 300, 1, 600});
  add_band(rebar, frame, {RBBS_USECHEVRON, 50, 20, 0, 2, 40});
  RECT a = band_rect(rebar, 0);
  RBHITTESTINFO hit{};
  hit.pt = POINT{a.right - 5, 10};
  EXPECT_EQ(send(rebar, RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
  EXPECT_EQ(hit.flags, static_cast<UINT>(RBHT_CHEVRON));
  RECT b = band_rect(rebar, 1);
  hit.pt = POINT{b.right - 5, 10};
  send(rebar, RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.flags, static_cast<UINT>(RBHT_CLIENT));  // long enough: no chevron
  POINT p{a.right - 5, 10};
  ClientToScreen(rebar, &p);
  ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  ptest_pump_messages();
  ASSERT_EQ(heard(RBN_CHEVRONPUSHED).size(), 1u);
  EXPECT_EQ(heard(RBN_CHEVRONPUSHED)[0].id, 1u);
}

// Converts rebar client coordinates to the screen coordinates that the injected input needs.
POINT screen(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

// Pressing 4 pixels into band 2's header grabs its gripper. Moving 40 pixels right moves the
// boundary between the bands from 100/102 to 140/142. Moving 30 pixels down, past the 20-pixel
// row, and releasing gives band 2 a row of its own while it keeps index 1, and the mouse capture
// is released.
TEST(Rebar, DraggingABandsGripperMovesItsStartAndItsRow) {
  HWND frame = make_frame();
  HWND rebar = make_rebar(frame);
  add_band(rebar, frame, {0, 50, 20, 100, 1});
  add_band(rebar, frame, {0, 50, 20, 0, 2});
  RECT b = band_rect(rebar, 1);
  POINT grip = screen(rebar, b.left + 4, 10);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, grip.x, grip.y);
  ptest_pump_messages();
  ASSERT_EQ(heard(RBN_BEGINDRAG).size(), 1u);
  EXPECT_EQ(heard(RBN_BEGINDRAG)[0].id, 2u);
  ptest_inject_mouse_move(grip.x + 40, grip.y);
  ptest_pump_messages();
  EXPECT_EQ(band_rect(rebar, 0).right, 140);
  EXPECT_EQ(band_rect(rebar, 1).left, 142);
  // Down past its row: a row of its own.
  ptest_inject_mouse_move(grip.x + 40, grip.y + 30);
  ptest_pump_messages();
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, grip.x + 40, grip.y + 30);
  ptest_pump_messages();
  EXPECT_EQ(send(rebar, RB_GETROWCOUNT), 2);
  EXPECT_EQ(send(rebar, RB_IDTOINDEX, 2), 1);
  EXPECT_GT(band_rect(rebar, 1).top, 0);
  ASSERT_EQ(heard(RBN_ENDDRAG).size(), 1u);
  EXPECT_EQ(heard(RBN_LAYOUTCHANGED).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
}

// With RBN_BEGINDRAG answering 1 the same gestures move nothing, so band 0 still ends at 100 and
// no RBN_ENDDRAG is sent.
TEST(Rebar, TheParentMayRefuseADrag) {
  HWND frame = make_frame();
  HWND rebar = make_rebar(frame);
  add_band(rebar, frame, {0, 50, 20, 100, 1});
  add_band(rebar, frame, {0, 50, 20, 0, 2});
  log().begin_drag_answer = 1;
  RECT b = band_rect(rebar, 1);
  POINT grip = screen(rebar, b.left + 4, 10);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, grip.x, grip.y);
  ptest_pump_messages();
  ptest_inject_mouse_move(grip.x + 40, grip.y);
  ptest_pump_messages();
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, grip.x + 40, grip.y);
  ptest_pump_messages();
  EXPECT_EQ(band_rect(rebar, 0).right, 100);
  EXPECT_TRUE(heard(RBN_ENDDRAG).empty());
}

// Minimising shrinks band 0 to its 9-pixel header plus its 50-pixel minimum (59). Maximising it
// then leaves band 2 only 9 + 60 = 69 pixels.
TEST(Rebar, MinimiseAndMaximiseShareTheRowAnew) {
  HWND frame = make_frame();
  HWND rebar = make_rebar(frame);
  add_band(rebar, frame, {0, 50, 20, 200, 1});
  add_band(rebar, frame, {0, 60, 20, 0, 2});
  EXPECT_TRUE(send(rebar, RB_MINIMIZEBAND, 0));
  EXPECT_EQ(band_rect(rebar, 0).right, 9 + 50);
  EXPECT_TRUE(send(rebar, RB_MAXIMIZEBAND, 0, FALSE));
  EXPECT_EQ(band_rect(rebar, 1).right - band_rect(rebar, 1).left, 9 + 60);
}

// In a vertical rebar the bands run along the 250-pixel height and the rows stack left to right.
// The second row starts at 32 and the bar is 30 + 2 + 30 = 62 thick.
TEST(Rebar, AVerticalRebarStacksItsRowsSideBySide) {
  HWND frame = make_frame();
  HWND rebar = make_rebar(frame, kStyle | CCS_VERT, 100, 250);
  add_band(rebar, frame, {0, 50, 20, 100, 1});
  add_band(rebar, frame, {RBBS_BREAK, 50, 30, 0, 2});
  RECT a = band_rect(rebar, 0), b = band_rect(rebar, 1);
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(a.bottom, 250);
  EXPECT_EQ(a.right - a.left, 30);  // rows are alike without RBS_VARHEIGHT
  EXPECT_EQ(b.left, 32);
  EXPECT_EQ(send(rebar, RB_GETBARHEIGHT), 62);
}

// Created at 10 x 10 without CCS_NORESIZE, the rebar stretches to the frame's client width and
// sizes its height to the 26-pixel band.
TEST(Rebar, WithoutNoResizeItFitsItselfAlongItsParentsTop) {
  HWND frame = make_frame();
  HWND rebar = make_rebar(frame, WS_CHILD | WS_VISIBLE | CCS_NODIVIDER | CCS_TOP, 10, 10);
  add_band(rebar, frame, {0, 50, 26, 0, 1});
  RECT pc{}, wr{};
  GetClientRect(frame, &pc);
  GetWindowRect(rebar, &wr);
  EXPECT_EQ(wr.right - wr.left, pc.right);
  EXPECT_EQ(wr.bottom - wr.top, 26);
}

// `DllGetVersion` first reports 5.81. `ptest_set_common_controls_version` changes the version it
// reports, and 0.0.0 makes the call fail. The version is set back to 5.81 before the library is
// freed.
TEST(CommonControlsVersion, TheLibraryAnswersItsVersionAndTestsMayPretendAnother) {
  HMODULE lib = LoadLibraryA("comctl32.dll");
  ASSERT_NE(lib, nullptr);
  auto get = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(lib, "DllGetVersion"));
  ASSERT_NE(get, nullptr);
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  EXPECT_EQ(get(&info), S_OK);
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 81u);
  ptest_set_common_controls_version(4, 70, 1);
  EXPECT_EQ(get(&info), S_OK);
  EXPECT_EQ(info.dwMinorVersion, 70u);
  ptest_set_common_controls_version(0, 0, 0);
  EXPECT_NE(get(&info), S_OK);
  ptest_set_common_controls_version(5, 81, 4974);
  EXPECT_TRUE(FreeLibrary(lib));
}

}  // namespace
