// frmMain's commands behind the Edit, Insert, View, Tools, Window and Help menus. Each menu
// routine reads the item's position out of its key; a key of another shape, or a position the
// menu has no command for, does nothing. An error of a command reaches the menu's event
// boundary, which shows it in the error box and lets the program go on.
#include "frmMain.h"
#include "frmMainMenuEvents.h"

#include "AppSettings.h"
#include "OutsidePrograms.h"
#include "Variabler.h"
#include "frmAbout.h"
#include "frmDocument.h"
#include "frmSettings.h"

#include "runtime/com/boundary.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"
#include "runtime/forms/clipboard.h"
#include "runtime/forms/late_bound.h"

#include <string>

using runtime::com::check;

namespace {

constexpr UINT kProblemStyle = MB_OK | MB_ICONEXCLAMATION;

}  // namespace

// ---- Menus ----------------------------------------------------------------------------------

void frmMain::Routine_MenuEdit(LONG, const std::string& sKey) {
  switch (CommandDigit(sKey, "mnuEdit")) {
    case 0: Routine_EditUndo(); break;
    case 1: Routine_EditCut(); break;
    case 2: Routine_EditCopy(); break;
    case 3: Routine_EditPaste(); break;
    case 4: Routine_EditCopyMETA(); break;
    default: break;
  }
}

void frmMain::Routine_MenuInsert(LONG, const std::string& sKey) {
  if (CommandDigit(sKey, "mnuInsert") == 0) Routine_InsertAuthor();
}

void frmMain::Routine_MenuView(LONG, const std::string& sKey) {
  switch (CommandDigit(sKey, "mnuView")) {
    case 0: Routine_ViewMETA(); break;
    case 1: Routine_ViewFullCode(); break;
    case 2: Routine_ViewToolbar(); break;
    default: break;
  }
}

void frmMain::Routine_MenuTools(LONG, const std::string& sKey) {
  if (CommandDigit(sKey, "mnuTool") == 0) Routine_ToolsSettings();
}

void frmMain::Routine_MenuWindow(LONG, const std::string& sKey) {
  // The position is the arrange mode: cascade, tile horizontally, tile vertically, icons.
  const LONG digit = CommandDigit(sKey, "mnuWindow");
  if (digit >= runtime::forms::rtCascade && digit <= runtime::forms::rtArrangeIcons) Arrange(static_cast<int>(digit));
}

void frmMain::Routine_MenuHelp(LONG, const std::string& sKey) {
  switch (CommandDigit(sKey, "mnuHelp")) {
    case 0: Routine_HelpIndex(); break;
    case 1: Routine_HelpHomepage(); break;
    case 2: Routine_HelpMessageboard(); break;
    case 3: Routine_HelpBlockingPages(); break;
    case 4: Routine_HelpMakerSite(); break;
    case 5: ShowAbout(*this); break;
    default: break;
  }
}

// ---- Edit -----------------------------------------------------------------------------------

void frmMain::Routine_EditUndo() { EditFocusedField("Undo"); }
void frmMain::Routine_EditCut() { EditFocusedField("Cut"); }
void frmMain::Routine_EditCopy() { EditFocusedField("Copy"); }
void frmMain::Routine_EditPaste() { EditFocusedField("Paste"); }

// The field is the one whose name g_sFocusedField holds (exactly), reached by name in the active
// document window; before any field had the focus there is none.
void frmMain::EditFocusedField(std::string_view sMethod) {
  frmDocument* document = ActiveDocumentWindow();
  if (!document) return;
  const std::string& field = Variabler().g_sFocusedField;
  std::string_view member;
  if (field == "Author") member = "m_cEditAuthor";
  else if (field == "Description") member = "m_cEditDescription";
  else if (field == "Keywords") member = "m_cEditKeywords";
  else return;
  runtime::forms::Late(document->dispatch()).get(member).call(sMethod);
}

// Works with or without a document: the preview holds the last block it showed.
void frmMain::Routine_EditCopyMETA() {
  try {
    runtime::forms::Clipboard().Clear();
    runtime::forms::Clipboard().SetText(PreviewText());
  } catch (const runtime::Error&) {
    // A clipboard another program holds leaves it as it was.
  }
}

// ---- Insert ---------------------------------------------------------------------------------

// The field's Change handler refreshes the preview and marks the page modified.
void frmMain::Routine_InsertAuthor() {
  frmDocument* document = ActiveDocumentWindow();
  if (!document) return;
  const std::string author = m_cUtil.Get(kSettingAuthor);
  runtime::forms::Late(document->dispatch()).get("txtAuthor").put("Text", runtime::com::Variant(author));
}

// ---- View -----------------------------------------------------------------------------------

// Decided from the stored value, as the load restores the pane: only exactly "on" is shown.
void frmMain::Routine_ViewMETA() {
  const bool show = !PaneShown(m_cUtil.Get(kSettingViewMeta));
  m_cUtil.Set(kSettingViewMeta, OnOffText(show));
  SetMetaButtonChecked(show);
  if (const LONG index = MenuIndex("mnuView(0)")) check(m_cMenu->put_Checked(index, runtime::com::variant_bool(show)));
  picMetaElements.SetVisible(show);
}

// The page is saved first, so the editor shows what the window shows. A page that was never
// saved goes through Save As; a cancelled or failed save starts no editor (the save has said
// why). The page-source editor named by the "Location" setting is preferred, else the
// desktop's text editor.
void frmMain::Routine_ViewFullCode() {
  frmDocument* document = ActiveDocumentWindow();
  if (!document) return;
  runtime::com::ComPtr<frmDocument> hold(document);
  if (!SaveOrSaveAs(*document)) return;
  const std::string page = document->FileLabel();
  const std::string location = m_cUtil.Get(kSettingLocation, kEditorApp);
  std::optional<ProgramCall> call;
  if (IsPageSourceEditor(location)) call = PageSourceEditorCall(location, page);
  else call = TextEditorCall(page, CurrentDesktopLookup());
  if (!call) {
    ShowMessage("No text editor was found to show the page's source (the page is saved as " + page + ").",
                kProblemStyle);
    return;
  }
  if (const std::optional<std::string> failure = StartProgram(*call))
    ShowMessage("The editor could not be started: " + *failure + ".\n\nThe page is saved as " + page + ".",
                kProblemStyle);
}

// ---- Tools ----------------------------------------------------------------------------------

void frmMain::Routine_ToolsSettings() { ShowProgramSettings(*this); }

// ---- Help -----------------------------------------------------------------------------------

// The "Help" value is one argument of the desktop's opener, whatever it holds.
void frmMain::Routine_HelpIndex() {
  try {
    const std::string help = m_cUtil.Get(kSettingHelp);
    if (help.empty()) {
      ShowMessage("No help file is set up for " + std::string(kAppTitle) + ".", MB_OK);
      return;
    }
    std::vector<ProgramCall> calls = OpenerCalls(help);
    for (ProgramCall& call : calls) call.style = runtime::rtMaximizedFocus;
    if (const std::optional<std::string> failure = StartFirstProgram(calls)) ShowMessage(*failure, MB_OK);
  } catch (const runtime::Error& e) { ShowMessage(e.description(), MB_OK); }
}

void frmMain::Routine_HelpHomepage() { OpenAddress(kHomepageAddress); }
void frmMain::Routine_HelpMessageboard() { OpenAddress(kMessageboardAddress); }
void frmMain::Routine_HelpBlockingPages() { OpenAddress(kBlockingPagesAddress); }
void frmMain::Routine_HelpMakerSite() { OpenAddress(kMakerSiteAddress); }

void frmMain::OpenAddress(std::string_view sAddress) {
  if (const std::optional<std::string> failure = StartFirstProgram(OpenerCalls(sAddress)))
    ShowMessage("The web page " + std::string(sAddress) + " could not be opened: " + *failure + ".", kProblemStyle);
}
