/*
 * Tests cReBar on a shown frmHost. picBar is aligned to the top and hosts the rebar, while
 * children of picSpare stand in for band windows. The fixture registers the server library, starts
 * COM, shows the form and records every HeightChanged value in heights before pumping messages.
 * The tests check band ids and data, that removed bands and a destroyed rebar hand their children
 * back to their parent and position, the reported and actual heights, the band style properties,
 * and that a BandChildResize handler can reshape a child.
 */
#include "cReBar.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <platform/testing.h>

#include <string>
#include <vector>

#include "runtime/forms/forms.h"
#include "runtime/forms/picture_box.h"
#include "server_registration.h"

namespace {

using namespace runtime::forms;
using runtime::com::Variant;

class frmHost : public Form {
 public:
  frmHost() : Form("frmHost") {
    SetClientSize(7500, 4500);
    // picBar takes the top of the form and gives the rebar its width. picSpare is the parent each
    // band's child starts with.
    picBar.SetAlign(rtAlignTop);
    picBar.SetHeight(900);
  }
  PictureBox picBar{*this, "picBar"};
  PictureBox picSpare{*this, "picSpare"};
  cReBar cReBar1{*this, "cReBar1"};
};

class RebarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testsupport::RunRegsvr({testsupport::BinaryFolder() + "/libvlcore.so"}), 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    form = New<frmHost>();
    form->Show();
    // Connected before messages are pumped, so heights made during the first layout are caught as
    // well. Tests read heights.back() as the latest height.
    bar().HeightChanged.connect([this](LONG& h) { heights.push_back(h); });
    ptest_pump_messages();
  }
  void TearDown() override {
    if (form) form->Unload();
    CoUninitialize();
  }
  cReBar& bar() { return form->cReBar1; }
  // A child of the spare picture box, as a band's window starts out.
  HWND make_child(int cx, int cy, int x = 5, int y = 7) {
    return CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, x, y, cx, cy, form->picSpare.hWnd(), nullptr,
                           nullptr, nullptr);
  }
  runtime::com::ComPtr<frmHost> form;
  std::vector<LONG> heights;
};

TEST_F(RebarTest, NoBandGoesInBeforeTheRebarIsMade) {
  // With no CreateRebar call there is no rebar window, so the add returns 0 and the band count and
  // height stay 0.
  EXPECT_EQ(bar().AddBandByHwnd(make_child(50, 20)), 0);
  EXPECT_EQ(bar().BandCount(), 0);
  EXPECT_EQ(bar().RebarHeight(), 0);
}

TEST_F(RebarTest, BandsGetGrowingIdsAndKeepTheirData) {
  ASSERT_TRUE(bar().CreateRebar(form->picBar.hWnd()));
  LONG a = bar().AddBandByHwnd(make_child(60, 20), "", true, false, Variant("Toolbar"));
  LONG b = bar().AddBandByHwnd(make_child(60, 20), "", true, true, Variant("ProgressBar"));
  LONG c = bar().AddBandByHwnd(make_child(60, 20), "", true, true);
  // Ids count up from 1 in the order bands are added.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(bar().BandData(2).to_string(), "ProgressBar");
  EXPECT_EQ(bar().BandIndexForData(Variant("ProgressBar")), 1);
  EXPECT_EQ(bar().BandIndexForData(Variant(LONG(5))), -1);  // a number never equals the texts
  // Removing index 0 drops id 1, so ids 2 and 3 shift to indexes 0 and 1. The next band gets id 4
  // at index 2, as the checks below trace.
  bar().RemoveBand(0);
  // A removal never lets a new band take an id still in use.
  LONG d = bar().AddBandByHwnd(make_child(60, 20));
  EXPECT_EQ(d, 4);
  EXPECT_EQ(bar().BandIndexForId(2), 0);
  EXPECT_EQ(bar().BandIndexForId(4), 2);
  EXPECT_EQ(bar().BandIDForIndex(1), 3);
}

TEST_F(RebarTest, RemovedBandsGiveTheirChildrenBackWhereTheyWere) {
  ASSERT_TRUE(bar().CreateRebar(form->picBar.hWnd()));
  HWND child = make_child(60, 20, 5, 7);
  bar().AddBandByHwnd(child);
  // While it is in a band, the child belongs to the rebar window.
  EXPECT_EQ(GetParent(child), bar().RebarHwnd());
  bar().RemoveBand(0);
  EXPECT_EQ(GetParent(child), form->picSpare.hWnd());
  RECT r{};
  GetWindowRect(child, &r);
  // GetWindowRect gives screen coordinates. Mapping them into picSpare's client area lets them be
  // compared with the 5,7 the child was made at.
  MapWindowPoints(HWND_DESKTOP, form->picSpare.hWnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 7);
  EXPECT_EQ(bar().BandCount(), 0);
}

// Records the parent a window has when it is destroyed.
HWND g_parent_at_destroy = nullptr;
// The STATIC class's own procedure, kept so watch_destroy can pass every message on to it.
WNDPROC g_static_proc = nullptr;
LRESULT CALLBACK watch_destroy(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Records the parent at WM_DESTROY, then forwards the message so the control still cleans up as
  // usual.
  if (msg == WM_DESTROY) g_parent_at_destroy = GetParent(hwnd);
  return CallWindowProcA(g_static_proc, hwnd, msg, wParam, lParam);
}

TEST_F(RebarTest, UnloadingTheFormGivesTheBandsChildrenBackFirst) {
  ASSERT_TRUE(bar().CreateRebar(form->picBar.hWnd()));
  HWND child = make_child(60, 20);
  g_static_proc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watch_destroy)));
  bar().AddBandByHwnd(child);
  HWND spare = form->picSpare.hWnd();
  g_parent_at_destroy = nullptr;
  form->Unload();
  // Dropping the form pointer too means the checks below run after everything the form held has
  // gone.
  form.reset();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(g_parent_at_destroy, spare);  // it went with its own parent, not with the rebar
}

TEST_F(RebarTest, TheChildKeepsLivingWhenOnlyTheRebarGoes) {
  ASSERT_TRUE(bar().CreateRebar(form->picBar.hWnd()));
  HWND child = make_child(60, 20);
  bar().AddBandByHwnd(child);
  HWND rebar = bar().RebarHwnd();
  // Destroying only the rebar must not take its bands' children with it. They go back to picSpare.
  bar().DestroyRebar();
  EXPECT_FALSE(IsWindow(rebar));
  EXPECT_TRUE(IsWindow(child));
  EXPECT_EQ(GetParent(child), form->picSpare.hWnd());
}

TEST_F(RebarTest, HeightChangesAreReportedAndVisibleDecidesTheHeight) {
  ASSERT_TRUE(bar().CreateRebar(form->picBar.hWnd()));
  bar().AddBandByHwnd(make_child(60, 20), "", true);
  bar().AddBandByHwnd(make_child(60, 26), "", true);
  ASSERT_FALSE(heights.empty());
  LONG full = bar().RebarHeight();
  // heights.back() is the latest HeightChanged value, which must match what RebarHeight reports.
  EXPECT_EQ(heights.back(), full);
  EXPECT_EQ(full, 20 + 2 + 26 + 4);  // two rows, a border between them and the frame
  // A hidden rebar reports height 0 both through the event and through RebarHeight.
  bar().SetRebarVisible(false);
  EXPECT_EQ(heights.back(), 0);
  EXPECT_EQ(bar().RebarHeight(), 0);
  bar().SetRebarVisible(true);
  EXPECT_EQ(heights.back(), full);
  RECT r{};
  GetWindowRect(bar().RebarHwnd(), &r);
  RECT host{};
  GetClientRect(form->picBar.hWnd(), &host);
  // The rebar fills the host's client width, and its window height is the full reported height.
  EXPECT_EQ(r.right - r.left, host.right);
  EXPECT_EQ(r.bottom - r.top, full);
}

TEST_F(RebarTest, BandStylesReadAndWriteThroughTheBandInformation) {
  ASSERT_TRUE(bar().CreateRebar(form->picBar.hWnd()));
  bar().AddBandByHwnd(make_child(60, 20));
  bar().AddBandByHwnd(make_child(60, 20), "Caption");
  EXPECT_TRUE(bar().BandChevron(0));   // no text: a chevron
  EXPECT_FALSE(bar().BandChevron(1));  // a caption: none
  EXPECT_TRUE(bar().BandGripper(0));
  bar().SetBandGripper(0, false);
  EXPECT_FALSE(bar().BandGripper(0));
  bar().SetBandChildEdge(1, true);
  EXPECT_TRUE(bar().BandChildEdge(1));
  bar().SetBandChildMinWidth(0, 64);
  EXPECT_EQ(bar().BandChildMinWidth(0), 64);
  // An index with no band returns -1.
  EXPECT_EQ(bar().BandChildMinWidth(5), -1);
  bar().SetBandVisible(1, false);
  EXPECT_FALSE(bar().BandVisible(1));
  LONG left = -1, top = -1, right = -1, bottom = -1;
  bar().GetBandRectangle(9, &left, &top, &right, &bottom);
  EXPECT_EQ(left, -1);  // out of range: untouched
  bar().GetBandRectangle(0, &left, &top, &right, &bottom);
  // The first band starts at the rebar's left edge, and its right edge lies past the 64 minimum
  // child width set above.
  EXPECT_EQ(left, 0);
  EXPECT_GT(right, 64);
}

TEST_F(RebarTest, ResizingTheChildReachesTheRebarAndTheHandlerMayMoveIt) {
  ASSERT_TRUE(bar().CreateRebar(form->picBar.hWnd()));
  HWND child = make_child(60, 20);
  // The handler moves the child's left edge 3 further and sets right to left + 40, so the 60-wide
  // child ends up 40 wide.
  bar().BandChildResize.connect([](LONG, LONG, LONG, LONG, LONG, LONG& l, LONG&, LONG& r, LONG&) {
    l += 3;
    r = l + 40;
  });
  bar().AddBandByHwnd(child);
  RECT band{};
  SendMessageA(bar().RebarHwnd(), RB_GETRECT, 0, reinterpret_cast<LPARAM>(&band));
  RECT r{};
  GetWindowRect(child, &r);
  EXPECT_EQ(r.right - r.left, 40);
}

}  // namespace
