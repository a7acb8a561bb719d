/*
 * Tests check boxes, command buttons, list boxes and combo boxes on a settings dialog. It covers
 * when Click runs, how Enter and Esc reach the Default and Cancel buttons, how the default frame
 * follows the focus, a modal Show that ends by unloading, and how items, selection and ItemData
 * reach the underlying windows. Each fixture test gets a freshly shown frmSettings, whose handlers
 * append to events so that the order of Click calls can be checked.
 */
#include "runtime/forms/check_box.h"
#include "runtime/forms/combo_box.h"
#include "runtime/forms/command_button.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/list_box.h"
#include "runtime/forms/text_box.h"
#include "runtime/interaction.h"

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

class frmSettings : public Form {
 public:
  frmSettings() : Form("frmSettings") {
    SetBorderStyle(rtFixedDialog);
    SetClientSize(5295, 3450);
    txtAuthor2.Move(240, 480, 4215, 285);
    chkCharset.Move(240, 1320, 4215, 255);
    chkCharset.SetCaption("Use default charset.");
    lstFiles.Move(240, 1700, 2000, 900);
    cboCharset.Move(2400, 1700, 2000, 315);
    // Style 2 is the drop-down list, whose text can only be one of its items.
    cboCharset.SetStyle(2);
    btnOK.Move(2040, 3000, 975, 375);
    btnOK.SetCaption("OK");
    btnOK.SetDefault(true);
    btnCancel.Move(4200, 3000, 975, 375);
    btnCancel.SetCaption("CANCEL");
    btnCancel.SetCancel(true);
    chkCharset.Click.connect([this] { events.push_back("chkCharset_Click " + std::to_string(chkCharset.Value())); });
    btnOK.Click.connect([this] { events.push_back("btnOK_Click"); });
    // Cancel's handler unloads the form, and the Esc and modal tests depend on that.
    btnCancel.Click.connect([this] {
      events.push_back("btnCancel_Click");
      Unload();
    });
    lstFiles.Click.connect([this] { events.push_back("lstFiles_Click " + std::to_string(lstFiles.ListIndex())); });
    cboCharset.Click.connect([this] { events.push_back("cboCharset_Click " + cboCharset.Text()); });
  }
  TextBox txtAuthor2{*this, "txtAuthor2"};
  CheckBox chkCharset{*this, "chkCharset"};
  ListBox lstFiles{*this, "lstFiles"};
  ComboBox cboCharset{*this, "cboCharset"};
  CommandButton btnOK{*this, "btnOK"};
  CommandButton btnCancel{*this, "btnCancel"};
  std::vector<std::string> events;
};

class ButtonsAndLists : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<frmSettings>();
    form->Show();
    ptest_pump_messages();
  }
  void TearDown() override {
    // Tests that press Cancel have already unloaded the form.
    if (form->IsLoaded()) form->Unload();
  }
  ComPtr<frmSettings> form;
};

TEST_F(ButtonsAndLists, ACheckBoxRunsClickOnlyWhenItsValueChanges) {
  // A value equal to the current one runs no Click, so four calls give only two events.
  form->chkCharset.SetValue(1);
  form->chkCharset.SetValue(1);
  form->chkCharset.SetValue(0);
  form->chkCharset.SetValue(0);
  EXPECT_EQ(form->events, (std::vector<std::string>{"chkCharset_Click 1", "chkCharset_Click 0"}));
  EXPECT_EQ(SendMessageA(form->chkCharset.hWnd(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // 3 is not an accepted value and raises 380.
  EXPECT_EQ(raised_error([&] { form->chkCharset.SetValue(3); }), 380);
  // A late-bound Value is the default member.
  Late(form->dispatch()).get("chkCharset").put("Value", runtime::com::Variant(LONG(1)));
  EXPECT_EQ(SendMessageA(form->chkCharset.hWnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonsAndLists, AUserClickTogglesTheBox) {
  RECT r{};
  GetWindowRect(form->chkCharset.hWnd(), &r);
  // Clicks near the left edge at mid-height, once to check the box and again to clear it.
  ptest_inject_click(PTEST_BUTTON_LEFT, r.left + 6, (r.top + r.bottom) / 2);
  runtime::DoEvents();
  EXPECT_EQ(form->chkCharset.Value(), 1);
  ptest_inject_click(PTEST_BUTTON_LEFT, r.left + 6, (r.top + r.bottom) / 2);
  runtime::DoEvents();
  EXPECT_EQ(form->chkCharset.Value(), 0);
  EXPECT_EQ(form->events, (std::vector<std::string>{"chkCharset_Click 1", "chkCharset_Click 0"}));
}

TEST_F(ButtonsAndLists, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  form->txtAuthor2.SetFocus();
  ptest_inject_key_press(VK_RETURN);
  runtime::DoEvents();
  EXPECT_EQ(form->events, std::vector<std::string>{"btnOK_Click"});
  EXPECT_EQ(form->txtAuthor2.Text(), "") << "the Enter leaves no character behind";
  ptest_inject_key_press(VK_ESCAPE);
  runtime::DoEvents();
  EXPECT_EQ(form->events.back(), "btnCancel_Click");
  EXPECT_FALSE(form->IsLoaded());
}

// The focused push button shows the default frame and Enter presses it; elsewhere the form's
// Default button has the frame back.
TEST_F(ButtonsAndLists, TheFocusedButtonShowsTheDefaultFrame) {
  // The default frame is the BS_DEFPUSHBUTTON style on the button's window.
  auto is_default = [](CommandButton& b) {
    return (GetWindowLongA(b.hWnd(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  struct Case {
    Control* focus;
    bool ok_default, cancel_default;
  };
  // Whenever the focus is on a control that is not a push button, the frame goes back to btnOK,
  // the Default button.
  const Case cases[] = {
      {&form->txtAuthor2, true, false}, {&form->btnCancel, false, true},  {&form->btnOK, true, false},
      {&form->btnCancel, false, true},  {&form->chkCharset, true, false},
  };
  for (const Case& c : cases) {
    c.focus->SetFocus();
    EXPECT_EQ(is_default(form->btnOK), c.ok_default) << c.focus->Name();
    EXPECT_EQ(is_default(form->btnCancel), c.cancel_default) << c.focus->Name();
  }
  form->btnCancel.SetFocus();
  // Enter with btnCancel focused presses btnCancel, not btnOK, and its Click unloads the form.
  ptest_inject_key_press(VK_RETURN);
  runtime::DoEvents();
  EXPECT_EQ(form->events, std::vector<std::string>{"btnCancel_Click"});
}

TEST_F(ButtonsAndLists, ModalShowReturnsWhenTheCancelButtonUnloadsTheForm) {
  form->Unload();
  ComPtr<frmSettings> dialog = New<frmSettings>();
  // Esc waits in the queue for the dialog's own loop.
  struct frmStarter : Form {
    frmStarter() : Form("frmStarter") {}
  };
  // An owner is shown so the modal dialog has a window to disable and later enable again.
  ComPtr<frmStarter> owner = New<frmStarter>();
  owner->Show();
  ptest_pump_messages();
  dialog->SetStartUpPosition(rtStartUpOwner);
  dialog->btnCancel.GotFocus.connect([] {});
  bool injected = false;
  // Esc is injected only the first time txtAuthor2 gets the focus, and it waits in the queue for
  // the modal loop that Show runs.
  dialog->txtAuthor2.GotFocus.connect([&] {
    if (!injected) ptest_inject_key_press(VK_ESCAPE);
    injected = true;
  });
  // Modal Show returns only after the dialog has unloaded.
  dialog->Show(rtModal, owner.get());
  EXPECT_TRUE(injected);
  EXPECT_FALSE(dialog->IsLoaded());
  // The owner is enabled again once the modal loop ends.
  EXPECT_TRUE(IsWindowEnabled(owner->hWnd()));
  owner->Unload();
}

TEST_F(ButtonsAndLists, ListsKeepTheirItemsSortedOrNotAndRunClickOnANewSelection) {
  ListBox& list = form->lstFiles;
  list.AddItem("htm");
  list.AddItem("asp");
  // Inserted at index 1, so the list reads htm, php, asp and NewIndex is 1.
  list.AddItem("php", 1);
  EXPECT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.List(1), "php");
  EXPECT_EQ(list.NewIndex(), 1);
  list.SetItemData(2, 2000);
  EXPECT_EQ(SendMessageA(list.hWnd(), LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(list.hWnd(), LB_GETITEMDATA, 2, 0), 2000);
  // The second call selects the same item, so it runs no Click.
  list.SetListIndex(2);
  list.SetListIndex(2);
  EXPECT_EQ(form->events, std::vector<std::string>{"lstFiles_Click 2"});
  // Removing item 0 moves asp from index 2 to index 1.
  list.RemoveItem(0);
  EXPECT_EQ(list.ListIndex(), 1) << "the selection follows its item";
  EXPECT_EQ(list.Text(), "asp");
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
  // Removing from an empty list raises 381.
  EXPECT_EQ(raised_error([&] { list.RemoveItem(0); }), 381);
}

TEST_F(ButtonsAndLists, ADropDownListComboBoxTextIsItsSelectedItem) {
  ComboBox& combo = form->cboCharset;
  combo.AddItem("utf-8");
  combo.AddItem("iso-8859-1");
  // No item is selected yet, so the text is empty.
  EXPECT_EQ(combo.Text(), "");
  combo.SetText("iso-8859-1");
  EXPECT_EQ(combo.ListIndex(), 1);
  EXPECT_EQ(SendMessageA(combo.hWnd(), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(form->events, std::vector<std::string>{"cboCharset_Click iso-8859-1"});
  // A text that matches no item raises 383.
  EXPECT_EQ(raised_error([&] { combo.SetText("koi8-r"); }), 383);
}

TEST(SortedLists, SortedListsPutEachItemInItsPlace) {
  struct frmList : Form {
    // Sorted is set in the constructor, before the form loads and the list gets its window.
    frmList() : Form("frmList") { lst.SetSorted(true); }
    ListBox lst{*this, "lst"};
  };
  ComPtr<frmList> form = New<frmList>();
  for (const char* item : {"PHP", "asp", "Htm", "ssi"}) form->lst.AddItem(item);
  std::vector<std::string> items;
  for (int i = 0; i < form->lst.ListCount(); ++i) items.push_back(form->lst.List(i));
  // The order ignores case, so "Htm" sorts between "asp" and "PHP".
  EXPECT_EQ(items, (std::vector<std::string>{"asp", "Htm", "PHP", "ssi"}));
  // The items were added while the list had no window; Load creates the window, which must show
  // the kept order.
  form->Load();
  char text[16] = {};
  SendMessageA(form->lst.hWnd(), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Htm") << "the window gets the items the form kept before it loaded";
  form->Unload();
}

}  // namespace
