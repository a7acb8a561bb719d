// The META engine's file routines as the main window runs them: new, open, save and Save As of
// a document window. frmMain implements IDocumentHost and its own routines forward here:
//
//   ::Routine_FileOpen(*this);  // in frmMain::Routine_FileOpen, the window as the host
//
// Each routine works on the application state of the module Variabler as the main window's
// routines do: the show-open-dialog flag and the path to open, the source and target paths, the
// new-page flag and the saved message text.
//
// A page is read whole and checked before any window is made, so an open that fails (a file
// that cannot be read, no HEAD section, an unfinished META value) shows a message and opens no
// window. A save builds the new page in memory first and then writes the backup and the page,
// each replaced in one step; a failure shows a message and leaves the page as it was and the
// window as it stood.
#pragma once

#include "DocumentHost.h"
#include "MetaBlock.h"

#include <optional>
#include <string>
#include <string_view>

// The caption of a document window that has no page file yet.
inline constexpr std::string_view kUnsavedCaption = "Unsaved HTML Document";

// Creates and shows a new document window with its defaults.
void Routine_FileNew(IDocumentHost& host);

// Asks for a page (g_bShowOpenDialog) or takes g_sOpenPath, reads it and fills a new document
// window from its title and META tags.
void Routine_FileOpen(IDocumentHost& host);

// Saves the active document window from g_sSourcePath to g_sTargetPath. False when there is no
// active window or the save failed (the user has been told).
bool Routine_FileSave(IDocumentHost& host);

// Asks for a new path and saves the active document window there; a window that has no file
// yet (g_bNewPage) gets its page made by the page component first. False when cancelled,
// failed or there is no active window.
bool Routine_FileSaveAs(IDocumentHost& host);

// The same for a given window: a close prompt saves its own window, whichever is active.
bool SaveDocument(IDocumentHost& host, IDocumentWindow& document);
bool SaveDocumentAs(IDocumentHost& host, IDocumentWindow& document);

// Lets go of what the routines keep of a window's page (its bytes as read or last saved); a
// window calls it as it goes.
void ForgetDocument(const IDocumentWindow& document);

// The values of a window's block: its fields and boxes (a box counts when its value is 1) and
// the "Version" setting.
MetaBlockValues DocumentBlockValues(const IDocumentWindow& document, AppSettings& settings);

// The form a save of the window's page writes its block in, for its values (see BlockFormOf).
BlockForm DocumentBlockForm(const IDocumentWindow& document, const MetaBlockValues& values);

// The META preview of the active document window: the block a save would write now, read back
// as text (lines joined by CR LF); nullopt when no window is active.
std::optional<std::string> MetaPreview(IDocumentHost& host);

// One blank and the path shortened the way the recent-file list shortens its entries.
std::string DisplayPath(std::string_view path);

// The dialogs of open and Save As; Save As of a page that has a file starts in the page's
// folder with the page's name in the name box.
FileDialogRequest OpenDialogRequest();
FileDialogRequest SaveDialogRequest(std::string_view sPagePath = {});
