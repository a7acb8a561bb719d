// frmMain: the program's main window, the frame of the document windows. Its load builds the
// window in a fixed order (recent files, image list, command bars, status panels, the
// WM_COPYDATA subclass, the single-instance tag, the stored placement, caption and panes, and
// last the page named on the command line); its unload stores the recent files and the
// placement, detaches the subclass and releases the single-instance lock.
//
// It implements IDocumentHost, so the META engine's routines run on its real windows, and it
// is the receiving side of the single-instance hand-over: a page path that a second start
// sends arrives here and is opened as if it had been named on the command line.
//
// Its commands come from the popup menu m_cMenu (the menu tree, its pictures and shortcuts),
// whose top-level menus the menu bar tbrMenu shows, and from the toolbar, whose buttons run
// what their menu items run. The document windows are its MDI children; the runtime unloads
// them before the frame, each asking about its own unsaved edits.
#pragma once

#include "DocumentHost.h"

#include "ProgressBar.h"
#include "cReBar.h"
#include "cToolbar.h"
#include "cToolbarHost.h"
#include "TextBoxEx.h"
#include "wraxStatusBar.h"

#include "vlcore/vlGSubclass.h"
#include "vlcore/vlISubclass.h"
#include "vlcore/vlMRUFileList.h"
#include "vlcore/vlPopupMenu.h"
#include "vlcore/vlSubclassClient.h"
#include "vlcore/vlWRAXImageList.h"

#include "runtime/com/com_ptr.h"
#include "runtime/forms/mdi_form.h"
#include "runtime/forms/picture_box.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

class frmDocument;

class frmMain : public runtime::forms::MDIForm, public IDocumentHost {
 public:
  frmMain();
  ~frmMain() override;

  // ---- Controls ----
  runtime::forms::PictureBox picBar{*this, "picBar"};
  runtime::forms::PictureBox picBar2{*this, "picBar2"};
  runtime::forms::PictureBox piclogo{picBar2, "piclogo"};
  ProgressBar ProgressBar1{picBar2, "ProgressBar1"};
  runtime::forms::PictureBox picTools{*this, "picTools"};
  wraxStatusBar wraxStatus{*this, "wraxStatus"};
  runtime::forms::PictureBox picMetaElements{*this, "picMetaElements"};
  runtime::forms::PictureBox picLines{picMetaElements, "picLines"};
  // The main toolbar, named "cToolbar" on the form; a C++ member cannot share its class's name
  // without hiding the class from the rest of the window's declarations.
  cToolbar tbrMain{*this, "cToolbar"};
  cReBar cReBar1{*this, "cReBar1"};
  // The menu bar: a toolbar made from the popup menu, in the toolbar host's row.
  cToolbar tbrMenu{*this, "tbrMenu"};
  ::cToolbarHost cToolbarHost{picBar, "cToolbarHost"};
  TextBoxEx txtMetaElements{picMetaElements, "txtMetaElements"};

  // ---- Routines ----
  void Routine_FileNew();
  // Opens g_sOpenPath, or asks for a page when g_bShowOpenDialog is set.
  void Routine_FileOpen();
  // Save As of the active document window; false without one, or when cancelled or failed.
  bool Routine_FileSaveAs();
  // Unloads the active document window (which asks about unsaved edits); nothing without one.
  void Routine_FileClose();
  // The File menu's Save: Save As for a page that has no file yet. Nothing without a document.
  void Routine_SaveActiveDocument();
  // Writes the active window's META block into the preview pane.
  void Routine_UpdateMETAbox();
  void Routine_OpenFromCommandLine(std::string_view sCommand);
  void Routine_DisableDocCommands();
  void Routine_EnableDocCommands();

  // ---- Menu (frmMainMenu.cpp) ----
  // The popup menu's Click: the item's key names the menu routine.
  void m_cMenu_Click(LONG& ItemNumber);
  void Routine_MenuFile(LONG lItemNumber, const std::string& sKey);
  void Routine_MenuEdit(LONG lItemNumber, const std::string& sKey);
  void Routine_MenuInsert(LONG lItemNumber, const std::string& sKey);
  void Routine_MenuView(LONG lItemNumber, const std::string& sKey);
  void Routine_MenuTools(LONG lItemNumber, const std::string& sKey);
  void Routine_MenuWindow(LONG lItemNumber, const std::string& sKey);
  void Routine_MenuHelp(LONG lItemNumber, const std::string& sKey);
  // ---- Command bars (frmMainToolbar.cpp) ----
  // The toolbar's ButtonClick: each button runs what its menu item runs.
  void cToolbar_ButtonClick(LONG lButton);
  // View > Toolbar: shows or hides the band area and stores the choice.
  void Routine_ViewToolbar();
  // The menu key whose command a toolbar button runs; empty for separators and other indexes.
  static std::string_view ToolbarButtonCommand(LONG lButton);

  // Chooses the item with that key as a click of the menu would; false when there is none.
  bool ChooseMenuItem(std::string_view sKey);
  vlPopupMenu& Menu() { return *m_cMenu; }
  vlWRAXImageList& ImageList() { return *m_cIml; }
  // The item's index in m_cMenu, 0 when no item has the key.
  LONG MenuIndex(std::string_view sKey);
  bool MenuItemEnabled(std::string_view sKey);

  // Saves one window's page, whichever window is active (a close prompt's own window).
  bool SaveDocument(frmDocument& document);
  bool SaveDocumentAs(frmDocument& document);
  // Save or Save As, as the page needs: one that has no file yet goes to Save As, any other is
  // saved over itself. False when cancelled or failed (the user has been told why).
  bool SaveOrSaveAs(frmDocument& document);
  // A document window became the active one.
  void DocumentActivated(frmDocument& document);

  // The preview editor's text; setting it paints the line numbers again.
  void SetPreviewText(std::string_view sText);
  std::string PreviewText() { return txtMetaElements.Text(); }

  // The open document windows, in the order they were made.
  std::vector<frmDocument*> Documents();

  // ---- The hand-over (the window's vlISubclass client) ----
  // What the client answers for WM_COPYDATA and the messages that run the queued hand-overs.
  LONG_PTR HandOverWindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam);
  EMsgResponse HandOverResponse();
  // Hand-overs received and not yet opened.
  size_t PendingHandOvers() const { return m_tHandOvers.size(); }

  // ---- IDocumentHost ----
  IDocumentWindow* ActiveDocument() override;
  IDocumentWindow& CreateDocument() override;
  void EnableDocumentCommands() override { Routine_EnableDocCommands(); }
  void SetBusy(bool bBusy) override;
  void SetProgress(LONG lPosition) override;
  void SetPanelText(StatusPanel panel, std::string_view sText) override;
  void SetPanelIcon(StatusPanel panel, int iImage) override;
  std::string AskFileName(const FileDialogRequest& request) override;
  void AddRecentFile(std::string_view sPath) override;
  int ShowMessage(std::string_view sText, UINT uStyle) override;
  AppSettings& Settings() override { return m_cUtil; }
  PageComponent& Pages() override { return m_cPages; }

  // The private message the hand-over posts to itself, and the timer that looks again while a
  // modal loop runs.
  static constexpr UINT kMsgHandOver = WM_APP + 0x4A;
  static constexpr UINT_PTR kHandOverTimer = 0x4A;
  static constexpr UINT kHandOverTimerMs = 100;

 private:
  using SubclassClient = vlSubclassClient<frmMain, &frmMain::HandOverWindowProc, &frmMain::HandOverResponse>;
  class MenuEvents;

  void MDIForm_Load() override;
  void MDIForm_Resize() override;
  void MDIForm_Unload(int& Cancel) override;
  void picMetaElements_Resize();
  // The gutter follows the preview editor: after a scroll, a caret move and its own paint.
  void txtMetaElements_LineChange(LONG lCurrentLine, LONG lCurrentColumn, LONG lLineCount);
  void txtMetaElements_Scroll();
  void txtMetaElements_SelectionMoved();
  void picLines_Paint();

  // Steps of the load.
  void Routine_LoadMRU();
  void Routine_BuildImageList();
  // The main toolbar, the popup menu, the menu bar made from it in the toolbar host, and the
  // rebar.
  void Routine_BuildToolbars();
  void Routine_BuildMenu();
  void Routine_UpdateMRUMenu();
  void Routine_InitStatusBar();
  // The command bars' parts of the load, the layout and the unload (frmMainToolbar.cpp).
  void BuildMainToolbar();
  void BuildRebar();
  void DrawLogo();
  void ApplyToolbarViewSettings();
  void SetMetaButtonChecked(bool bChecked);
  void SetToolbarDocCommandsEnabled(bool bEnabled);
  void cReBar1_HeightChanged(LONG& lNewHeight);
  void picBar2_Resize();
  void SetProgressBandVisible(bool bVisible);
  void ReleaseCommandBars();
  void ReleaseMenu();
  void SetMenuItemEnabled(std::string_view sKey, bool bEnabled);
  void ApplyViewMenuSettings();
  void OpenRecentFile(LONG lPosition);
  void RestorePlacement();
  void ApplyViewSettings();
  void StorePlacement();
  // False when the recent files could not be written.
  bool SaveMRU();

  void Routine_MenuFileOpen();
  void Routine_MenuFileSaveAs();
  // Tools > Program Settings: the settings dialog, modal, owned by the main window.
  void Routine_ToolsSettings();

  // ---- Commands (frmMainCommands.cpp) ----
  // Undo, Cut, Copy and Paste on the active document's field that last had the focus.
  void Routine_EditUndo();
  void Routine_EditCut();
  void Routine_EditCopy();
  void Routine_EditPaste();
  void EditFocusedField(std::string_view sMethod);
  // The preview's whole text on the clipboard.
  void Routine_EditCopyMETA();
  // The standard author into the active document's author field.
  void Routine_InsertAuthor();
  // Shows or hides the preview pane and stores the choice.
  void Routine_ViewMETA();
  // Saves the active page and shows its source in an outside editor.
  void Routine_ViewFullCode();
  void Routine_HelpIndex();
  void Routine_HelpHomepage();
  void Routine_HelpMessageboard();
  void Routine_HelpBlockingPages();
  void Routine_HelpMakerSite();
  // Opens the address with the desktop's opener; a failure is shown in a message box.
  void OpenAddress(std::string_view sAddress);

  // Hand-over: the text is queued and opened when no modal loop runs.
  bool ReceiveCopyData(LPARAM lParam);
  void RunHandOvers();
  bool ModalLoopRunning();
  void OpenHandedOver(const std::string& sText);

  frmDocument* ActiveDocumentWindow();
  void PruneDocuments();
  // After the engine filled or saved a window: its own state is clean.
  void MarkNewestDocumentSaved(size_t countBefore);

  AppSettings m_cUtil;
  PageComponent m_cPages;
  runtime::com::ComPtr<vlMRUFileList> m_MRU;
  runtime::com::ComPtr<vlWRAXImageList> m_cIml;
  runtime::com::ComPtr<vlPopupMenu> m_cMenu;
  runtime::com::ComPtr<MenuEvents> m_cMenuEvents;
  runtime::com::ComPtr<IConnectionPoint> m_cMenuPoint;
  DWORD m_dwMenuCookie = 0;
  runtime::com::ComPtr<vlGSubclass> m_cSubclass;
  runtime::com::ComPtr<SubclassClient> m_cClient;
  HWND m_hWndSubclassed = nullptr;
  std::deque<std::string> m_tHandOvers;
  bool m_bRunningHandOvers = false;
  bool m_bHandOverTimer = false;
  std::vector<runtime::com::ComPtr<frmDocument>> m_tDocuments;
  frmDocument* m_pActiveDocument = nullptr;
};
