// The document window on real windows: the robots rules when code checks the boxes, the names
// the main window reaches late bound, the Edit commands of cTextBoxEdit, the close prompt with
// scripted message-box answers, an open, edit and save of a fixture page with typed keys, and
// the window moved by its caption and by its window menu's Move.

#include "frmDocument.h"

#include "AppSettings.h"
#include "MainModule.h"
#include "Variabler.h"
#include "app_fixture.h"
#include "frame_input.h"
#include "icon_probe.h"
#include "frmMain.h"

#include "runtime/com/com_ptr.h"
#include "runtime/command_line.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/late_bound.h"
#include "runtime/forms/screen.h"

#include "platform/testing.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using runtime::forms::Late;

// Resets the runtime's command line to a program name alone, so no argument left by another test
// reaches the main window made in SetUp.
void ClearArguments() {
  char name[] = "quortesh";
  char* argv[] = {name};
  runtime::initialize(1, argv);
}

class frmDocumentTest : public apptest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal failure in the base set-up (registration, COM) leaves nothing to build on, so no
    // main window is made.
    if (HasFatalFailure()) return;
    ClearArguments();
    main = runtime::forms::New<frmMain>();
    // The program-wide variable points at this window before Show, so code run while it shows can
    // reach it.
    Variabler().g_frmMain = main.get();
    main->Show();
    ptest_pump_messages();
  }
  // Scripted answers go first so no leftover answer is taken by a prompt during unload; documents
  // are unloaded before the main window, then the instance is released before the base tear-down
  // uninitialises COM.
  void TearDown() override {
    ptest_message_box_clear_script();
    for (frmDocument* d : main->Documents()) d->Unload();
    if (main->IsLoaded()) main->Unload();
    main.reset();
    ReleaseInstance();
    EngineTest::TearDown();
  }
  // File New through the main window; the new document is taken to be the last one listed, and the
  // reference stays valid only until that form unloads.
  frmDocument& NewDocument() {
    main->Routine_FileNew();
    std::vector<frmDocument*> documents = main->Documents();
    EXPECT_FALSE(documents.empty());
    return *documents.back();
  }

  runtime::com::ComPtr<frmMain> main;
};

// One row: the boxes checked by code in that order, the expected Values of noindex, noimageindex
// and noimageclick, then whether each is enabled.
struct RobotsCase {
  std::vector<DocumentBox> checked;
  int noIndex, noImageIndex, noImageClick;
  bool noIndexEnabled, noImageIndexEnabled, noImageClickEnabled;
};

TEST_F(frmDocumentTest, RobotsBoxesCheckedByCodeOneAfterAnother) {
  using B = DocumentBox;
  // The last box checked is the only one left at 1, and which others stay enabled depends on the
  // order. For example, chkNoImageIndex then chkNoImageClick gives 0, 0, 1 with noindex and
  // noimageclick enabled, while chkNoImageClick then chkNoImageIndex gives 0, 1, 0 with noindex
  // and noimageindex enabled.
  const RobotsCase cases[] = {
      {{B::chkNoIndex}, 1, 0, 0, true, false, false},
      {{B::chkNoImageIndex}, 0, 1, 0, false, true, false},
      {{B::chkNoImageClick}, 0, 0, 1, false, false, true},
      {{B::chkNoIndex, B::chkNoImageIndex}, 0, 1, 0, false, true, false},
      {{B::chkNoIndex, B::chkNoImageClick}, 0, 0, 1, false, false, true},
      {{B::chkNoImageIndex, B::chkNoIndex}, 1, 0, 0, true, false, false},
      {{B::chkNoImageIndex, B::chkNoImageClick}, 0, 0, 1, true, false, true},
      {{B::chkNoImageClick, B::chkNoIndex}, 1, 0, 0, true, true, false},
      {{B::chkNoImageClick, B::chkNoImageIndex}, 0, 1, 0, true, true, false},
      {{B::chkNoIndex, B::chkNoImageIndex, B::chkNoImageClick}, 0, 0, 1, true, false, true},
  };
  for (const RobotsCase& c : cases) {
    frmDocument& doc = NewDocument();
    for (DocumentBox box : c.checked) doc.SetBoxValue(box, 1);
    EXPECT_EQ(doc.chkNoIndex.Value(), c.noIndex);
    EXPECT_EQ(doc.chkNoImageIndex.Value(), c.noImageIndex);
    EXPECT_EQ(doc.chkNoImageClick.Value(), c.noImageClick);
    EXPECT_EQ(doc.chkNoIndex.Enabled(), c.noIndexEnabled);
    EXPECT_EQ(doc.chkNoImageIndex.Enabled(), c.noImageIndexEnabled);
    EXPECT_EQ(doc.chkNoImageClick.Enabled(), c.noImageClickEnabled);
    // Checking boxes marks the page modified, so it is marked saved to keep Unload from prompting.
    doc.MarkSaved();
    doc.Unload();
  }
}

TEST_F(frmDocumentTest, TheWindowCarriesTheDocumentIcon) {
  frmDocument& document = NewDocument();
  ptest_pump_messages();
  // Checks the icon the window shows against the named theme image and returns it; the main
  // window's small icon is then compared with it at 16 pixels.
  HICON shown = apptest::ExpectTangoIcons(document.hWnd(), "mimetypes/text-html.png");
  ASSERT_NE(shown, nullptr);
  // The main window's icon is another one.
  auto program = reinterpret_cast<HICON>(SendMessageA(main->hWnd(), WM_GETICON, ICON_SMALL, 0));
  EXPECT_FALSE(apptest::IconsDrawAlike(shown, program, 16));
}

TEST_F(frmDocumentTest, TheSameValueRunsNoHandler) {
  frmDocument& doc = NewDocument();
  // chkNoFollow is already 0, so setting 0 changes nothing and runs no handler; setting 1 runs it,
  // marks the page modified and leaves chkNoIndex enabled.
  doc.SetBoxValue(DocumentBox::chkNoFollow, 0);
  EXPECT_FALSE(doc.Modified());
  doc.SetBoxValue(DocumentBox::chkNoFollow, 1);
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(doc.chkNoIndex.Enabled(), true);
  doc.MarkSaved();
}

TEST_F(frmDocumentTest, MembersAreReachedByName) {
  frmDocument& doc = NewDocument();
  doc.SetFieldText(DocumentField::txtAuthor, "Ann");
  // Late wraps the form's dispatch interface: get finds a member by name and value reads one of
  // its properties.
  Late late(doc.dispatch());
  EXPECT_EQ(late.get("txtAuthor").value("Text").to_string(), "Ann");
  EXPECT_EQ(late.get("lblFile").value("Caption").to_string(), "NONE");
  for (const char* name :
       {"m_cEditAuthor", "m_cEditDescription", "m_cEditKeywords", "lblFile2", "txtDescription", "txtKeywords",
        "chkCharset", "chkNoIndex", "chkNoFollow", "chkNoImageIndex", "chkNoImageClick"})
    EXPECT_NE(late.get(name).object(), nullptr) << name;
  doc.MarkSaved();
}

TEST_F(frmDocumentTest, EditCommandsActOnTheirOwnField) {
  frmDocument& doc = NewDocument();
  doc.SetFieldText(DocumentField::txtKeywords, "one two");
  HWND keywords = doc.txtKeywords.hWnd();
  // Selects the first three characters, "one", so Cut leaves " two", the clipboard then holds text
  // for Paste, and Undo restores the whole text.
  SendMessageA(keywords, EM_SETSEL, 0, 3);
  VARIANT_BOOL can = VARIANT_FALSE;
  doc.m_cEditKeywords->get_CanCut(&can);
  EXPECT_EQ(can, VARIANT_TRUE);
  doc.m_cEditKeywords->Cut();
  EXPECT_EQ(doc.FieldText(DocumentField::txtKeywords), " two");
  doc.m_cEditKeywords->get_CanPaste(&can);
  EXPECT_EQ(can, VARIANT_TRUE);
  doc.m_cEditKeywords->Undo();
  EXPECT_EQ(doc.FieldText(DocumentField::txtKeywords), "one two");
  doc.MarkSaved();
}

TEST_F(frmDocumentTest, ClosingAnUneditedWindowAsksNothing) {
  frmDocument& doc = NewDocument();
  const int before = ptest_message_box_count();
  // Unload returns true when the window closes, and the message-box count must not move.
  EXPECT_TRUE(doc.Unload());
  EXPECT_EQ(ptest_message_box_count(), before);
}

TEST_F(frmDocumentTest, ClosePromptAnswers) {
  struct Case {
    int answer;
    bool closes;
  };
  // Cancel keeps the window, so Unload returns false; No closes it without saving. Yes is tested
  // on its own below, because it leads to a Save As.
  for (const Case& c : {Case{IDCANCEL, false}, Case{IDNO, true}}) {
    frmDocument& doc = NewDocument();
    doc.SetFieldText(DocumentField::txtAuthor, "edited");
    ptest_message_box_script(c.answer);
    EXPECT_EQ(doc.Unload(), c.closes);
    char text[256];
    UINT style = 0;
    ASSERT_TRUE(ptest_last_message_box(text, sizeof text, nullptr, 0, &style, nullptr, nullptr));
    EXPECT_EQ(std::string(text), "Save changes before closing this file?\r\nNONE");
    EXPECT_EQ(style, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    // A window kept by Cancel still has its edits, so they are forgotten before the second Unload,
    // which would otherwise ask again.
    if (!c.closes) {
      doc.MarkSaved();
      doc.Unload();
    }
  }
}

TEST_F(frmDocumentTest, ClosingAnEditedWindowAsksEvenWhenAnotherWasSaved) {
  frmDocument& edited = NewDocument();
  edited.SetFieldText(DocumentField::txtAuthor, "edited");
  frmDocument& other = NewDocument();
  other.SetFieldText(DocumentField::txtAuthor, "other");
  // The modified state belongs to each window: marking the other one saved must not clear this
  // one's, so this window's prompt takes the one scripted Cancel.
  other.MarkSaved();  // as a save of the other window leaves it
  ptest_message_box_script(IDCANCEL);
  EXPECT_FALSE(edited.Unload());
  // No answer left shows that the prompt came up.
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  edited.MarkSaved();
  other.MarkSaved();
}

struct PromptSeen {
  HWND client = nullptr;
  HWND active = nullptr;  // the active document while the question is up
  bool asked = false;
};

// The question is up: note which document is in front, then answer Cancel.
void NoteActiveAndCancel(HWND, UINT, void* context) {
  // The idle procedure for the exit: the first time a message box is current, it records the
  // active MDI child and posts Cancel to the box; later calls return at once, so only one question
  // is answered.
  auto* seen = static_cast<PromptSeen*>(context);
  HWND box = ptest_current_message_box();
  if (!box || seen->asked) return;
  seen->asked = true;
  seen->active = reinterpret_cast<HWND>(SendMessageA(seen->client, WM_MDIGETACTIVE, 0, 0));
  PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(frmDocumentTest, ExitBringsTheDocumentItAsksAboutToTheFront) {
  frmDocument& edited = NewDocument();
  edited.SetFieldText(DocumentField::txtAuthor, "edited");
  frmDocument& other = NewDocument();
  ptest_pump_messages();
  PromptSeen seen;
  seen.client = GetParent(other.hWnd());
  // The second document is in front before the exit, so a prompt about the first must bring that
  // one forward.
  ASSERT_EQ(reinterpret_cast<HWND>(SendMessageA(seen.client, WM_MDIGETACTIVE, 0, 0)), other.hWnd());
  ptest_set_modal_idle_proc(NoteActiveAndCancel, &seen);
  // Unloading the main window asks about the edited document; Cancel stops the exit, so Unload
  // returns false and the document stays loaded.
  EXPECT_FALSE(main->Unload());
  ptest_set_modal_idle_proc(nullptr, nullptr);
  ASSERT_TRUE(seen.asked);
  EXPECT_EQ(seen.active, edited.hWnd());
  EXPECT_TRUE(edited.IsLoaded());
  edited.MarkSaved();
}

TEST_F(frmDocumentTest, YesOnANewPageWhoseSaveAsIsCancelledKeepsTheWindow) {
  frmDocument& doc = NewDocument();
  doc.SetFieldText(DocumentField::txtAuthor, "edited");
  // Yes asks for a save, and a new page has no file, so a Save As dialog opens; it is scripted to
  // cancel, which leaves the close undone and the window loaded.
  ptest_message_box_script(IDYES);
  ptest_script_dialog_cancel();
  EXPECT_FALSE(doc.Unload());
  EXPECT_TRUE(doc.IsLoaded());
  // No dialog answer left shows the Save As did open.
  EXPECT_EQ(ptest_pending_dialog_answers(), 0);
  doc.MarkSaved();
}

}  // namespace

namespace {

// The window's rectangle in the main window's MDI client.
RECT InClient(HWND document) {
  RECT r{};
  GetWindowRect(document, &r);
  // Converts both corners from screen coordinates to those of the MDI client that parents the
  // document.
  MapWindowPoints(HWND_DESKTOP, GetParent(document), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

TEST_F(frmDocumentTest, TheWindowMovesWhenItsCaptionIsDragged) {
  frmDocument& doc = NewDocument();
  ptest_pump_messages();
  const HWND h = doc.hWnd();
  const POINT grab = apptest::FramePartMiddle(h, HTCAPTION);
  // FramePartMiddle gives (-1, -1) when no point hit-tests as the caption.
  ASSERT_GE(grab.x, 0);
  const RECT before = InClient(h);
  const double left = doc.Left(), top = doc.Top();
  apptest::DragOnScreen(grab, POINT{grab.x + 40, grab.y + 30});
  const RECT after = InClient(h);
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 30);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  // The form knows where it went.
  const auto& screen = runtime::forms::Screen();
  // Left and Top are in twips, so a 40-pixel move is 40 times the twips per pixel, 600 at 15 twips
  // per pixel.
  EXPECT_DOUBLE_EQ(doc.Left() - left, 40 * screen.TwipsPerPixelX());
  EXPECT_DOUBLE_EQ(doc.Top() - top, 30 * screen.TwipsPerPixelY());
  // The dragged window ends up as the active MDI child.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(GetParent(h), WM_MDIGETACTIVE, 0, 0)), h);
}

TEST_F(frmDocumentTest, TheWindowMenusMoveMovesItByTheArrowKeysUntilReturnOrEsc) {
  struct Case {
    const char* name;
    std::vector<UINT> keys;
    POINT change;
  };
  // Two rights and a down give (16, 8), so each arrow here moves the window 8 pixels; Return keeps
  // the place, and Esc puts the window back where it started.
  const Case cases[] = {
      {"kept by Return", {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {16, 8}},
      {"put back by Esc", {VK_LEFT, VK_UP, VK_ESCAPE}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmDocument& doc = NewDocument();
    ptest_pump_messages();
    // A field holding text and the focus lets the test check afterwards that none of the move's
    // keys reached it.
    doc.SetFieldText(DocumentField::txtDescription, "kept");
    // Marked saved so the Unload at the end of the case asks nothing.
    doc.MarkSaved();
    SetFocus(doc.txtDescription.hWnd());
    const RECT before = InClient(doc.hWnd());
    // Start opens the window menu and chooses Move; the listed keys are then fed from the move
    // loop's idle calls, with Esc as the last resort.
    apptest::KeysInLoop(c.keys, [] {
      // Alt+hyphen opens the window's own menu and M chooses Move, typed as a user types them.
      ptest_inject_key(VK_MENU, TRUE);
      ptest_inject_key_press(VK_OEM_MINUS);
      ptest_inject_key(VK_MENU, FALSE);
      ptest_inject_key_press('M');
    });
    const RECT after = InClient(doc.hWnd());
    EXPECT_EQ(after.left - before.left, c.change.x);
    EXPECT_EQ(after.top - before.top, c.change.y);
    // The keys were the move's: none reached the field, which keeps the keyboard.
    EXPECT_EQ(doc.FieldText(DocumentField::txtDescription), "kept");
    EXPECT_EQ(GetFocus(), doc.txtDescription.hWnd());
    doc.Unload();
  }
}
