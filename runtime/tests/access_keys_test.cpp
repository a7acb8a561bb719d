/*
 * Tests Alt+letter access keys on a form. Labels and frames pass the focus on to the next control,
 * buttons and check boxes take the focus and run Click, hidden or disabled controls ignore their
 * key, and a letter no control claims opens the matching menu. Each test starts from a freshly
 * shown frmKeys, injects keys through the platform test hooks and lets runtime::DoEvents dispatch
 * them.
 */
#include "runtime/forms/check_box.h"
#include "runtime/forms/command_button.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/frame.h"
#include "runtime/forms/label.h"
#include "runtime/forms/menu.h"
#include "runtime/forms/text_box.h"
#include "runtime/interaction.h"

#include <platform/testing.h>
#include <winuser.h>
#include <winuser_edit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;

// Access keys of every kind, and a menu whose access key no control takes.
class frmKeys : public Form {
 public:
  // The captions cover a plain "&" key, a doubled "&&" that shows a literal ampersand, a frame's
  // key and a hidden label's key; txtLast gives the tests a starting focus away from every marked
  // control.
  frmKeys() : Form("frmKeys") {
    SetClientSize(6000, 3600);
    lblTitle.SetCaption("&Title:");
    lblTitle.Move(120, 120, 1000, 255);
    txtTitle.Move(1200, 120, 3000, 285);
    chkBackup.SetCaption("Make a &backup");
    chkBackup.Move(1200, 520, 2500, 255);
    cmdOpen.SetCaption("&Open...");
    cmdOpen.Move(4400, 120, 1200, 375);
    lblAmpersand.SetCaption("Fish && &Chips");
    lblAmpersand.Move(120, 900, 1000, 255);
    txtChips.Move(1200, 900, 3000, 285);
    fraOptions.SetCaption("O&ptions");
    fraOptions.Move(120, 1300, 5000, 1000);
    // Placed inside fraOptions, its container, so Alt+P must reach it through the frame.
    txtInFrame.Move(200, 300, 2000, 285);
    lblHidden.SetCaption("&Keywords:");
    lblHidden.Move(120, 2500, 1000, 255);
    // Hidden, so its Alt+K must do nothing.
    lblHidden.SetVisible(false);
    txtLast.Move(1200, 2500, 3000, 285);
    mnuFile.SetCaption("&File");
    mnuFileExit.SetCaption("E&xit");
    // The Click handlers record into clicks so that tests can check whether a key also clicked a
    // control.
    cmdOpen.Click.connect([this] { clicks.push_back("cmdOpen"); });
    chkBackup.Click.connect([this] { clicks.push_back("chkBackup " + std::to_string(chkBackup.Value())); });
  }
  Label lblTitle{*this, "lblTitle"};
  TextBox txtTitle{*this, "txtTitle"};
  CheckBox chkBackup{*this, "chkBackup"};
  CommandButton cmdOpen{*this, "cmdOpen"};
  Label lblAmpersand{*this, "lblAmpersand"};
  TextBox txtChips{*this, "txtChips"};
  Frame fraOptions{*this, "fraOptions"};
  TextBox txtInFrame{fraOptions, "txtInFrame"};
  Label lblHidden{*this, "lblHidden"};
  TextBox txtLast{*this, "txtLast"};
  Menu mnuFile{*this, "mnuFile"};
  Menu mnuFileExit{mnuFile, "mnuFileExit"};
  std::vector<std::string> clicks;
};

class AccessKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<frmKeys>();
    form->Show();
    ptest_pump_messages();
  }
  void TearDown() override {
    // Releases Alt even when a test stopped between the press and the release in alt_press, so no
    // held Alt reaches the next test.
    ptest_set_key_state(VK_MENU, FALSE, FALSE);
    form->Unload();
  }
  // Alt held, the letter pressed, then the messages taken as the runtime's loop takes them.
  void alt_press(UINT vk) {
    ptest_set_key_state(VK_MENU, TRUE, FALSE);
    ptest_inject_key_press(vk);
    ptest_set_key_state(VK_MENU, FALSE, FALSE);
    runtime::DoEvents();
  }
  std::string focus_name() const {
    Control* c = form->ActiveControl();
    // Gives "none" when no control has the focus, so a failed check prints readably.
    return c ? c->Name() : "none";
  }
  ComPtr<frmKeys> form;
};

TEST_F(AccessKeys, ALabelOrFrameHandsTheFocusToTheNextControl) {
  struct Case {
    UINT key;
    const char* focus;
  };
  const Case cases[] = {
      {'T', "txtTitle"},
      {'C', "txtChips"},    // the letter after "&&" is no access key, the one after "&" is
      {'P', "txtInFrame"},  // the frame's first control follows it in the tab order
  };
  for (const Case& c : cases) {
    // Each case starts from txtLast, so only the key can have moved the focus.
    form->txtLast.SetFocus();
    alt_press(c.key);
    EXPECT_EQ(focus_name(), c.focus) << "Alt+" << static_cast<char>(c.key);
  }
  // Labels and the frame only move the focus and click nothing.
  EXPECT_TRUE(form->clicks.empty());
}

TEST_F(AccessKeys, TheFieldALabelHandsTheFocusToSelectsItsWholeText) {
  form->txtTitle.SetText("Old title");
  form->txtLast.SetFocus();
  alt_press('T');
  ASSERT_EQ(focus_name(), "txtTitle");
  // Preset to 99, so a reply that fills neither value fails the checks.
  DWORD start = 99, end = 99;
  SendMessageA(form->txtTitle.hWnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // 9 is the length of "Old title", so the whole text is selected.
  EXPECT_EQ(end, 9u);
  ptest_inject_char('N');
  runtime::DoEvents();
  // Typing replaces the whole selection, which shows the selection is real and not only reported.
  EXPECT_EQ(form->txtTitle.Text(), "N");
}

TEST_F(AccessKeys, AButtonOrCheckBoxTakesTheFocusAndIsPressed) {
  form->txtTitle.SetFocus();
  // The first Alt+B focuses and checks the box, the second unchecks it, and Alt+O then clicks the
  // button, which gives the three recorded entries.
  alt_press('B');
  EXPECT_EQ(focus_name(), "chkBackup");
  alt_press('B');
  alt_press('O');
  EXPECT_EQ(focus_name(), "cmdOpen");
  EXPECT_EQ(form->clicks, (std::vector<std::string>{"chkBackup 1", "chkBackup 0", "cmdOpen"}));
  EXPECT_EQ(form->chkBackup.Value(), 0);
}

TEST_F(AccessKeys, AHiddenOrDisabledControlsKeyDoesNothing) {
  form->cmdOpen.SetEnabled(false);
  form->txtTitle.SetFocus();
  // The button is disabled and the label hidden, so neither key moves the focus or clicks
  // anything.
  alt_press('O');
  alt_press('K');  // the hidden label's
  EXPECT_EQ(focus_name(), "txtTitle");
  EXPECT_TRUE(form->clicks.empty());
}

// A letter that no control marks is the menu bar's: its menu opens (and runs its Click, where
// the test closes it again with Esc for the popup and Esc for the bar).
TEST_F(AccessKeys, ALetterNoControlTakesOpensTheMenu) {
  form->txtTitle.SetFocus();
  bool opened = false;
  // The Esc keys are injected from inside Click, so they wait in the queue for the menu loop that
  // is running at that point.
  form->mnuFile.Click.connect([&] {
    opened = true;
    ptest_inject_key_press(VK_ESCAPE);
    ptest_inject_key_press(VK_ESCAPE);
  });
  alt_press('F');
  EXPECT_TRUE(opened);
  // The menu loop has ended and the focus is back on the control it started on.
  EXPECT_FALSE(ptest_menu_loop_running());
  EXPECT_EQ(focus_name(), "txtTitle");
}

}  // namespace
