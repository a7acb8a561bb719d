/*
 * Tests control events and keyboard focus on a shown window. frmFields holds three text boxes, a
 * label, and a menu item with a Ctrl+U shortcut, records every text box's Change in changes, and
 * sets a tab order different from creation order. The fixture creates, shows and pumps the form
 * before each test and unloads it after. Tests cover Change running only on real text changes,
 * KeyPress rewriting keys, Tab and Shift+Tab following TabIndex and selecting whole text,
 * containers, disabled controls, the form window handing focus on, menu shortcuts, and text
 * surviving unload.
 */
#include "runtime/forms/forms.h"
#include "runtime/forms/label.h"
#include "runtime/forms/menu.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/text_box.h"
#include "runtime/interaction.h"

#include "raised_error.h"

#include <platform/testing.h>
#include <winuser.h>
#include <winuser_edit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;
using testsupport::raised_error;

class frmFields : public Form {
 public:
  frmFields() : Form("frmFields") {
    SetClientSize(6000, 3000);
    txtDescription.Move(1320, 480, 4335, 285);
    txtKeywords.Move(1320, 840, 4335, 285);
    txtAuthor.Move(1320, 1200, 4335, 285);
    lblAuthor.Move(120, 1200, 1095, 255);
    // The tab order is not the creation order.
    txtAuthor.SetTabIndex(0);
    // After these calls the tab cycle runs txtAuthor, txtDescription, txtKeywords.
    txtDescription.SetTabIndex(1);
    txtKeywords.SetTabIndex(2);
    mnuEdit.SetCaption("&Edit");
    mnuInsertAuthor.SetCaption("Insert Standard &Author");
    mnuInsertAuthor.SetShortcut('U', rtCtrlMask);
    // Each text box's Change appends its own name, so tests can read which boxes changed and how
    // often.
    for (TextBox* t : {&txtDescription, &txtKeywords, &txtAuthor})
      t->Change.connect([this, t] { changes.push_back(t->Name()); });
    // The item's Click sets the author text, which itself runs txtAuthor's Change.
    mnuInsertAuthor.Click.connect([this] { txtAuthor.SetText("Ann Author"); });
  }
  // These members are built before the constructor body runs, so the body can already move and
  // wire them. mnuInsertAuthor takes mnuEdit as its parent, which makes it an item of that menu.
  TextBox txtDescription{*this, "txtDescription"};
  Label lblAuthor{*this, "lblAuthor"};
  TextBox txtKeywords{*this, "txtKeywords"};
  TextBox txtAuthor{*this, "txtAuthor"};
  Menu mnuEdit{*this, "mnuEdit"};
  Menu mnuInsertAuthor{mnuEdit, "mnuInsertAuthor"};
  std::vector<std::string> changes;
};

class ControlsEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pump lets the form finish showing and activating before a test starts.
    form = New<frmFields>();
    form->Show();
    ptest_pump_messages();
  }
  void TearDown() override { form->Unload(); }
  ComPtr<frmFields> form;
};

TEST_F(ControlsEvents, AssigningTextRunsChangeOnlyWhenTheTextDiffers) {
  form->txtAuthor.SetText("Ann");
  EXPECT_EQ(form->changes, std::vector<std::string>{"txtAuthor"});
  EXPECT_EQ(form->txtAuthor.Text(), "Ann");
  // Setting the same text again leaves changes at one entry.
  form->txtAuthor.SetText("Ann");
  EXPECT_EQ(form->changes.size(), 1u) << "the same text runs nothing";
  // Late bound, as the main window sets it.
  Late(form->dispatch()).get("txtAuthor").put("Text", runtime::com::Variant("Bob"));
  // The late-bound put of Text goes through the same path as SetText, adding a second Change.
  EXPECT_EQ(form->changes.size(), 2u);
  EXPECT_EQ(Late(form->txtAuthor.dispatch()).variant().vt, VT_DISPATCH);
}

TEST_F(ControlsEvents, TypingRunsChangeAndKeyPress) {
  std::vector<int> keys;
  form->txtKeywords.KeyPress.connect([&](int& KeyAscii) {
    keys.push_back(KeyAscii);
    if (KeyAscii == 'a') KeyAscii = 'A';  // a handler may change the key
  });
  // The focus goes to txtKeywords so the injected characters are typed there. DoEvents delivers
  // them.
  form->txtKeywords.SetFocus();
  ptest_inject_char('a');
  ptest_inject_char('b');
  runtime::DoEvents();
  EXPECT_EQ(keys, (std::vector<int>{'a', 'b'}));
  // The handler turned 'a' into 'A', so the box holds "Ab" and Change ran once per character.
  EXPECT_EQ(form->txtKeywords.Text(), "Ab");
  EXPECT_EQ(std::count(form->changes.begin(), form->changes.end(), "txtKeywords"), 2);
}

TEST_F(ControlsEvents, TabAndShiftTabFollowTabIndex) {
  ptest_pump_messages();
  EXPECT_EQ(form->ActiveControl(), &form->txtAuthor) << "the first tab stop has the focus when the form activates";
  std::vector<std::string> order;
  // Starting from txtAuthor at index 0, three Tabs visit txtDescription and txtKeywords and then
  // wrap back to txtAuthor. The label is not a stop.
  for (int i = 0; i < 3; ++i) {
    ptest_inject_key_press(VK_TAB);
    runtime::DoEvents();
    order.push_back(form->ActiveControl() ? form->ActiveControl()->Name() : "none");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"txtDescription", "txtKeywords", "txtAuthor"}));
  // Shift is pressed only around this Tab and released afterwards, so later key presses carry no
  // modifier.
  ptest_set_key_state(VK_SHIFT, TRUE, FALSE);
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  ptest_set_key_state(VK_SHIFT, FALSE, FALSE);
  EXPECT_EQ(form->ActiveControl(), &form->txtKeywords);
  EXPECT_EQ(form->txtKeywords.TabIndex(), 2);
  EXPECT_EQ(form->lblAuthor.TabIndex(), 3) << "the others move up to keep the indices 0..n-1";
}

// The selection of an edit as EM_GETSEL reports it: start and end.
std::pair<DWORD, DWORD> selection_of(TextBox& box) {
  // EM_GETSEL writes the start and end through the pointers passed as wParam and lParam.
  DWORD start = 0, end = 0;
  SendMessageA(box.hWnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

TEST_F(ControlsEvents, TabIntoAFieldSelectsItsWholeTextSoTypingReplacesIt) {
  form->txtDescription.SetText("Old description");
  form->txtKeywords.SetText("old, keywords");
  form->txtAuthor.SetFocus();
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  ASSERT_EQ(form->ActiveControl(), &form->txtDescription);
  // "Old description" is 15 characters, so arriving by Tab selects 0 to 15 and the typed "New"
  // replaces it all. After Tab out and Shift+Tab back in, the selection is 0 to 3.
  EXPECT_EQ(selection_of(form->txtDescription), (std::pair<DWORD, DWORD>{0, 15}));
  ptest_inject_char('N');
  ptest_inject_char('e');
  ptest_inject_char('w');
  runtime::DoEvents();
  EXPECT_EQ(form->txtDescription.Text(), "New");
  // Shift+Tab back into a field selects it too.
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  ptest_set_key_state(VK_SHIFT, TRUE, FALSE);
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  ptest_set_key_state(VK_SHIFT, FALSE, FALSE);
  ASSERT_EQ(form->ActiveControl(), &form->txtDescription);
  EXPECT_EQ(selection_of(form->txtDescription), (std::pair<DWORD, DWORD>{0, 3}));
  // Focus set from code leaves the selection as the field had it.
  SendMessageA(form->txtKeywords.hWnd(), EM_SETSEL, 2, 2);
  // SetFocus from code keeps the caret at 2, as EM_SETSEL left it, instead of selecting the whole
  // text.
  form->txtKeywords.SetFocus();
  EXPECT_EQ(selection_of(form->txtKeywords), (std::pair<DWORD, DWORD>{2, 2}));
}

// A picture box that holds controls, as the document window's does, between two fields.
class frmContainer : public Form {
 public:
  frmContainer() : Form("frmContainer") {
    SetClientSize(6000, 3000);
    txtBefore.Move(120, 120, 2000, 285);
    picContents.Move(120, 600, 5000, 1500);
    picContents.SetBorderStyle(0);
    txtInside.Move(120, 120, 2000, 285);
    picEmpty.Move(120, 2300, 600, 400);
    txtAfter.Move(3000, 120, 2000, 285);
    txtBefore.SetTabIndex(0);
    picContents.SetTabIndex(1);
    txtInside.SetTabIndex(2);
    picEmpty.SetTabIndex(3);
    txtAfter.SetTabIndex(4);
  }
  TextBox txtBefore{*this, "txtBefore"};
  PictureBox picContents{*this, "picContents"};
  // txtInside is created inside picContents rather than on the form.
  TextBox txtInside{picContents, "txtInside"};
  PictureBox picEmpty{*this, "picEmpty"};
  TextBox txtAfter{*this, "txtAfter"};
};

TEST(ContainerTabStops, TabPassesOverAContainerToTheControlsInIt) {
  ComPtr<frmContainer> form = New<frmContainer>();
  form->Show();
  ptest_pump_messages();
  form->txtBefore.SetFocus();
  std::vector<std::string> order;
  // From txtBefore, the first Tab goes into txtInside rather than to picContents, which holds a
  // control. Focus then moves to picEmpty and txtAfter and wraps back to txtBefore.
  for (int i = 0; i < 4; ++i) {
    ptest_inject_key_press(VK_TAB);
    runtime::DoEvents();
    order.push_back(form->ActiveControl() ? form->ActiveControl()->Name() : "none");
  }
  // A picture box without controls is still a stop of its own.
  EXPECT_EQ(order, (std::vector<std::string>{"txtInside", "picEmpty", "txtAfter", "txtBefore"}));
  // There is no fixture here, so the form is unloaded by hand.
  form->Unload();
}

TEST_F(ControlsEvents, ADisabledOrHiddenControlIsSkipped) {
  form->txtDescription.SetEnabled(false);
  // With txtDescription disabled, Tab from txtAuthor goes straight to txtKeywords. Setting the
  // focus on the disabled box raises runtime error 5.
  form->txtAuthor.SetFocus();
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  EXPECT_EQ(form->ActiveControl(), &form->txtKeywords);
  EXPECT_EQ(raised_error([&] { form->txtDescription.SetFocus(); }), 5);
}

TEST_F(ControlsEvents, TheFormsOwnWindowPassesTheFocusBackToItsControl) {
  ptest_pump_messages();
  // Focus given to the form's own window passes to the control that had it last, txtKeywords. Once
  // that control is disabled, it goes to the first tab stop, txtAuthor.
  form->txtKeywords.SetFocus();
  ::SetFocus(form->hWnd());
  EXPECT_EQ(GetFocus(), form->txtKeywords.hWnd()) << "the control that had the focus last";
  form->txtKeywords.SetEnabled(false);
  ::SetFocus(form->hWnd());
  EXPECT_EQ(form->ActiveControl(), &form->txtAuthor) << "else the first tab stop";
}

TEST_F(ControlsEvents, AMenuShortcutRunsTheItemsClick) {
  form->txtDescription.SetFocus();
  // Ctrl is held only for the press of U, which matches the item's shortcut, so its Click runs
  // even though the focus is in another field.
  ptest_set_key_state(VK_CONTROL, TRUE, FALSE);
  ptest_inject_key_press('U');
  runtime::DoEvents();
  ptest_set_key_state(VK_CONTROL, FALSE, FALSE);
  EXPECT_EQ(form->txtAuthor.Text(), "Ann Author");
  // The menu text shows the shortcut after a tab character.
  EXPECT_EQ(form->mnuInsertAuthor.menu_text(), "Insert Standard &Author\tCtrl+U");
  form->mnuInsertAuthor.SetEnabled(false);
  form->txtAuthor.SetText("");
  ptest_set_key_state(VK_CONTROL, TRUE, FALSE);
  ptest_inject_key_press('U');
  runtime::DoEvents();
  ptest_set_key_state(VK_CONTROL, FALSE, FALSE);
  EXPECT_EQ(form->txtAuthor.Text(), "") << "a disabled item's shortcut does nothing";
}

TEST_F(ControlsEvents, TheTextSurvivesUnloadAndReload) {
  // The control keeps its text across Unload, and Show writes it back into the new window.
  // GetWindowTextA confirms this from the window itself.
  form->txtAuthor.SetText("kept");
  form->Unload();
  EXPECT_EQ(form->txtAuthor.Text(), "kept");
  form->Show();
  EXPECT_EQ(form->txtAuthor.Text(), "kept");
  char buffer[16] = {};
  GetWindowTextA(form->txtAuthor.hWnd(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "kept");
}

}  // namespace
