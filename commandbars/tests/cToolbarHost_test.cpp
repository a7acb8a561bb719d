/*
 * Exercises the MDI frame helper cMDIToolbarMenu and the toolbar host cToolbarHost on a live MDI
 * form. FrameTest registers the component library, starts COM, shows frmFrame and finds its
 * MDIClient window; NewChild sends that window WM_MDICREATE, and TearDown unloads the form before
 * COM shuts down. The frame tests attach cMDIToolbarMenu to the form's window and drive it with
 * sizing and activation messages. They check the client area, the caption colour and what a
 * HostCalls recorder is told. HostTest adds a three-button menu toolbar, and its tests check how
 * the host, inside the top-aligned picture box, captures it, lays out a maximised child's icon and
 * caption buttons, and acts on the active document.
 */
#include "cToolbarHost.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <platform/testing.h>

#include <utility>
#include <vector>

#include "cMDIToolbarMenu.h"
#include "cToolbar.h"
#include "runtime/forms/forms.h"
#include "server_registration.h"

namespace {

using namespace runtime::forms;
using runtime::com::Variant;

class frmFrame : public MDIForm {
 public:
  // At the scale given by the host's Move comment (6000 by 450 is 400 by 30 pixels, 15 units to a
  // pixel), this client area is 600 by 400 pixels.
  frmFrame() : MDIForm("frmFrame") { SetClientSize(9000, 6000); }
  PictureBox picBar{*this, "picBar"};
  cToolbar tbrMenu{*this, "tbrMenu"};
  // The host is created inside picBar, not on the form, so it sits in the picture box that SetUp
  // aligns to the top.
  cToolbarHost host{picBar, "host"};
};

// Stands in for the real host: each ShowMDIButtons call is appended in order, so a test reads the
// latest decision from calls.back().
struct HostCalls final : MDIButtonsHost {
  std::vector<std::pair<HWND, bool>> calls;
  void ShowMDIButtons(HWND hwndChild, bool bShow) override { calls.emplace_back(hwndChild, bShow); }
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library must be registered before COM starts and the form is created; a failed ASSERT in
    // SetUp stops the test before its body runs.
    ASSERT_EQ(testsupport::RunRegsvr({testsupport::BinaryFolder() + "/libvlcore.so"}), 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    form = New<frmFrame>();
    form->picBar.SetAlign(rtAlignTop);
    form->Show();
    // Pending messages are handled so the form's windows exist before the MDIClient child is
    // looked up by its class name.
    ptest_pump_messages();
    client = FindWindowExA(form->hWnd(), nullptr, "MDIClient", nullptr);
    ASSERT_NE(client, nullptr);
  }
  void TearDown() override {
    // The form is unloaded while COM is still initialised on this thread.
    form->Unload();
    CoUninitialize();
  }
  HWND NewChild() {
    // The window class is registered once per process, because the static's initialiser runs only
    // on the first call. DefMDIChildProcA makes the windows plain MDI children. The result is
    // stored only so the lambda runs.
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefMDIChildProcA;
      wc.lpszClassName = "HostTestChild";
      return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    MDICREATESTRUCTA cs{};
    cs.szClass = "HostTestChild";
    cs.szTitle = "child";
    cs.x = cs.y = 0;
    cs.cx = 200;
    cs.cy = 150;
    cs.style = WS_OVERLAPPEDWINDOW;
    // WM_MDICREATE has the client create the child and return its handle, null if creation failed;
    // the pump lets the activation messages settle.
    auto child = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
    ptest_pump_messages();
    return child;
  }
  runtime::com::ComPtr<frmFrame> form;
  HWND client{};
};

TEST_F(FrameTest, TheClientAreaHasNoMenuStripAndTheHostHearsOfEachSizing) {
  cMDIToolbarMenu frame;
  HostCalls host;
  // HostCalls is passed so every layout the frame makes is reported;
  // AFormWithoutAnMdiClientIsNotAttached shows the other case, a window without an MDIClient.
  frame.AttachFrame(form->hWnd(), &host);
  ASSERT_TRUE(frame.Attached());
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME), cy = GetSystemMetrics(SM_CYCAPTION);
  for (SIZE size : {SIZE{600, 400}, SIZE{420, 300}}) {
    host.calls.clear();
    SetWindowPos(form->hWnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    RECT rc{};
    GetClientRect(form->hWnd(), &rc);
    // The width loses only the two side borders and the height only the caption and two borders,
    // so no menu row is reserved. For example, at 600 by 400 with fx = fy = 4 and cy = 23, the
    // client is 592 by 369.
    EXPECT_EQ(rc.right, size.cx - 2 * fx);
    EXPECT_EQ(rc.bottom, size.cy - cy - 2 * fy);
    ASSERT_FALSE(host.calls.empty());
    // With no maximised child, the last report is a null window and false.
    EXPECT_EQ(host.calls.back(), std::make_pair(HWND{}, false));
  }
  // With a maximised child the host is told to show its buttons; restored, to hide them.
  HWND child = NewChild();
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
  // SWP_FRAMECHANGED with no move or size makes the frame recalculate its non-client area; after
  // that, the host's last report carries the maximised child and true.
  SetWindowPos(form->hWnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(host.calls.back(), std::make_pair(child, true));
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
  SetWindowPos(form->hWnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(host.calls.back(), std::make_pair(child, false));
  frame.DetachFrame();
}

TEST_F(FrameTest, ThreeDeactivationsKeepTheCaptionActiveAndTheFourthDoesNot) {
  cMDIToolbarMenu frame;
  frame.AttachFrame(form->hWnd(), nullptr);
  // An activation pair comes first, so the frame is active and its count of kept deactivations
  // starts from zero.
  SendMessageA(form->hWnd(), WM_NCACTIVATE, TRUE, 0);
  SendMessageA(form->hWnd(), WM_ACTIVATE, WA_ACTIVE, 0);
  // Each of the first kKeptActive WM_NCACTIVATE(FALSE) messages leaves Active true and the next
  // clears it; with a value of 3, the fourth is the one that turns the caption inactive.
  for (int i = 0; i < cMDIToolbarMenu::kKeptActive; ++i) {
    SendMessageA(form->hWnd(), WM_NCACTIVATE, FALSE, 0);
    EXPECT_TRUE(frame.Active()) << i;
  }
  SendMessageA(form->hWnd(), WM_NCACTIVATE, FALSE, 0);
  EXPECT_FALSE(frame.Active());
  // A new activation starts the count again.
  SendMessageA(form->hWnd(), WM_NCACTIVATE, TRUE, 0);
  SendMessageA(form->hWnd(), WM_ACTIVATE, WA_ACTIVE, 0);
  // After a fresh activation, a single deactivation is kept active again.
  SendMessageA(form->hWnd(), WM_NCACTIVATE, FALSE, 0);
  EXPECT_TRUE(frame.Active());
}

// The caption's colour on its top row at the right end, above the buttons.
COLORREF CaptionColour(HWND frame) {
  RECT r{};
  GetWindowRect(frame, &r);
  // The pixel lies one frame width down and a frame width plus 4 pixels in from the right edge; a
  // 600-pixel-wide window with a 4-pixel frame is sampled at x = 592, y = 4.
  return ptest_window_frame_pixel(frame, r.right - r.left - GetSystemMetrics(SM_CXFRAME) - 4,
                                  GetSystemMetrics(SM_CYFRAME));
}

TEST_F(FrameTest, TheCaptionIsInactiveWhileAnotherProgramHasTheUser) {
  cMDIToolbarMenu frame;
  frame.AttachFrame(form->hWnd(), nullptr);
  SetActiveWindow(form->hWnd());
  // The frame is redrawn at once so the sampled pixel shows the active caption before it is
  // compared.
  RedrawWindow(form->hWnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  ptest_pump_messages();
  ASSERT_TRUE(frame.Active());
  EXPECT_EQ(CaptionColour(form->hWnd()), GetSysColor(COLOR_ACTIVECAPTION));
  // The program loses the user: WM_NCACTIVATE(FALSE), WM_ACTIVATE, WM_ACTIVATEAPP(FALSE).
  SetActiveWindow(nullptr);
  // The pump delivers the deactivation messages before Active and the caption colour are read.
  ptest_pump_messages();
  EXPECT_FALSE(frame.Active());
  EXPECT_EQ(CaptionColour(form->hWnd()), GetSysColor(COLOR_INACTIVECAPTION));
  SetActiveWindow(form->hWnd());
  ptest_pump_messages();
  EXPECT_TRUE(frame.Active());
  EXPECT_EQ(CaptionColour(form->hWnd()), GetSysColor(COLOR_ACTIVECAPTION));
  frame.DetachFrame();
}

TEST_F(FrameTest, AFormWithoutAnMdiClientIsNotAttached) {
  cMDIToolbarMenu frame;
  // picBar has no MDIClient child, so the frame stays unattached.
  frame.AttachFrame(form->picBar.hWnd(), nullptr);
  EXPECT_FALSE(frame.Attached());
}

class HostTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    form->tbrMenu.CreateToolbar(16, true, true, true, 0);
    // Each caption doubles as the button's key, and a missing position appends the button.
    for (const char* caption : {"&File", "&Edit", "&Help"})
      form->tbrMenu.AddButton("", -1, Variant::missing(), 0, caption, TBSTYLE_AUTOSIZE, caption);
    form->host.SetMDIToolbar(true);
    form->host.Move(0, 0, 6000, 450);  // 400 by 30 pixels
    ptest_pump_messages();
  }
};

TEST_F(HostTest, CapturingTwiceKeepsOneEntryAndReleasingGivesTheToolbarBack) {
  // No toolbar is captured yet, so the host asks for no height.
  EXPECT_EQ(form->host.RequiredHeight(), 0);
  const HWND former = GetParent(form->tbrMenu.hwnd());
  // Capturing the same toolbar twice must not add a second entry, and the toolbar is reparented
  // into the host.
  form->host.Capture(form->tbrMenu);
  form->host.Capture(form->tbrMenu);
  EXPECT_EQ(form->host.EntryCount(), 1u);
  EXPECT_EQ(GetParent(form->tbrMenu.hwnd()), form->host.hWnd());
  EXPECT_GT(form->host.RequiredHeight(), 0);
  // ReleaseCaptures gives the toolbar back to the parent it had before capture but keeps the
  // host's entry, so the count stays 1.
  form->host.ReleaseCaptures();
  EXPECT_EQ(GetParent(form->tbrMenu.hwnd()), former);
  EXPECT_EQ(form->host.EntryCount(), 1u);
}

TEST_F(HostTest, AMaximisedChildGetsItsIconFirstAndTheButtonsAtTheRightEnd) {
  form->host.Capture(form->tbrMenu);
  HWND child = NewChild();
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
  // The host is told directly rather than through cMDIToolbarMenu, with the child already
  // maximised.
  form->host.ShowMDIButtons(child, true);
  ptest_pump_messages();
  ASSERT_TRUE(form->host.ButtonsShown());
  EXPECT_EQ(form->host.EntryCount(), 2u);
  // Showing the buttons adds the child's icon as a second entry and puts it first, ahead of the
  // captured toolbar.
  EXPECT_EQ(form->host.EntryWindow(0), form->host.Icon().hWnd());
  RECT host{}, close{}, minimize{}, bar{}, icon{};
  GetWindowRect(form->host.hWnd(), &host);
  GetWindowRect(form->host.CloseButton().hWnd(), &close);
  GetWindowRect(form->host.MinimizeButton().hWnd(), &minimize);
  GetWindowRect(form->tbrMenu.hwnd(), &bar);
  GetWindowRect(form->host.Icon().hWnd(), &icon);
  // The three end flush with the host's right edge, one pixel apart.
  EXPECT_EQ(close.right, host.right);
  // Minimize, restore and close sit side by side 1 pixel apart, so with 16-pixel buttons minimize
  // starts 2 × (16 + 1) = 34 pixels left of close.
  EXPECT_EQ(close.left - minimize.left, 2 * (close.right - close.left + 1));
  EXPECT_LT(icon.left, bar.left);
  // The wrapable menu bar stops short of the buttons instead of wrapping.
  EXPECT_LE(bar.right, minimize.left);
  // Hidden again, the icon's entry goes.
  form->host.ShowMDIButtons(nullptr, false);
  // Hiding with a null window drops the icon's entry and hides the caption buttons.
  EXPECT_FALSE(form->host.ButtonsShown());
  EXPECT_EQ(form->host.EntryCount(), 1u);
  EXPECT_FALSE(IsWindowVisible(form->host.CloseButton().hWnd()));
}

TEST_F(HostTest, TheCaptionButtonsActOnTheActiveDocumentNotOnAStoredWindow) {
  form->host.Capture(form->tbrMenu);
  // Two children are made so that the window the host is told of and the active one can differ.
  HWND first = NewChild();
  HWND second = NewChild();
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(second), 0);
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
  // The host was told of the first window, which is no longer the active one.
  form->host.ShowMDIButtons(first, true);
  // ActiveDocument follows the MDI client's active child, second, not the first window passed to
  // ShowMDIButtons.
  EXPECT_EQ(form->host.ActiveDocument(), second);
  // Setting a caption button's value acts as a press, and the restore press un-maximises second.
  form->host.RestoreButton().SetValue(true);
  ptest_pump_messages();
  EXPECT_FALSE(IsZoomed(second));
  form->host.CloseButton().SetValue(true);
  ptest_pump_messages();
  // The close press destroys second alone; first, the window the host was told of, survives.
  EXPECT_FALSE(IsWindow(second));
  EXPECT_TRUE(IsWindow(first));
}

// WM_DRAWITEM for one window: its owner is asked to draw it.
HWND g_drawn = nullptr;
// Counts the WM_DRAWITEM messages whose item is g_drawn; OwnerDrawsOnRepaint resets it.
int g_drawItems = 0;
// A WH_CALLWNDPROC hook sees each sent message before its window procedure. A WM_DRAWITEM whose
// DRAWITEMSTRUCT names g_drawn is counted, and the hook chain always continues.
LRESULT CALLBACK CountDrawItems(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent && sent->message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(sent->lParam);
    if (item && item->hwndItem == g_drawn) ++g_drawItems;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int OwnerDrawsOnRepaint(HWND button) {
  g_drawn = button;
  g_drawItems = 0;
  // The hook covers only this thread, where the button and its owner run. The repaint is forced
  // and pumped while the hook is in place, and the hook is removed before the count is returned.
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, CountDrawItems, nullptr, GetCurrentThreadId());
  InvalidateRect(button, nullptr, TRUE);
  ptest_pump_messages();
  UnhookWindowsHookEx(hook);
  g_drawn = nullptr;
  return g_drawItems;
}

TEST_F(HostTest, ACaptionButtonStaysDrawnByItsOwnerAfterItTookTheFocus) {
  form->host.Capture(form->tbrMenu);
  HWND child = NewChild();
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
  form->host.ShowMDIButtons(child, true);
  ptest_pump_messages();
  // The minimize button is checked first, to show it is owner-drawn before it has the focus.
  const HWND button = form->host.MinimizeButton().hWnd();
  ASSERT_GT(OwnerDrawsOnRepaint(button), 0) << "the owner draws the glyph";
  // A click gives the button the focus first, and the form moves the default mark to it.
  SetFocus(button);
  ptest_pump_messages();
  // Taking the focus must not press the button, so the child is still maximised.
  EXPECT_EQ(GetFocus(), button);
  ASSERT_TRUE(IsZoomed(child));
  // Gaining the focus must not change the button's type: it stays BS_OWNERDRAW, and repaints still
  // reach the owner.
  EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_GT(OwnerDrawsOnRepaint(button), 0);
}

}  // namespace
