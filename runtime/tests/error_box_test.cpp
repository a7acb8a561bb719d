/*
 * Checks that an error leaving an event handler is shown in a run-time error box and that the
 * program goes on. The box shows the error's number and text under the application title with the
 * hand icon. It also checks MsgBox titles and button mapping. Message boxes are answered from a
 * script set through the platform test hooks, and last_box reads back the most recent one.
 */
#include "runtime/forms/command_button.h"
#include "runtime/forms/forms.h"
#include "runtime/app.h"
#include "runtime/interaction.h"

#include <platform/testing.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;

// A click on btnGo counts itself, then raises error 5. Resize raises an object error while
// fail_resize is set.
class frmFaulty : public Form {
 public:
  frmFaulty() : Form("frmFaulty") {
    btnGo.Move(120, 120, 975, 375);
    btnGo.Click.connect([this] {
      ++clicks;
      runtime::raise(5);
    });
  }
  CommandButton btnGo{*this, "btnGo"};
  int clicks = 0;

 protected:
  // Resize runs during Show, so setting fail_resize before Show makes Show meet the error.
  void Form_Resize() override {
    if (fail_resize) runtime::raise(runtime::kObjectErrorBase + 1049, "quortesh.wraxStatusBar", "Panel not found");
  }

 public:
  bool fail_resize = false;
};

struct LastBox {
  std::string text, caption;
  UINT style = 0;
};

// Text is read up to 511 characters and the caption up to 127.
LastBox last_box() {
  LastBox box;
  char text[512] = {}, caption[128] = {};
  ptest_last_message_box(text, sizeof text, caption, sizeof caption, &box.style, nullptr, nullptr);
  box.text = text;
  box.caption = caption;
  return box;
}

TEST(ErrorBox, AnErrorLeavingAHandlerIsShownAndTheProgramGoesOn) {
  runtime::App().SetTitle("Quorvel TESH");
  ComPtr<frmFaulty> form = New<frmFaulty>();
  form->Show();
  int before = ptest_message_box_count();
  // The answer is scripted before the click so that the box is answered without waiting.
  ptest_message_box_script(IDOK);
  SendMessageA(form->btnGo.hWnd(), BM_CLICK, 0, 0);
  runtime::DoEvents();
  EXPECT_EQ(form->clicks, 1);
  EXPECT_EQ(ptest_message_box_count(), before + 1);
  LastBox box = last_box();
  EXPECT_EQ(box.text, "Run-time error '5':\r\n\r\nInvalid procedure call or argument");
  EXPECT_EQ(box.caption, "Quorvel TESH");
  EXPECT_EQ(box.style & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
  // The loop goes on: the next click is handled as the first was.
  ptest_message_box_script(IDOK);
  SendMessageA(form->btnGo.hWnd(), BM_CLICK, 0, 0);
  // SendMessageA delivers the click at once, so this time the count is up without DoEvents.
  EXPECT_EQ(form->clicks, 2);
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  form->Unload();
}

TEST(ErrorBox, AnObjectErrorShowsItsNumberAsTheRuntimeDoes) {
  ComPtr<frmFaulty> form = New<frmFaulty>();
  form->fail_resize = true;
  // The answer is scripted before Show, as the error comes out of the Resize that Show runs.
  ptest_message_box_script(IDOK);
  form->Show();
  LastBox box = last_box();
  // The object error's number is shown as a signed decimal.
  EXPECT_EQ(box.text, "Run-time error '-2147220455':\r\n\r\nPanel not found");
  EXPECT_TRUE(form->Visible()) << "the error in Resize does not stop the Show";
  form->fail_resize = false;
  form->Unload();
}

TEST(MsgBox, TheTitleIsTheApplicationsUnlessGiven) {
  runtime::App().SetTitle("Quorvel TESH");
  ptest_message_box_script(IDNO);
  // The runtime's button and icon values map to MB_YESNOCANCEL and MB_ICONQUESTION, and IDNO comes
  // back as rtNo.
  EXPECT_EQ(MsgBox("Save changes before closing this file?\r\nNONE", rtYesNoCancel + rtQuestion), rtNo);
  LastBox box = last_box();
  EXPECT_EQ(box.caption, "Quorvel TESH");
  EXPECT_EQ(box.style, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  ptest_message_box_script(IDOK);
  // A third argument gives the title in place of the application's.
  MsgBox("No HEAD section in file", rtExclamation, "META");
  EXPECT_EQ(last_box().caption, "META");
}

}  // namespace
