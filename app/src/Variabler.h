// The program-wide variables of the module Variabler: one set for the process, all used on
// the user-interface thread only. Everything starts as false, 0 or the empty text.
//
//   Variabler().g_sFocusedField = "Author";
#pragma once

#include "wintypes.h"

#include <string>

class frmMain;

struct VariablerState {
  // True: the next open asks with the open dialog; false: it opens g_sOpenPath.
  bool g_bShowOpenDialog = false;
  // The page to open when no dialog is shown (a recent file, the command line).
  std::string g_sOpenPath;
  // The message panel's text, saved before an open or Save As dialog so that a cancel can put
  // it back.
  std::string g_sSavedMessage;
  // The separator of the recent files is already in the File menu.
  bool g_bMRUSeparator = false;
  // "Author", "Description" or "Keywords": the document field that last had the focus.
  std::string g_sFocusedField;
  // The revision padded with leading "0" to four characters.
  std::string g_sBuild;
  // The page a save reads.
  std::string g_sSourcePath;
  // The active document window had no file yet when Save As was asked for.
  bool g_bNewPage = false;
  // The file a save writes.
  std::string g_sTargetPath;
  // The one main window, held by address: the main window sets it before it is shown and
  // clears it before it goes.
  frmMain* g_frmMain = nullptr;
  // The single-instance mutex, null when none.
  HANDLE g_hMutex = nullptr;
  // The first instance's main window, found by a second instance.
  HWND g_hOtherWindow = nullptr;
  // What the process ends with when the start-up did not get as far as the main window: not 0
  // when a second start could not hand its page over, or the start could not go on.
  int g_iExitCode = 0;
};

// The module's state for this thread (the user-interface thread is the only one that uses it).
VariablerState& Variabler();
