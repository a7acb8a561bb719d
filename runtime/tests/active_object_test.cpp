/*
 * Tests how a form routes key-downs to the in-place active object of its focused user control.
 * SetUp gives ucEdit the focus and registers a KeyTaker through the frame window that the control
 * reports. Each key-down is then offered to KeyTaker's TranslateAccelerator ahead of menu
 * shortcuts and the form's dialog keys, and goes on when the object answers S_FALSE. Other tests
 * check that the slot empties when the focus leaves or the form unloads, and that the control's
 * own active object claims no key.
 */
#include "runtime/com/object.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/menu.h"
#include "runtime/forms/text_box.h"
#include "runtime/forms/user_control.h"
#include "runtime/interaction.h"

#include <oleidl.h>
#include <platform/testing.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;

// An active object that uses the Down key and Ctrl+O and records every key-down it is offered.
class KeyTaker final : public runtime::com::Object<KeyTaker, IOleInPlaceActiveObject> {
 public:
  // Keeps the window only as a handle, which GetWindow reports back.
  explicit KeyTaker(HWND window) : window_(window) {}
  std::vector<WPARAM> offered;
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override {
    *phwnd = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) override {
    // Only key-downs are recorded, so offered counts presses, not releases or characters.
    if (msg->message != WM_KEYDOWN) return S_FALSE;
    offered.push_back(msg->wParam);
    // S_OK claims the key so it goes no further; S_FALSE leaves it to the form.
    return msg->wParam == VK_DOWN || msg->wParam == 'O' ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

 private:
  HWND window_;
};

class ucPlain : public UserControl {
 public:
  ucPlain(Container& container, std::string_view name) : UserControl(container, name, "ucPlain") {}
};

class frmHost : public Form {
 public:
  frmHost() : Form("frmHost") {
    SetClientSize(6000, 3600);
    ucEdit.Move(120, 120, 3000, 1000);
    ucEdit.SetTabStop(true);
    txtOther.Move(120, 1500, 3000, 285);
    mnuFile.SetCaption("&File");
    mnuFileOpen.SetCaption("&Open...");
    mnuFileOpen.SetShortcut('O', rtCtrlMask);
    mnuFileOpen.Click.connect([this] { ++opens; });
  }
  ucPlain ucEdit{*this, "ucEdit"};
  TextBox txtOther{*this, "txtOther"};
  Menu mnuFile{*this, "mnuFile"};
  Menu mnuFileOpen{mnuFile, "mnuFileOpen"};
  int opens = 0;
};

class ActiveObject : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<frmHost>();
    form->Show();
    ptest_pump_messages();
    // Made after Show and the pump, so ucEdit already has the window handle it reports.
    taker = runtime::com::make<KeyTaker>(form->ucEdit.hWnd());
    ComPtr<IOleInPlaceUIWindow> frame, document;
    form->ucEdit.GetInPlaceWindows(frame, document);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(document) << "a form that is no MDI child is only the frame";
    form->ucEdit.SetFocus();
    // The object is set through the frame while ucEdit has the focus, which ActiveObject then
    // reports.
    ASSERT_EQ(frame->SetActiveObject(taker.get(), nullptr), S_OK);
  }
  void TearDown() override {
    if (form->IsLoaded()) form->Unload();
  }
  void press(UINT vk, bool ctrl = false) {
    // Ctrl goes in as a key of its own, so a Ctrl combination offers two key-downs to the active
    // object.
    if (ctrl) ptest_inject_key(VK_CONTROL, TRUE);
    ptest_inject_key_press(vk);
    if (ctrl) ptest_inject_key(VK_CONTROL, FALSE);
    runtime::DoEvents();
  }
  ComPtr<frmHost> form;
  ComPtr<KeyTaker> taker;
};

TEST_F(ActiveObject, TheFocusedControlsObjectGetsKeysBeforeTheMenuShortcuts) {
  EXPECT_EQ(form->ActiveObject(), taker.get());
  press('O', true);
  EXPECT_EQ(form->opens, 0) << "the active object used Ctrl+O first";
  ASSERT_EQ(taker->offered.size(), 2u);  // Ctrl, then O
  EXPECT_EQ(taker->offered.back(), WPARAM('O'));
}

TEST_F(ActiveObject, AKeyTheObjectLeavesGoesOnToTheForm) {
  press(VK_TAB);
  ASSERT_FALSE(taker->offered.empty());
  EXPECT_EQ(taker->offered.back(), WPARAM(VK_TAB));
  EXPECT_EQ(form->ActiveControl(), &form->txtOther) << "the form's dialog keys moved the focus";
}

TEST_F(ActiveObject, TheSlotEmptiesWhenTheFocusLeavesTheControl) {
  form->txtOther.SetFocus();
  press('O', true);
  EXPECT_EQ(form->opens, 1);
  EXPECT_TRUE(taker->offered.empty());
  EXPECT_EQ(form->ActiveObject(), nullptr);
}

TEST_F(ActiveObject, TheSlotEmptiesWhenTheControlEnds) {
  // AddRef returns the new count, so subtracting one and then releasing reads the current count
  // without changing it.
  ULONG before = taker->AddRef() - 1;
  taker->Release();
  form->Unload();
  EXPECT_EQ(form->ActiveObject(), nullptr);
  ULONG after = taker->AddRef() - 1;
  taker->Release();
  EXPECT_EQ(after, before - 1) << "the form released its reference";
}

TEST_F(ActiveObject, TheControlsOwnObjectAnswersItsWindowAndLeavesEveryKey) {
  IOleInPlaceActiveObject* own = form->ucEdit.InPlaceActiveObject();
  ASSERT_NE(own, nullptr);
  HWND hwnd = nullptr;
  EXPECT_EQ(own->GetWindow(&hwnd), S_OK);
  EXPECT_EQ(hwnd, form->ucEdit.hWnd());
  // A Down key-down, which KeyTaker would claim, shows that the control's own object claims none.
  MSG msg{hwnd, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
  EXPECT_EQ(own->TranslateAccelerator(&msg), S_FALSE);
}

}  // namespace
