#include "frmMain.h"
#include "frmMainMenuEvents.h"

#include "AppIcons.h"
#include "AppStrings.h"
#include "CommandPath.h"
#include "FileRoutines.h"
#include "MainModule.h"
#include "SettingsStore.h"
#include "ShownPath.h"
#include "Variabler.h"
#include "fCdlg.h"
#include "frmDocument.h"
#include "mTextBoxLineNumbers.h"

#include "vlcore/vlRegistry.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"
#include "runtime/command_line.h"
#include "runtime/conversion.h"
#include "runtime/error.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/msg_box.h"
#include "runtime/forms/pictures.h"
#include "runtime/forms/screen.h"
#include "runtime/strings.h"

#include "objbase.h"
#include "windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace runtime::forms;
using runtime::com::Variant;

namespace {

constexpr double kClientWidth = 10830;
constexpr double kClientHeight = 7620;
constexpr double kBarHeight = 615;
constexpr double kHostMargin = 170;  // the menu-bar row ends this far inside the window
constexpr LONG kHiddenMenuButton = 5;
constexpr double kBar2Height = 480;
constexpr double kToolsWidth = 2595;
constexpr double kMetaHeight = 1845;
constexpr double kLinesWidth = 375;
constexpr double kPreviewWidthGap = 70;
constexpr double kPreviewWidth = 10575;
constexpr double kPreviewHeight = 1695;
constexpr double kPreviewTop = 60;
constexpr LONG kWhite = 0xFFFFFF;
constexpr LONG kBlack = 0;
constexpr LONG kPreviewAppearance = 2;  // static edge
constexpr LONG kPreviewScrollBars = 1;  // horizontal
constexpr SHORT kFontDefaultMargin = -1;
constexpr LONG kGutterMarginPad = 2;
constexpr std::string_view kPanelFile = "fil";
constexpr std::string_view kPanelMessage = "msg";
constexpr LONG kMaxRecentFiles = 3;
constexpr OLE_COLOR kMenuColour = runtime::forms::rtMenuBar;
constexpr LONG kProgressMin = 1;
constexpr LONG kProgressMax = 1500;
constexpr std::string_view kVorlaneKey = "Software\\Vorlane\\";
constexpr std::string_view kRelativeHandOver = "The page was handed over without its folder";
constexpr std::string_view kRelativeHandOverWhy =
    "Its name does not start at the root folder, so it cannot be told which page is meant. Open it with File > "
    "Open, or start the program with the page's whole path.";

Variant PanelKey(StatusPanel panel) { return Variant(panel == StatusPanel::fil ? kPanelFile : kPanelMessage); }

// The runtime's number reading: the leading number of the text, 0 when it has none.
double NumberOf(const std::string& text) { return runtime::Val(text); }

// The command text without the blanks and zero characters around it.
std::string TrimHandOver(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

runtime::com::ComPtr<vlRegistry> SettingsKeyRegistry() {
  runtime::com::ComPtr<vlRegistry> registry;
  runtime::com::check(CoCreateInstance(CLSID_vlRegistry, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(registry.put())));
  runtime::com::check(registry->put_ClassKey(vlHKEY_CURRENT_USER));
  runtime::com::check(
      registry->put_SectionKey(runtime::com::Bstr(std::string(kVorlaneKey) + std::string(kAppTitle)).get()));
  return registry;
}

}  // namespace

frmMain::frmMain() : MDIForm("frmMain") {
  // A new document window is filled before it shows.
  SetAutoShowChildren(false);
  SetCaption(std::string(kAppTitle));
  SetIcon(LoadResPicture(kResIconProgram, rtResIcon).get());
  SetClientSize(kClientWidth, kClientHeight);
  picBar.SetAlign(rtAlignTop);
  picBar.SetHeight(kBarHeight);
  picBar.SetBorderStyle(0);
  picBar2.SetAlign(rtAlignTop);
  picBar2.SetHeight(kBar2Height);
  picBar2.SetBorderStyle(0);
  picTools.SetAlign(rtAlignRight);
  picTools.SetWidth(kToolsWidth);
  wraxStatus.SetAlign(rtAlignBottom);
  picMetaElements.SetAlign(rtAlignBottom);
  picMetaElements.SetHeight(kMetaHeight);
  picLines.Move(0, 0, kLinesWidth, kMetaHeight);
  picLines.SetBorderStyle(0);
  txtMetaElements.Move(0, kPreviewTop, kPreviewWidth, kPreviewHeight);
  runtime::forms::Font tahoma;
  tahoma.Name = "Tahoma";
  txtMetaElements.SetSavedProperties({{"Appearance", kPreviewAppearance},
                                      {"MultiLine", true},
                                      {"ScrollBars", kPreviewScrollBars},
                                      {"Locked", true},
                                      {"LockedBackColor", kWhite},
                                      {"LockedForeColor", kBlack},
                                      {"Font", Variant(make_std_font(tahoma).get())}});
  txtMetaElements.LineChange.connect(this, &frmMain::txtMetaElements_LineChange);
  txtMetaElements.ColumnChange.connect(this, &frmMain::txtMetaElements_LineChange);
  txtMetaElements.VScroll.connect(this, &frmMain::txtMetaElements_Scroll);
  txtMetaElements.HScroll.connect(this, &frmMain::txtMetaElements_Scroll);
  // Shift+Down, a Shift+click or Select All moves the selection's end without a line or column
  // change of the caret's start: the gutter looks again after every key and click.
  txtMetaElements.KeyUp.connect([this](SHORT&, SHORT&) { txtMetaElements_SelectionMoved(); });
  txtMetaElements.MouseUp.connect([this](SHORT&, SHORT&, float&, float&) { txtMetaElements_SelectionMoved(); });
  picLines.Paint.connect(this, &frmMain::picLines_Paint);
  ProgressBar1.SetSavedProperties(
      {{"Smooth", true}, {"BackColor", static_cast<LONG>(kMenuColour)}, {"Min", kProgressMin}, {"Max", kProgressMax}});
  picMetaElements.Resize.connect(this, &frmMain::picMetaElements_Resize);
}

frmMain::~frmMain() {
  if (m_cClient) m_cClient->Disconnect();
  if (m_cMenuEvents) m_cMenuEvents->Disconnect();
}

// ---- Load, layout, unload ----

void frmMain::MDIForm_Load() {
  Routine_LoadMRU();
  Routine_BuildImageList();
  Routine_BuildToolbars();
  Routine_UpdateMRUMenu();
  Routine_InitStatusBar();
  runtime::com::check(
      CoCreateInstance(CLSID_vlGSubclass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cSubclass.put())));
  m_cClient = runtime::com::make<SubclassClient>(*this, emrPostProcess);
  m_hWndSubclassed = hWnd();
  const LONG handle = static_cast<LONG>(reinterpret_cast<LONG_PTR>(m_hWndSubclassed));
  for (UINT msg : {static_cast<UINT>(WM_COPYDATA), kMsgHandOver, static_cast<UINT>(WM_TIMER)})
    runtime::com::check(m_cSubclass->AttachMessage(m_cClient.get(), handle, static_cast<LONG>(msg)));
  TagApplicationWindow(m_hWndSubclassed);
  RestorePlacement();
  SetCaption(std::string(kAppTitle) + " " + m_cUtil.Get(kSettingVersion));
  ApplyViewSettings();
  picTools.SetVisible(false);
  // The Window menu's items stay in the popup menu; its menu-bar button is hidden.
  tbrMenu.SetButtonVisible(Variant(static_cast<LONG>(kHiddenMenuButton)), false);
  // The progress band is hidden until a page is read.
  SetProgressBandVisible(false);
  Routine_OpenFromCommandLine(runtime::Command());
}

void frmMain::RestorePlacement() {
  const std::string state = m_cUtil.Get(kSettingWindowState);
  const std::string height = m_cUtil.Get(kSettingHeight);
  const std::string width = m_cUtil.Get(kSettingWidth);
  if ((!width.empty() || !height.empty()) && state != kWindowStateMaximized) {
    SetLeft(NumberOf(m_cUtil.Get(kSettingLeft)));
    SetTop(NumberOf(m_cUtil.Get(kSettingTop)));
    SetHeight(NumberOf(height));
    SetWidth(NumberOf(width));
  } else if (WindowMaximized(m_cUtil.Get(kSettingWindowState))) {
    SetWindowState(rtMaximized);
  }
}

void frmMain::ApplyViewSettings() {
  picBar2.SetVisible(PaneShown(m_cUtil.Get(kSettingToolbar)));
  picMetaElements.SetVisible(PaneShown(m_cUtil.Get(kSettingViewMeta)));
  ApplyViewMenuSettings();
  ApplyToolbarViewSettings();
}

void frmMain::MDIForm_Resize() {
  // The rebar fits itself to its pane, and the menu-bar row spans the window. The gutter lies
  // one pixel inside the preview editor and ends above its horizontal scroll bar.
  if (WindowState() == rtMinimized) return;
  cReBar1.RebarSize();
  cToolbarHost.Move(0, 0, std::max(0.0, Width() - kHostMargin), cToolbarHost.Height());
  picBar.SetHeight(cToolbarHost.Height());
  const double t = Screen().TwipsPerPixelY();
  picLines.Move(txtMetaElements.Left() + t, txtMetaElements.Top() + t, picLines.Width(),
                txtMetaElements.Height() - GetSystemMetrics(SM_CXHSCROLL) * t - 2 * t);
  picLines.ZOrder(0);
  txtMetaElements.SetLeftMargin(
      static_cast<SHORT>(std::lround(picLines.Width()) / std::max<long>(std::lround(t), 1) + kGutterMarginPad));
  txtMetaElements.SetRightMargin(kFontDefaultMargin);
  picLines.SetFont(txtMetaElements.Font());
}

void frmMain::picMetaElements_Resize() {
  Routine_UpdateMETAbox();
  txtMetaElements.SetWidth(picMetaElements.Width() - kPreviewWidthGap);
}

// A caret check that finds the line or only the column changed: the selection may end on
// another line now.
void frmMain::txtMetaElements_LineChange(LONG, LONG, LONG) { DrawLineNumbers(picLines, txtMetaElements); }

// Paints only when the selected lines (or anything else the gutter shows) changed.
void frmMain::txtMetaElements_SelectionMoved() { DrawLineNumbers(picLines, txtMetaElements, true); }

// A scroll notification comes before the editor moves: the gutter paints once it has.
void frmMain::txtMetaElements_Scroll() {
  if (HWND hwnd = picLines.window()) InvalidateRect(hwnd, nullptr, FALSE);
}

void frmMain::picLines_Paint() { DrawLineNumbers(picLines, txtMetaElements); }

void frmMain::MDIForm_Unload(int& /*Cancel*/) {
  // The program ends whatever the store does: what it could not keep is told, once.
  std::string notKept;
  if (!SaveMRU()) notKept = SettingsNotKeptText("The recent files", "they could not be written");
  try {
    StorePlacement();
  } catch (const runtime::Error& e) {
    if (!notKept.empty()) notKept += "\r\n";
    notKept += SettingsNotKeptText("The window's place and size", e.description());
  }
  if (!notKept.empty()) ShowMessage(notKept, rtExclamation | rtOKOnly);
  if (m_cSubclass && m_cClient && m_hWndSubclassed) {
    const LONG handle = static_cast<LONG>(reinterpret_cast<LONG_PTR>(m_hWndSubclassed));
    for (UINT msg : {static_cast<UINT>(WM_COPYDATA), kMsgHandOver, static_cast<UINT>(WM_TIMER)})
      m_cSubclass->DetachMessage(m_cClient.get(), handle, static_cast<LONG>(msg));
  }
  if (m_bHandOverTimer && m_hWndSubclassed) KillTimer(m_hWndSubclassed, kHandOverTimer);
  m_bHandOverTimer = false;
  if (m_cClient) m_cClient->Disconnect();
  m_cClient.reset();
  m_cSubclass.reset();
  m_hWndSubclassed = nullptr;
  ReleaseInstance();
  if (Variabler().g_frmMain == this) Variabler().g_frmMain = nullptr;
  // The library's objects go with the window, before the program uninitialises COM.
  ReleaseCommandBars();
  ReleaseMenu();
  m_MRU.reset();
  m_cUtil = AppSettings{};
  m_cPages = PageComponent{};
}

bool frmMain::SaveMRU() {
  if (!m_MRU) return true;
  try {
    runtime::com::ComPtr<vlRegistry> registry = SettingsKeyRegistry();
    VARIANT_BOOL saved = VARIANT_FALSE;
    return SUCCEEDED(m_MRU->Save(registry.get(), &saved)) && saved;
  } catch (const runtime::Error&) { return false; }
}

void frmMain::StorePlacement() {
  const int state = WindowState();
  if (state == rtNormal) {
    m_cUtil.Set(kSettingLeft, std::to_string(std::lround(Left())));
    m_cUtil.Set(kSettingTop, std::to_string(std::lround(Top())));
    m_cUtil.Set(kSettingHeight, std::to_string(std::lround(Height())));
    m_cUtil.Set(kSettingWidth, std::to_string(std::lround(Width())));
    m_cUtil.Set(kSettingWindowState, kWindowStateNormal);
  } else if (state == rtMaximized) {
    m_cUtil.Set(kSettingWindowState, kWindowStateMaximized);
  }
}

// ---- Load steps ----

void frmMain::Routine_LoadMRU() {
  runtime::com::check(CoCreateInstance(CLSID_vlMRUFileList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_MRU.put())));
  runtime::com::ComPtr<vlRegistry> registry = SettingsKeyRegistry();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  m_MRU->Load(registry.get(), &loaded);
  runtime::com::check(m_MRU->put_MaxFileCount(kMaxRecentFiles));
  Variabler().g_bMRUSeparator = false;
}

// ---- Routines ----

void frmMain::Routine_FileNew() {
  const size_t before = Documents().size();
  ::Routine_FileNew(*this);
  MarkNewestDocumentSaved(before);
}

void frmMain::Routine_FileOpen() {
  const size_t before = Documents().size();
  ::Routine_FileOpen(*this);
  MarkNewestDocumentSaved(before);
}

bool frmMain::Routine_FileSaveAs() {
  frmDocument* document = ActiveDocumentWindow();
  return document && SaveDocumentAs(*document);
}

void frmMain::Routine_FileClose() {
  if (frmDocument* document = ActiveDocumentWindow()) {
    runtime::com::ComPtr<frmDocument> hold(document);
    document->Unload();
    PruneDocuments();
  }
}

void frmMain::Routine_SaveActiveDocument() {
  if (frmDocument* document = ActiveDocumentWindow()) SaveOrSaveAs(*document);
}

void frmMain::Routine_UpdateMETAbox() {
  std::optional<std::string> text = MetaPreview(*this);
  if (!text) return;
  SetPreviewText(*text);
}

void frmMain::Routine_OpenFromCommandLine(std::string_view sCommand) {
  if (HWND hwnd = window()) ActivateWindow(hwnd);
  // This start's own folder: the recent files and later starts elsewhere need the whole path.
  const std::string path = AbsolutePath(CommandPath(sCommand));
  if (!path.empty()) {
    VariablerState& v = Variabler();
    v.g_sOpenPath = path;
    v.g_bShowOpenDialog = false;
    Routine_FileOpen();
  } else {
    Routine_DisableDocCommands();
  }
}

void frmMain::Routine_DisableDocCommands() {
  for (std::string_view key : {"mnuFile(2)", "mnuFile(3)", "mnuFile(4)", "mnuView(1)"}) SetMenuItemEnabled(key, false);
  SetToolbarDocCommandsEnabled(false);
}

void frmMain::Routine_EnableDocCommands() {
  for (std::string_view key : {"mnuFile(2)", "mnuFile(3)", "mnuFile(4)", "mnuView(1)"}) SetMenuItemEnabled(key, true);
  SetToolbarDocCommandsEnabled(true);
}

bool frmMain::SaveDocument(frmDocument& document) {
  if (!::SaveDocument(*this, document)) return false;
  document.MarkSaved();
  return true;
}

bool frmMain::SaveDocumentAs(frmDocument& document) {
  if (!::SaveDocumentAs(*this, document)) return false;
  document.MarkSaved();
  return true;
}

bool frmMain::SaveOrSaveAs(frmDocument& document) {
  VariablerState& v = Variabler();
  v.g_bNewPage = document.FileLabel() == ResText(kStrNoFile);
  if (v.g_bNewPage) return SaveDocumentAs(document);
  v.g_sSourcePath = document.FileLabel();
  v.g_sTargetPath = v.g_sSourcePath;
  return SaveDocument(document);
}

void frmMain::DocumentActivated(frmDocument& document) { m_pActiveDocument = &document; }

void frmMain::SetPreviewText(std::string_view sText) {
  txtMetaElements.SetText(sText);
  DrawLineNumbers(picLines, txtMetaElements, true);
}

std::vector<frmDocument*> frmMain::Documents() {
  std::vector<frmDocument*> result;
  PruneDocuments();
  for (auto& document : m_tDocuments) result.push_back(document.get());
  return result;
}

// ---- Hand-over ----

// The window's previous procedure runs after the client, except for a hand-over: the client
// answers it (TRUE when the bytes were taken), which the previous procedure would overwrite.
EMsgResponse frmMain::HandOverResponse() {
  LONG message = 0;
  if (m_cSubclass && SUCCEEDED(m_cSubclass->get_CurrentMessage(&message)) && message == WM_COPYDATA) return emrConsume;
  return emrPostProcess;
}

LONG_PTR frmMain::HandOverWindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  if (hwnd != m_hWndSubclassed) return 0;
  switch (iMsg) {
    case WM_COPYDATA: return ReceiveCopyData(lParam) ? TRUE : FALSE;
    case kMsgHandOver: RunHandOvers(); break;
    case WM_TIMER:
      if (wParam == kHandOverTimer) RunHandOvers();
      break;
    default: break;
  }
  return 0;
}

// The sender's bytes live only while it waits, so they are copied at once. Opening runs later,
// from a message of our own: never inside the sender's wait, and never inside a modal loop.
// The answer tells the sender whether its page was taken: TRUE once the bytes are queued.
bool frmMain::ReceiveCopyData(LPARAM lParam) {
  const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!record || record->cbData == 0 || !record->lpData) return false;
  m_tHandOvers.emplace_back(static_cast<const char*>(record->lpData), record->cbData);
  PostMessageA(m_hWndSubclassed, kMsgHandOver, 0, 0);
  return true;
}

void frmMain::RunHandOvers() {
  if (m_tHandOvers.empty() || m_bRunningHandOvers) return;
  if (ModalLoopRunning()) {
    // Look again once the dialog or message box has closed.
    if (!m_bHandOverTimer && SetTimer(m_hWndSubclassed, kHandOverTimer, kHandOverTimerMs, nullptr))
      m_bHandOverTimer = true;
    return;
  }
  if (m_bHandOverTimer) KillTimer(m_hWndSubclassed, kHandOverTimer);
  m_bHandOverTimer = false;
  {
    // One run at a time: an open that pumps messages must not start the next one inside it.
    struct Running {
      bool& flag;
      explicit Running(bool& f) : flag(f) { flag = true; }
      ~Running() { flag = false; }
    } running(m_bRunningHandOvers);
    // One page per message: between two, the loop answers the other starts waiting to hand
    // theirs over, which would time out behind a long row of opens.
    if (!m_tHandOvers.empty() && !ModalLoopRunning()) {
      std::string text = std::move(m_tHandOvers.front());
      m_tHandOvers.pop_front();
      OpenHandedOver(text);
    }
  }
  if (!m_tHandOvers.empty()) PostMessageA(m_hWndSubclassed, kMsgHandOver, 0, 0);
}

// A modal dialog or message box disables the windows it is modal to; a modal form is one of
// the program's forms.
bool frmMain::ModalLoopRunning() {
  for (Form* form : Forms()) {
    if (form->is_modal() && form->Visible()) return true;
    if (HWND hwnd = form->window(); hwnd && !IsWindowEnabled(hwnd)) return true;
  }
  return false;
}

// A second start without arguments sends one zero byte, and one with only blanks sends those:
// neither names a page, so the window only comes forward; the documents stay as they are.
// A relative name would mean this instance's folder, not the sender's: every start of the
// program makes its name absolute, so one that is not is refused rather than opening another page.
void frmMain::OpenHandedOver(const std::string& sText) {
  const std::string text = TrimHandOver(sText);
  if (text.empty()) {
    ActivateWindow(m_hWndSubclassed);
    return;
  }
  if (const std::string path = CommandPath(text); !path.starts_with('/')) {
    ActivateWindow(m_hWndSubclassed);
    ShowMessage(
        std::string(kRelativeHandOver) + "...\r\n" + ShownPath(path) + "\r\n" + std::string(kRelativeHandOverWhy),
        rtExclamation | rtOKOnly);
    return;
  }
  Routine_OpenFromCommandLine(text);
}

// ---- IDocumentHost ----

IDocumentWindow* frmMain::ActiveDocument() { return ActiveDocumentWindow(); }

frmDocument* frmMain::ActiveDocumentWindow() {
  PruneDocuments();
  Form* active = ActiveForm();
  if (!active) active = m_pActiveDocument;
  for (auto& document : m_tDocuments)
    if (document.get() == active) return document.get();
  return nullptr;
}

void frmMain::PruneDocuments() {
  std::erase_if(m_tDocuments, [this](const runtime::com::ComPtr<frmDocument>& document) {
    const bool gone = !document->IsLoaded();
    if (gone && document.get() == m_pActiveDocument) m_pActiveDocument = nullptr;
    return gone;
  });
}

void frmMain::MarkNewestDocumentSaved(size_t countBefore) {
  PruneDocuments();
  if (m_tDocuments.size() > countBefore) m_tDocuments.back()->MarkSaved();
}

IDocumentWindow& frmMain::CreateDocument() {
  runtime::com::ComPtr<frmDocument> document = New<frmDocument>();
  document->Load();
  m_tDocuments.push_back(document);
  return *document;
}

void frmMain::SetBusy(bool bBusy) {
  Screen().SetMousePointer(bBusy ? rtHourglass : rtDefault);
  SetProgressBandVisible(bBusy);
  // The reader holds the thread until it ends: the band shows now, not after it.
  if (HWND hwnd = picBar2.hWnd()) RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The bar moves while the reader holds the thread, so each new position is painted at once.
void frmMain::SetProgress(LONG lPosition) {
  if (lPosition == ProgressBar1.Position()) return;
  ProgressBar1.SetPosition(lPosition);
  if (HWND hwnd = ProgressBar1.hWnd()) RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Other starts handing their pages over meanwhile are answered (their pages only queue), so a
  // long read does not make them wait out their time-out.
  MSG msg{};
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

void frmMain::SetPanelText(StatusPanel panel, std::string_view sText) {
  wraxStatus.SetPanelText(PanelKey(panel), std::string(sText));
}

void frmMain::SetPanelIcon(StatusPanel panel, int iImage) { wraxStatus.SetPanelIcon(PanelKey(panel), iImage); }

std::string frmMain::AskFileName(const FileDialogRequest& request) {
  fCdlg& host = default_instance<fCdlg>();
  host.SetOwner(this);
  host.SetDialogType(0);
  // The host goes again after the dialog, whatever the dialog did.
  struct Unloader {
    fCdlg& form;
    ~Unloader() { form.Unload(); }
  } unloader{host};
  auto owner = static_cast<LONG>(reinterpret_cast<INT_PTR>(host.hWnd()));
  runtime::com::ComPtr<vlCommonDialog> dialog = host.cdlg();

  using runtime::com::Bstr;
  Bstr filename{request.sFileName}, file_title{std::string_view()};
  Bstr filter{request.sFilter}, init_dir{request.sInitDir}, title{request.sTitle};
  Bstr default_ext{request.sDefaultExt};
  LONG filter_index = request.lFilterIndex;
  LONG flags = 0;
  VARIANT_BOOL chosen = VARIANT_FALSE;
  auto flag = [](bool b) { return runtime::com::variant_bool(b); };
  if (request.bSave) {
    VARIANT_BOOL overwrite = flag(request.bOverwritePrompt);
    runtime::com::check(dialog->VBGetSaveFileName(filename.in_out(), file_title.in_out(), &overwrite, filter.in_out(),
                                                  &filter_index, init_dir.in_out(), title.in_out(),
                                                  default_ext.in_out(), &owner, &flags, &chosen));
  } else {
    VARIANT_BOOL must_exist = flag(request.bFileMustExist);
    // The dialog shows its read-only box; the program opens every page for editing whatever
    // the box says.
    VARIANT_BOOL multi_select = VARIANT_FALSE, read_only = VARIANT_FALSE, hide_read_only = VARIANT_FALSE;
    runtime::com::check(dialog->VBGetOpenFileName(filename.in_out(), file_title.in_out(), &must_exist, &multi_select,
                                                  &read_only, &hide_read_only, filter.in_out(), &filter_index,
                                                  init_dir.in_out(), title.in_out(), default_ext.in_out(), &owner,
                                                  &flags, &chosen));
  }
  return chosen ? filename.str() : std::string();
}

void frmMain::AddRecentFile(std::string_view sPath) {
  if (!m_MRU) return;
  // A recent file is opened later from any folder.
  runtime::com::check(m_MRU->AddFile(runtime::com::Bstr(AbsolutePath(sPath)).get()));
  Routine_UpdateMRUMenu();
}

int frmMain::ShowMessage(std::string_view sText, UINT uStyle) {
  return MsgBox(sText, static_cast<int>(uStyle), kAppTitle);
}
