// What the META engine's routines need from the main window (frmMain): the active document
// window and new ones, the status bar, the progress band, the file dialogs, the recent-file
// list, message boxes, and the main window's own settings and page component objects.
#pragma once

#include "AppSettings.h"
#include "DocumentWindow.h"
#include "PageComponent.h"

#include "windows.h"

#include <string>
#include <string_view>

enum class StatusPanel { fil, msg };

// Image numbers of the main image list that the file panel shows.
inline constexpr int kIconDocument = 3;
inline constexpr int kIconChanged = 8;
inline constexpr int kIconNone = 9;

// Style of the message boxes the routines show: an OK button and the critical-stop icon.
inline constexpr UINT kMessageCritical = MB_OK | MB_ICONSTOP;

// The common dialog a routine asks for; the host passes these to vlCommonDialog through the
// dialog host fCdlg (owner: the main window, dialog type 0).
struct FileDialogRequest {
  bool bSave = false;  // VBGetSaveFileName, else VBGetOpenFileName
  std::string sTitle;  // kStrOpenTitle or kStrSaveAsTitle followed by "..."
  std::string sFilter;
  LONG lFilterIndex = 1;
  std::string sDefaultExt;        // "html" for the save dialog
  bool bFileMustExist = false;    // open dialog
  bool bOverwritePrompt = false;  // save dialog
  // The folder the dialog starts in and the name in its name box; empty for the program's
  // current folder and an empty box.
  std::string sInitDir;
  std::string sFileName;
};

class IDocumentHost {
 public:
  // The active document window, null when none.
  virtual IDocumentWindow* ActiveDocument() = 0;
  // Creates and loads a new document window (an MDI child), not yet shown; it becomes the
  // active one when it is shown.
  virtual IDocumentWindow& CreateDocument() = 0;
  // Enables the commands that need a document, after a new window was shown.
  virtual void EnableDocumentCommands() = 0;

  // Hourglass and the progress band (band 1 of the rebar) on or off.
  virtual void SetBusy(bool bBusy) = 0;
  // The progress bar's position (range 1 to 1500).
  virtual void SetProgress(LONG lPosition) = 0;

  virtual void SetPanelText(StatusPanel panel, std::string_view sText) = 0;
  virtual void SetPanelIcon(StatusPanel panel, int iImage) = 0;

  // The chosen path, "" when the user cancelled. The host unloads the dialog host afterwards.
  virtual std::string AskFileName(const FileDialogRequest& request) = 0;

  // AddFile on the main window's recent-file list, then rebuilds the recent-file menu items.
  virtual void AddRecentFile(std::string_view sPath) = 0;

  // A message box with the application title as its title; returns the button pressed.
  virtual int ShowMessage(std::string_view sText, UINT uStyle) = 0;

  // The main window's own settings object and page component.
  virtual AppSettings& Settings() = 0;
  virtual PageComponent& Pages() = 0;

 protected:
  ~IDocumentHost() = default;
};
