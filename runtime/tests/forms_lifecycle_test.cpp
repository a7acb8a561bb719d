/*
 * Checks the order and effect of a form's lifecycle events. frmRecorder appends the name of each
 * event it receives to the shared g_events list. Each test drives a form through Show, Load,
 * Unload, Move, posted window messages or the run loop, then compares that list and the window's
 * state with what the runtime should produce. Fields on the recorder let a test cancel QueryUnload
 * or Unload, post a close from Load, or run a callback from Activate, so the cancelled and modal
 * paths are reached without user input.
 */
#include "runtime/forms/forms.h"

#include "raised_error.h"

#include <platform/testing.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;
using testsupport::raised_error;

// Shared by every frmRecorder and the tests. Handlers append to it in the order the runtime calls
// them. It outlives the forms, so the Terminate of a destroyed form can still be checked.
std::vector<std::string> g_events;

// A form that writes down every event it gets, and can be told to cancel.
class frmRecorder : public Form {
 public:
  // The sizes are in twips; at 15 twips per pixel, 3000 by 2000 gives the 200 by 133 pixel client
  // that GeometryIsInTwips expects.
  frmRecorder() : Form("frmRecorder") { SetClientSize(3000, 2000); }
  // A test sets this to 1 to cancel; it is copied into the Cancel argument of QueryUnload, as
  // cancel_unload is for Unload.
  int cancel_query = 0;
  int cancel_unload = 0;
  // When set, Load posts WM_CLOSE to the form's own window, so the form unloads once messages are
  // dispatched; the modal and run-loop tests end this way without user input.
  bool close_in_load = false;
  // Called after Activate is recorded, so a test can look at other windows while this form is
  // active, as the modal test does while Show is still blocking.
  std::function<void()> on_activate;

 protected:
  void Form_Initialize() override { g_events.push_back("Initialize"); }
  void Form_Load() override {
    g_events.push_back("Load");
    // Posting rather than closing directly leaves the close queued until loading has finished and
    // a message loop runs.
    if (close_in_load) PostMessageA(hWnd(), WM_CLOSE, 0, 0);
  }
  void Form_Resize() override { g_events.push_back("Resize"); }
  void Form_Activate() override {
    g_events.push_back("Activate");
    if (on_activate) on_activate();
  }
  void Form_Deactivate() override { g_events.push_back("Deactivate"); }
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    // UnloadMode is recorded with the event, so tests can tell a close from code (1 here) from one
    // through the close box (0).
    g_events.push_back("QueryUnload " + std::to_string(UnloadMode));
    Cancel = cancel_query;
  }
  void Form_Unload(int& Cancel) override {
    g_events.push_back("Unload");
    Cancel = cancel_unload;
  }
  void Form_Terminate() override { g_events.push_back("Terminate"); }
};

class FormsLifecycle : public ::testing::Test {
 protected:
  // Leftover events from an earlier test would shift every index and count checked below.
  void SetUp() override { g_events.clear(); }
};

TEST_F(FormsLifecycle, ShowAndUnloadRunTheEventsInTheRuntimesOrder) {
  {
    // The inner scope drops the last reference after Unload, so Terminate is checked outside it.
    ComPtr<frmRecorder> form = New<frmRecorder>();
    EXPECT_FALSE(form->IsLoaded());
    form->Show();
    ptest_pump_messages();
    EXPECT_TRUE(form->IsLoaded());
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(IsWindowVisible(form->hWnd()));
    EXPECT_EQ(Forms().Count(), 1);
    // Returns true when nothing cancelled, after running QueryUnload with mode 1 and then Unload.
    EXPECT_TRUE(form->Unload());
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_EQ(Forms().Count(), 0);
    EXPECT_EQ(g_events.back(), "Unload") << "the object lives on while a reference holds it";
  }
  // Terminate comes last, only after the ComPtr went out of scope: unloading ends the window but
  // not the object.
  std::vector<std::string> expected{"Initialize", "Load", "Resize", "Activate", "QueryUnload 1", "Unload", "Terminate"};
  EXPECT_EQ(g_events, expected);
}

TEST_F(FormsLifecycle, CancelInQueryUnloadOrUnloadKeepsTheFormLoaded) {
  ComPtr<frmRecorder> form = New<frmRecorder>();
  form->Show();
  form->cancel_query = 1;
  EXPECT_FALSE(form->Unload());
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_EQ(g_events.back(), "QueryUnload 1") << "a cancelled QueryUnload runs no Unload";
  form->cancel_query = 0;
  // A cancel from Unload comes after QueryUnload has passed; the window must still be shown
  // afterwards, neither hidden nor destroyed.
  form->cancel_unload = 1;
  EXPECT_FALSE(form->Unload());
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_TRUE(IsWindowVisible(form->hWnd()));
  form->cancel_unload = 0;
  // With both cancels cleared the same form unloads, so no loaded form is left for later tests.
  EXPECT_TRUE(form->Unload());
}

TEST_F(FormsLifecycle, TheCloseBoxUnloadsWithControlMenuMode) {
  ComPtr<frmRecorder> form = New<frmRecorder>();
  form->Show();
  HWND hwnd = form->hWnd();
  // A posted WM_CLOSE stands for the close box being pressed; it takes effect only when pumped.
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  ptest_pump_messages();
  EXPECT_FALSE(form->IsLoaded());
  // The window handle is gone, not merely hidden.
  EXPECT_FALSE(IsWindow(hwnd));
  // form still holds the object, so no Terminate follows: the list ends with QueryUnload 0 and
  // then Unload, leaving the QueryUnload second from the end.
  EXPECT_EQ(g_events[g_events.size() - 2], "QueryUnload 0");
}

TEST_F(FormsLifecycle, ResizeRunsOnlyWhenTheSizeChanges) {
  ComPtr<frmRecorder> form = New<frmRecorder>();
  form->Show();
  // Counts exact matches of "Resize"; the first one comes from Show.
  auto resizes = [] { return std::count(g_events.begin(), g_events.end(), "Resize"); };
  EXPECT_EQ(resizes(), 1);
  // Moves 300 twips, 20 pixels, to the right with the size unchanged.
  form->Move(form->Left() + 300, form->Top(), form->Width(), form->Height());
  ptest_pump_messages();
  EXPECT_EQ(resizes(), 1) << "a move is no resize";
  // Width grows by 600 twips, 40 pixels, so one more Resize is expected.
  form->Move(form->Left(), form->Top(), form->Width() + 600, form->Height());
  ptest_pump_messages();
  EXPECT_EQ(resizes(), 2);
  form->Unload();
}

TEST_F(FormsLifecycle, GeometryIsInTwips) {
  ComPtr<frmRecorder> form = New<frmRecorder>();
  // The pixel expectations below hold only at 15 twips per pixel on both axes.
  EXPECT_EQ(Screen().TwipsPerPixelX(), 15);
  EXPECT_EQ(Screen().TwipsPerPixelY(), 15);
  // Load alone creates the window, which is enough to measure it.
  form->Load();
  // 200 pixels times 15 is exactly 3000, so the width reads back unchanged.
  EXPECT_DOUBLE_EQ(form->ScaleWidth(), 3000);
  RECT client{};
  GetClientRect(form->hWnd(), &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 133) << "2000 twips is 133.3 pixels";
  // 133 whole pixels times 15 gives 1995 twips, not the 2000 that was asked for.
  EXPECT_DOUBLE_EQ(form->ScaleHeight(), 1995) << "the window has whole pixels";
  // Move sets the outer window in twips: 1500, 750, 6000 and 4500 divided by 15 give the 100, 50,
  // 400 and 300 pixels checked below.
  form->Move(1500, 750, 6000, 4500);
  RECT r{};
  GetWindowRect(form->hWnd(), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_DOUBLE_EQ(form->Width(), 6000);
  form->Unload();
}

TEST_F(FormsLifecycle, TheDefaultInstanceIsMadeAgainAfterUnload) {
  // Returns the same object until it is unloaded. It holds the only reference here, so Unload ends
  // the object and the next call builds a new one.
  frmRecorder& first = default_instance<frmRecorder>();
  first.Show();
  EXPECT_EQ(&default_instance<frmRecorder>(), &first);
  first.Unload();
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Terminate"), 1)
      << "nothing else held the unloaded default instance";
  frmRecorder& second = default_instance<frmRecorder>();
  second.Load();
  // Initialize and Load each ran once per instance, two instances in all.
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Initialize"), 2);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Load"), 2);
  second.Unload();
}

TEST_F(FormsLifecycle, ModalShowDisablesTheOtherFormsAndReturnsAfterUnload) {
  ComPtr<frmRecorder> owner = New<frmRecorder>();
  owner->Show();
  ComPtr<frmRecorder> dialog = New<frmRecorder>();
  // rtStartUpOwner places the dialog over the owner that is passed to Show.
  dialog->SetStartUpPosition(rtStartUpOwner);
  // Load posts the close, which ends the modal loop that Show enters.
  dialog->close_in_load = true;
  bool owner_enabled_while_modal = true;
  // Activate runs while Show is still inside its modal loop, the one point where the owner's
  // disabled state can be seen.
  dialog->on_activate = [&] { owner_enabled_while_modal = IsWindowEnabled(owner->hWnd()); };
  // Drops the owner's events, so the search below sees only the dialog's.
  g_events.clear();
  // Blocks until the dialog unloads; the posted close arrives as QueryUnload 0, the close-box
  // mode.
  dialog->Show(rtModal, owner.get());
  EXPECT_FALSE(dialog->IsLoaded()) << "Show returns once the modal form is unloaded";
  EXPECT_FALSE(owner_enabled_while_modal);
  // Once the modal Show returns, the owner is enabled again.
  EXPECT_TRUE(IsWindowEnabled(owner->hWnd()));
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "QueryUnload 0"), g_events.end());
  owner->Unload();
}

TEST_F(FormsLifecycle, ModalShowOfAVisibleFormRaises400) {
  ComPtr<frmRecorder> form = New<frmRecorder>();
  form->Show();
  // A form already shown modeless cannot be shown modally; raised_error returns the runtime error
  // number the lambda raises, 400 here.
  EXPECT_EQ(raised_error([&] { form->Show(rtModal); }), 400);
  form->Unload();
}

TEST_F(FormsLifecycle, StartUpPositionCentresOnTheOwner) {
  ComPtr<frmRecorder> owner = New<frmRecorder>();
  // Manual start-up keeps the position given to Move, so the owner sits at 1500, 1500.
  owner->SetStartUpPosition(rtStartUpManual);
  owner->Move(1500, 1500, 9000, 6000);
  owner->Show();
  ComPtr<frmRecorder> child = New<frmRecorder>();
  child->SetStartUpPosition(rtStartUpOwner);
  // Only the size matters; the centring replaces the position.
  child->Move(0, 0, 3000, 1500);
  child->Show(rtModeless, owner.get());
  // Centred on the owner: left is 1500 + (9000 − 3000) / 2 = 4500 and top is 1500 + (6000 − 1500)
  // / 2 = 3750 twips.
  EXPECT_DOUBLE_EQ(child->Left(), 1500 + (9000 - 3000) / 2);
  EXPECT_DOUBLE_EQ(child->Top(), 1500 + (6000 - 1500) / 2);
  child->Unload();
  owner->Unload();
}

TEST_F(FormsLifecycle, AnErrorInLoadReachesTheShowAndLeavesNothingLoaded) {
  struct frmFails : Form {
    frmFails() : Form("frmFails") {}
    // Raises error 429 from inside Load; only the number is checked when it comes out of Show.
    void Form_Load() override { runtime::raise(429, "vlpages", "Component can't create object"); }
  };
  ComPtr<frmFails> form = New<frmFails>();
  // The error passes out of the modal Show, and the half-loaded form must not remain in Forms.
  EXPECT_EQ(raised_error([&] { form->Show(rtModal); }), 429);
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_EQ(Forms().Count(), 0);
}

TEST_F(FormsLifecycle, ActivateAndDeactivateFollowTheActiveForm) {
  ComPtr<frmRecorder> a = New<frmRecorder>();
  ComPtr<frmRecorder> b = New<frmRecorder>();
  a->Show();
  b->Show();
  ptest_pump_messages();
  // Clears the events of both Show calls, so only the switch is compared.
  g_events.clear();
  // Taking activation from b to a must record b's Deactivate before a's Activate.
  SetActiveWindow(a->hWnd());
  ptest_pump_messages();
  std::vector<std::string> expected{"Deactivate", "Activate"};
  EXPECT_EQ(g_events, expected);
  b->Unload();
  a->Unload();
}

TEST_F(FormsLifecycle, RunReturnsWhenTheLastFormUnloads) {
  ComPtr<frmRecorder> form = New<frmRecorder>();
  // The form closes itself as it loads, so run has a last form to wait for.
  form->close_in_load = true;
  form->Show();
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(form->IsLoaded());
  // A WM_QUIT left queued would end the message loops of the tests after this one.
  MSG quit;
  EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the quit ends with the loop";
}

}  // namespace
