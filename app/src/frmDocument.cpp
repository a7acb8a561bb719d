/*
 * Builds and runs one page's document window. The constructor places every control inside a
 * borderless picture box, connects the Click, Change and GotFocus handlers, and publishes the
 * three edit helpers by name. Form_Load then creates those helpers and binds each one to its text
 * box. Activation and every edit report to the main window read from Variabler; it can be null, so
 * each call to it is guarded. The IDocumentWindow accessors turn the DocumentField, DocumentBox
 * and DocumentCaption values into controls, the first two through the Field and Box switches.
 */
#include "frmDocument.h"

#include "AppIcons.h"
#include "AppSettings.h"
#include "AppStrings.h"
#include "DocumentHost.h"
#include "FileRoutines.h"
#include "Variabler.h"
#include "frmMain.h"

#include "runtime/com/variant.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/msg_box.h"
#include "runtime/forms/pictures.h"

#include "windows.h"

using namespace runtime::forms;

namespace {

constexpr double kClientWidth = 5790;
constexpr double kClientHeight = 2610;
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kEllipsis = "...";
constexpr int kChecked = rtChecked;

const runtime::forms::Font kLabelFont{.Name = "Arial", .Size = 9.75, .Bold = true};
const runtime::forms::Font kBoxFont{.Name = "Tahoma", .Size = 8.25};

// One control's rectangle and tab index; the control is held by reference, so the table in
// LayOutControls moves and orders the form's own member controls.
struct Placement {
  Control& control;
  double left, top, width, height;
  int tab;
};

}  // namespace

frmDocument::frmDocument() : Form("frmDocument") {
  SetMDIChild(true);
  SetBorderStyle(rtFixedDialog);
  SetIcon(LoadResPicture(kResIconDocument, rtResIcon).get());
  SetMinButton(false);
  SetMaxButton(false);
  SetClientSize(kClientWidth, kClientHeight);
  LayOutControls();
  ConnectHandlers();
  PublishMembers();
}

frmDocument::~frmDocument() { ForgetDocument(*this); }

void frmDocument::LayOutControls() {
  picContents.Move(0, 0, 5775, 2655);
  picContents.SetBorderStyle(0);
  // Each entry is left, top, width, height and tab index. Labels sit in a column at left 120 and
  // their inputs at 1320 on the same top, for example lblDescription and txtDescription both at
  // 480.
  const Placement placements[] = {
      {chkCharset, 1320, 120, 2655, 255, 0},       {txtDescription, 1320, 480, 4335, 285, 1},
      {txtKeywords, 1320, 840, 4335, 285, 2},      {txtAuthor, 1320, 1200, 4335, 285, 3},
      {chkNoIndex, 1320, 1560, 1815, 255, 4},      {chkNoFollow, 1320, 1800, 1695, 255, 5},
      {chkNoImageIndex, 1320, 2040, 1695, 255, 6}, {chkNoImageClick, 1320, 2280, 1695, 255, 7},
      {lblDescription, 120, 480, 1215, 255, 9},    {lblKeywords, 120, 840, 1095, 255, 10},
      {lblAuthor, 120, 1200, 1095, 255, 11},       {lblRobots, 120, 1560, 1095, 255, 12},
      {lblFile, 4080, 1680, 975, 255, 13},         {lblFile2, 4080, 2040, 1215, 375, 14},
      {lblCharset, 120, 120, 1095, 255, 15},
  };
  for (const Placement& p : placements) {
    p.control.Move(p.left, p.top, p.width, p.height);
    p.control.SetTabIndex(p.tab);
  }
  for (Label* label : {&lblCharset, &lblDescription, &lblKeywords, &lblAuthor, &lblRobots}) label->SetFont(kLabelFont);
  for (CheckBox* box : {&chkCharset, &chkNoIndex, &chkNoFollow, &chkNoImageIndex, &chkNoImageClick})
    box->SetFont(kBoxFont);
  lblFile.SetFont(kBoxFont);
  lblFile.SetVisible(false);
  lblFile2.SetVisible(false);
  chkNoIndex.SetCaption("NOINDEX");
  chkNoFollow.SetCaption("NOFOLLOW");
  chkNoImageIndex.SetCaption("NOIMAGESINDEX");
  chkNoImageClick.SetCaption("NOIMAGECLICK");
}

void frmDocument::ConnectHandlers() {
  chkCharset.Click.connect(this, &frmDocument::chkCharset_Click);
  chkNoFollow.Click.connect(this, &frmDocument::chkNoFollow_Click);
  chkNoIndex.Click.connect(this, &frmDocument::chkNoIndex_Click);
  chkNoImageIndex.Click.connect(this, &frmDocument::chkNoImageIndex_Click);
  chkNoImageClick.Click.connect(this, &frmDocument::chkNoImageClick_Click);
  txtDescription.Change.connect(this, &frmDocument::txtDescription_Change);
  txtKeywords.Change.connect(this, &frmDocument::txtKeywords_Change);
  txtAuthor.Change.connect(this, &frmDocument::txtAuthor_Change);
  txtDescription.GotFocus.connect(this, &frmDocument::txtDescription_GotFocus);
  txtKeywords.GotFocus.connect(this, &frmDocument::txtKeywords_GotFocus);
  txtAuthor.GotFocus.connect(this, &frmDocument::txtAuthor_GotFocus);
}

// The three fields are reached by name like the controls are.
void frmDocument::PublishMembers() {
  // Each getter captures the ComPtr member by reference, so the published value is read when it is
  // asked for, not when it is published. Before Form_Load has filled a pointer, its getter yields
  // an empty Variant.
  auto field = [](runtime::com::ComPtr<cTextBoxEdit>& edit) {
    return
        [&edit] { return edit ? runtime::com::Variant(static_cast<IDispatch*>(edit.get())) : runtime::com::Variant(); };
  };
  publish("m_cEditAuthor", field(m_cEditAuthor));
  publish("m_cEditDescription", field(m_cEditDescription));
  publish("m_cEditKeywords", field(m_cEditKeywords));
}

// Field and Box pick the control, so these accessors differ only in the enum value passed.
std::string frmDocument::FieldText(DocumentField field) const { return Field(field).Text(); }

void frmDocument::SetFieldText(DocumentField field, std::string_view sText) {
  Field(field).SetText(std::string(sText));
}

int frmDocument::BoxValue(DocumentBox box) const { return Box(box).Value(); }

void frmDocument::SetBoxValue(DocumentBox box, int iValue) { Box(box).SetValue(iValue); }

void frmDocument::SetControlCaption(DocumentCaption control, std::string_view sText) {
  std::string text(sText);
  switch (control) {
    case DocumentCaption::lblCharset: lblCharset.SetCaption(text); break;
    case DocumentCaption::chkCharset: chkCharset.SetCaption(text); break;
    case DocumentCaption::lblDescription: lblDescription.SetCaption(text); break;
    case DocumentCaption::lblKeywords: lblKeywords.SetCaption(text); break;
    case DocumentCaption::lblAuthor: lblAuthor.SetCaption(text); break;
    case DocumentCaption::lblRobots: lblRobots.SetCaption(text); break;
  }
}

// The helpers can be bound only once the text boxes exist. Each gets its box's dispatch interface,
// and from then on the published names return them.
void frmDocument::Form_Load() {
  m_cEditAuthor = runtime::com::make<cTextBoxEdit>();
  m_cEditDescription = runtime::com::make<cTextBoxEdit>();
  m_cEditKeywords = runtime::com::make<cTextBoxEdit>();
  m_cEditAuthor->putref_TextBox(txtAuthor.dispatch());
  m_cEditDescription->putref_TextBox(txtDescription.dispatch());
  m_cEditKeywords->putref_TextBox(txtKeywords.dispatch());
}

// DocumentActivated runs first, so the main window can fall back to this window as the active
// document when it has no active form. The preview rebuilt next and the file panel then reflect
// this page.
void frmDocument::Form_Activate() {
  frmMain* main = Variabler().g_frmMain;
  if (!main) return;
  main->DocumentActivated(*this);
  main->Routine_UpdateMETAbox();
  main->SetPanelIcon(StatusPanel::fil, kIconChanged);
  main->SetPanelText(StatusPanel::fil, lblFile2.Caption());
}

// A Cancel answer sets Cancel so the window stays open. A No answer returns with Cancel untouched,
// so the window closes without saving.
void frmDocument::Form_Unload(int& Cancel) {
  // Asked by this window's own edits, whatever the other windows hold.
  if (!m_bModified) return;
  frmMain* main = Variabler().g_frmMain;
  // When the whole program closes, the question may be about a window behind the others.
  BringForward();
  // The prompt puts the file label (the page's path) on its own line under the resource question.
  const std::string prompt = ResText(kStrSaveChanges) + std::string(kLineBreak) + lblFile.Caption();
  const int answer = MsgBox(prompt, rtYesNoCancel | rtQuestion | rtDefaultButton1, kAppTitle);
  if (answer == rtCancel) {
    Cancel = 1;
    return;
  }
  if (answer != rtYes) return;
  // A save that failed has told the user why; the window stays so that nothing is lost.
  if (!main || !main->SaveOrSaveAs(*this)) Cancel = 1;
  // After a Yes, the status is reset here whether or not the save succeeded. The preview is
  // cleared and the message panel shows the no-document text.
  if (main) {
    main->SetPreviewText("");
    main->SetPanelIcon(StatusPanel::fil, kIconChanged);
    main->SetPanelText(StatusPanel::msg, ResText(kStrNoDocumentOpen) + std::string(kEllipsis));
  }
}

// A hidden window or one without a handle is left alone. An MDI child's parent is the MDI client
// window, which takes both messages. The restore comes first, so a minimised window is shown
// restored as well as activated.
void frmDocument::BringForward() {
  HWND hwnd = window();
  if (!hwnd || !IsWindowVisible(hwnd)) return;
  HWND client = GetParent(hwnd);
  if (IsIconic(hwnd)) SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(hwnd), 0);
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
}

void frmDocument::chkCharset_Click() { EditTail(); }
void frmDocument::chkNoFollow_Click() { EditTail(); }

void frmDocument::chkNoIndex_Click() {
  ExcludeRobots(chkNoIndex, chkNoImageIndex, chkNoImageClick);
  EditTail();
}

void frmDocument::chkNoImageIndex_Click() {
  ExcludeRobots(chkNoImageIndex, chkNoIndex, chkNoImageClick);
  EditTail();
}

void frmDocument::chkNoImageClick_Click() {
  ExcludeRobots(chkNoImageClick, chkNoIndex, chkNoImageIndex);
  EditTail();
}

// For example, checking NOINDEX clears and disables NOIMAGESINDEX and NOIMAGECLICK. Unchecking it
// enables both again but leaves them unchecked. NOFOLLOW is never part of this group.
void frmDocument::ExcludeRobots(CheckBox& own, CheckBox& first, CheckBox& second) {
  if (own.Value() == kChecked) {
    first.SetValue(rtUnchecked);
    first.SetEnabled(false);
    second.SetValue(rtUnchecked);
    second.SetEnabled(false);
  } else {
    first.SetEnabled(true);
    second.SetEnabled(true);
  }
}

void frmDocument::txtDescription_Change() { EditTail(); }
void frmDocument::txtKeywords_Change() { EditTail(); }
void frmDocument::txtAuthor_Change() { EditTail(); }

void frmDocument::txtDescription_GotFocus() { Variabler().g_sFocusedField = "Description"; }
void frmDocument::txtKeywords_GotFocus() { Variabler().g_sFocusedField = "Keywords"; }
void frmDocument::txtAuthor_GotFocus() { Variabler().g_sFocusedField = "Author"; }

// The modified flag is set even when there is no main window. The close question therefore still
// follows any edit made while the main window pointer is null.
void frmDocument::EditTail() {
  if (frmMain* main = Variabler().g_frmMain) {
    main->Routine_UpdateMETAbox();
    main->SetPanelIcon(StatusPanel::fil, kIconChanged);
    main->SetPanelText(StatusPanel::msg, ResText(kStrRememberToSave) + std::string(kEllipsis));
  }
  m_bModified = true;
}

// The non-const form reuses the const switch; the cast only removes the const that the call itself
// added.
TextBox& frmDocument::Field(DocumentField field) {
  return const_cast<TextBox&>(static_cast<const frmDocument&>(*this).Field(field));
}

const TextBox& frmDocument::Field(DocumentField field) const {
  switch (field) {
    case DocumentField::txtDescription: return txtDescription;
    case DocumentField::txtKeywords: return txtKeywords;
    // Breaking out sends txtAuthor and any value outside the enum to the final return, so Field
    // always yields a text box.
    case DocumentField::txtAuthor: break;
  }
  return txtAuthor;
}

CheckBox& frmDocument::Box(DocumentBox box) {
  return const_cast<CheckBox&>(static_cast<const frmDocument&>(*this).Box(box));
}

const CheckBox& frmDocument::Box(DocumentBox box) const {
  switch (box) {
    case DocumentBox::chkCharset: return chkCharset;
    case DocumentBox::chkNoIndex: return chkNoIndex;
    case DocumentBox::chkNoFollow: return chkNoFollow;
    case DocumentBox::chkNoImageIndex: return chkNoImageIndex;
    // As with Field, chkNoImageClick and any unlisted value fall through to the last check box.
    case DocumentBox::chkNoImageClick: break;
  }
  return chkNoImageClick;
}
