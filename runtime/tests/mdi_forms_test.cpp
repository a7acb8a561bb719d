/*
 * Tests MDI frames and their children. frmFrame is an MDIForm with a status pane docked to its
 * bottom, and frmChild is a form marked as an MDI child with one text box; both record their
 * events in g_events, tagged with who raised them. The tests check parenting into the frame's
 * client window, kept styles, focus, activation, and the order of a frame close, where everyone is
 * asked before the children unload and then the frame. A second part stacks panes in frmPanes and
 * checks that the documents' area stays flush between them as heights change.
 */
#include "runtime/forms/forms.h"
#include "runtime/forms/mdi_form.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/text_box.h"

#include <platform/testing.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;

// Each entry carries "frame" or a child's tag, so one list shows the order across forms.
std::vector<std::string> g_events;

class frmFrame : public MDIForm {
 public:
  frmFrame() : MDIForm("frmFrame") {
    // Manual placement keeps the 9000 by 7500 twips given to Move.
    SetStartUpPosition(rtStartUpManual);
    Move(0, 0, 9000, 7500);
    picStatus.SetAlign(rtAlignBottom);
    // Only the height counts for a docked pane: 450 twips, 30 pixels.
    picStatus.Move(0, 0, 0, 450);
  }
  PictureBox picStatus{*this, "picStatus"};
  int cancel_query = 0;

 protected:
  void MDIForm_Load() override { g_events.push_back("frame Load"); }
  void MDIForm_QueryUnload(int& Cancel, int UnloadMode) override {
    g_events.push_back("frame QueryUnload " + std::to_string(UnloadMode));
    Cancel = cancel_query;
  }
  void MDIForm_Unload(int&) override { g_events.push_back("frame Unload"); }
};

class frmChild : public Form {
 public:
  // tag tells the instances apart in g_events; every child shares the form name frmChild.
  explicit frmChild(std::string tag = "child") : Form("frmChild"), tag_(std::move(tag)) {
    SetMDIChild(true);
    SetClientSize(4500, 2400);
    txtAuthor.Move(120, 120, 3000, 285);
  }
  TextBox txtAuthor{*this, "txtAuthor"};
  int cancel_unload = 0;

 protected:
  void Form_Load() override { g_events.push_back(tag_ + " Load"); }
  void Form_Activate() override { g_events.push_back(tag_ + " Activate"); }
  void Form_Deactivate() override { g_events.push_back(tag_ + " Deactivate"); }
  // The child records QueryUnload but never cancels it; only its Unload can cancel.
  void Form_QueryUnload(int&, int UnloadMode) override {
    g_events.push_back(tag_ + " QueryUnload " + std::to_string(UnloadMode));
  }
  void Form_Unload(int& Cancel) override {
    g_events.push_back(tag_ + " Unload");
    Cancel = cancel_unload;
  }

 private:
  std::string tag_;
};

class MdiForms : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
};

TEST_F(MdiForms, AChildLoadsTheFrameAndShowsInsideItsClient) {
  ComPtr<frmFrame> frame = New<frmFrame>();
  frame->Show();
  ComPtr<frmChild> child = New<frmChild>();
  child->Load();
  ptest_pump_messages();
  EXPECT_TRUE(child->Visible()) << "an MDI child shows as it loads";
  // The child's parent is the frame's client window, not the frame itself.
  EXPECT_EQ(GetParent(child->hWnd()), frame->client_window());
  EXPECT_EQ(frame->ActiveForm(), child.get());
  EXPECT_EQ(child->mdi_frame(), frame.get());
  // The client takes what the docked status pane leaves.
  RECT client{}, area{};
  GetClientRect(frame->hWnd(), &client);
  GetWindowRect(frame->client_window(), &area);
  MapWindowPoints(nullptr, frame->hWnd(), reinterpret_cast<POINT*>(&area), 2);
  // The client area stops 30 pixels, the 450-twip status pane, above the bottom of the frame's
  // client.
  EXPECT_EQ(area.bottom, client.bottom - 30);
  frame->Unload();
}

TEST_F(MdiForms, AChildKeepsTheBorderAndButtonsItAsksFor) {
  ComPtr<frmFrame> frame = New<frmFrame>();
  frame->Show();
  ComPtr<frmChild> sizable = New<frmChild>("sizable");
  sizable->Load();
  ComPtr<frmChild> fixed = New<frmChild>("fixed");
  // A fixed dialog border with no maximise button must lose the sizing frame and both boxes, while
  // the default child keeps all three.
  fixed->SetBorderStyle(rtFixedDialog);
  fixed->SetMaxButton(false);
  fixed->Load();
  ptest_pump_messages();
  auto style = [](Form& f) { return static_cast<DWORD>(GetWindowLongA(f.hWnd(), GWL_STYLE)); };
  EXPECT_EQ(style(*sizable) & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
            DWORD(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_EQ(style(*fixed) & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
  EXPECT_TRUE(fixed->Visible());
  EXPECT_EQ(GetFocus(), fixed->txtAuthor.hWnd()) << "the new child's first control has the focus";
  frame->Unload();
}
TEST_F(MdiForms, AChildShownWhileTheFrameLoadsHasTheFocusOnceTheFrameShows) {
  ComPtr<frmFrame> frame = New<frmFrame>();
  // The frame is loaded but not yet shown when the child is shown.
  frame->Load();
  ComPtr<frmChild> child = New<frmChild>();
  child->Show();
  ptest_pump_messages();
  frame->Show();
  ptest_pump_messages();
  // The focus reaches the child's text box once the frame becomes visible.
  EXPECT_EQ(GetFocus(), child->txtAuthor.hWnd());
  frame->Unload();
}

TEST_F(MdiForms, ClosingTheFrameAsksEveryoneThenUnloadsTheChildrenFirst) {
  ComPtr<frmFrame> frame = New<frmFrame>();
  frame->Show();
  ComPtr<frmChild> a = New<frmChild>("a");
  ComPtr<frmChild> b = New<frmChild>("b");
  a->Show();
  b->Show();
  ptest_pump_messages();
  g_events.clear();
  // WM_CLOSE asks the frame with mode 0, then each child with mode 4, and only then unloads,
  // children first.
  PostMessageA(frame->hWnd(), WM_CLOSE, 0, 0);
  ptest_pump_messages();
  std::vector<std::string> expected{"frame QueryUnload 0", "a QueryUnload 4", "b QueryUnload 4", "a Unload", "b Unload",
                                    "frame Unload"};
  // Deactivate/Activate of the children as they go may come between; keep the order of the rest.
  std::vector<std::string> order;
  // Activation events from children going away are dropped, since their number and place may vary.
  for (auto& e : g_events)
    if (e.find("Activate") == std::string::npos && e.find("Deactivate") == std::string::npos) order.push_back(e);
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(frame->IsLoaded());
  EXPECT_FALSE(a->IsLoaded());
  EXPECT_FALSE(b->IsLoaded());
  EXPECT_EQ(Forms().Count(), 0);
}

TEST_F(MdiForms, AChildsCancelStopsTheWholeClose) {
  ComPtr<frmFrame> frame = New<frmFrame>();
  frame->Show();
  ComPtr<frmChild> a = New<frmChild>("a");
  ComPtr<frmChild> b = New<frmChild>("b");
  a->Show();
  b->Show();
  // a's Unload is cancelled, so the frame's Unload returns false and the frame's own Unload event
  // never runs.
  a->cancel_unload = 1;
  EXPECT_FALSE(frame->Unload());
  EXPECT_TRUE(frame->IsLoaded());
  EXPECT_TRUE(a->IsLoaded());
  EXPECT_TRUE(b->IsLoaded()) << "the children after the one that cancelled stay";
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "frame Unload"), 0);
  a->cancel_unload = 0;
  frame->cancel_query = 1;
  g_events.clear();
  EXPECT_FALSE(frame->Unload());
  EXPECT_EQ(g_events, std::vector<std::string>{"frame QueryUnload 1"}) << "the frame's own cancel asks no child";
  frame->cancel_query = 0;
  // With every cancel cleared, the frame and both children unload.
  EXPECT_TRUE(frame->Unload());
}

TEST_F(MdiForms, ChildrenActivateAmongThemselves) {
  ComPtr<frmFrame> frame = New<frmFrame>();
  frame->Show();
  ComPtr<frmChild> a = New<frmChild>("a");
  ComPtr<frmChild> b = New<frmChild>("b");
  a->Show();
  b->Show();
  ptest_pump_messages();
  // The child shown last is the active one.
  EXPECT_EQ(frame->ActiveForm(), b.get());
  g_events.clear();
  // Showing a child that is already shown makes it active again and deactivates b.
  a->Show();
  ptest_pump_messages();
  EXPECT_EQ(frame->ActiveForm(), a.get());
  EXPECT_EQ(g_events, (std::vector<std::string>{"b Deactivate", "a Activate"}));
  Late active(frame->dispatch());
  // ActiveForm read by name yields the child object itself.
  EXPECT_EQ(TypeName(active.get("ActiveForm").object()), "frmChild");
  frame->Unload();
}

}  // namespace

namespace {

// Two rows at the top, two panes at the bottom, the documents' area between them; the second
// row settles its own height from its Resize, as a pane that follows what it holds does.
class frmPanes : public MDIForm {
 public:
  frmPanes() : MDIForm("frmPanes") {
    SetStartUpPosition(rtStartUpManual);
    Move(0, 0, 9000, 7500);
    // ExpectClientFlush expects picBar at the top edge with picBar2 under it, and picStatus at the
    // bottom edge with picMeta above it.
    for (PictureBox* pane : {&picBar, &picBar2}) pane->SetAlign(rtAlignTop);
    for (PictureBox* pane : {&picStatus, &picMeta}) pane->SetAlign(rtAlignBottom);
    // 600 twips, 40 pixels each; the docking supplies the position and width.
    for (PictureBox* pane : {&picBar, &picBar2, &picStatus, &picMeta}) pane->Move(0, 0, 0, 600);
    // When settle_to is set, picBar2 takes a new height from inside its own Resize; the inequality
    // check keeps the SetHeight from calling itself again.
    picBar2.Resize.connect([this] {
      if (settle_to > 0 && picBar2.Height() != settle_to) picBar2.SetHeight(settle_to);
    });
  }
  PictureBox picBar{*this, "picBar"};
  PictureBox picBar2{*this, "picBar2"};
  PictureBox picStatus{*this, "picStatus"};
  PictureBox picMeta{*this, "picMeta"};
  double settle_to = 0;
};

// Gives a window's rectangle in the frame's client coordinates.
RECT RectInFrame(HWND window, HWND frame) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The documents' area lies flush between the panes: under the last top row, over the first
// bottom pane.
void ExpectClientFlush(frmPanes& frame) {
  const HWND hwnd = frame.hWnd();
  const RECT bar = RectInFrame(frame.picBar.hWnd(), hwnd), bar2 = RectInFrame(frame.picBar2.hWnd(), hwnd);
  const RECT meta = RectInFrame(frame.picMeta.hWnd(), hwnd), status = RectInFrame(frame.picStatus.hWnd(), hwnd);
  const RECT area = RectInFrame(frame.client_window(), hwnd);
  RECT client{};
  GetClientRect(hwnd, &client);
  // Neighbours must touch exactly, so a gap or overlap of one pixel fails.
  EXPECT_EQ(bar.top, 0);
  EXPECT_EQ(bar2.top, bar.bottom);
  EXPECT_EQ(area.top, bar2.bottom);
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_EQ(meta.bottom, status.top);
  EXPECT_EQ(area.bottom, meta.top);
}

}  // namespace

TEST(MdiPanes, APaneThatChangesItsHeightDocksThePanesAfterIt) {
  struct Case {
    const char* pane;
    // A pointer to member lets one loop resize a different pane in each case.
    PictureBox frmPanes::*member;
    double height;
  };
  const Case cases[] = {
      {"top row grows", &frmPanes::picBar, 900},      {"top row shrinks", &frmPanes::picBar, 300},
      {"second row grows", &frmPanes::picBar2, 1200}, {"second row shrinks", &frmPanes::picBar2, 150},
      {"status grows", &frmPanes::picStatus, 900},    {"meta shrinks", &frmPanes::picMeta, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pane);
    // A new frame for each case, so one case's change cannot carry into the next.
    ComPtr<frmPanes> frame = New<frmPanes>();
    frame->Show();
    ptest_pump_messages();
    ((*frame).*c.member).SetHeight(c.height);
    ptest_pump_messages();
    // Pixels are twips over 15: 900 gives 60, 300 gives 20, 1200 gives 80 and 150 gives 10.
    EXPECT_EQ(RectInFrame(((*frame).*c.member).hWnd(), frame->hWnd()).bottom -
                  RectInFrame(((*frame).*c.member).hWnd(), frame->hWnd()).top,
              static_cast<int>(c.height / 15));
    ExpectClientFlush(*frame);
    frame->Unload();
  }
}

TEST(MdiPanes, APaneThatSettlesItsHeightWhileItIsPlacedLeavesNoGap) {
  ComPtr<frmPanes> frame = New<frmPanes>();
  frame->Show();
  ptest_pump_messages();
  // The row is placed at the frame's size, and its Resize gives it another height at once.
  frame->settle_to = 330;
  // Widening by 1500 twips places the panes again, which resizes picBar2 and makes its handler set
  // 330 twips.
  frame->SetWidth(frame->Width() + 1500);
  ptest_pump_messages();
  // 330 twips is 22 pixels, and the panes after it must follow the settled height.
  EXPECT_EQ(
      RectInFrame(frame->picBar2.hWnd(), frame->hWnd()).bottom - RectInFrame(frame->picBar2.hWnd(), frame->hWnd()).top,
      22);
  ExpectClientFlush(*frame);
  frame->Unload();
}
