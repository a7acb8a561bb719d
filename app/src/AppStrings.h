// The numbers of the program's string table (resources/quortesh.rcs) and the one way the
// program loads a text: by number, at the moment it is needed.
//
//   ResText(kStrDocumentSaved) + "..."   -> "Document saved..."
#pragma once

#include "wintypes.h"

#include <string>

enum AppString : LONG {
  kStrLabelDescription = 100,
  kStrLabelKeywords = 101,
  kStrLabelAuthor = 102,
  kStrLabelRobots = 103,
  kStrDefaultDescription = 105,
  kStrNoDescription = 106,
  kStrDefaultKeywords = 107,
  kStrNoKeywords = 108,
  kStrDefaultAuthor = 109,
  kStrNoAuthor = 110,
  kStrNoFile = 111,
  kStrSaveChanges = 112,
  kStrNoHeadSection = 113,
  kStrOpenTitle = 114,
  kStrSaveAsTitle = 115,
  kStrTipNew = 116,
  kStrTipOpen = 117,
  kStrTipSave = 118,
  kStrTipStandardAuthor = 119,
  kStrTipMetaTags = 120,
  kStrTipSettings = 121,
  kStrTipHomepage = 122,
  kStrTipHelp = 123,
  kStrTipCut = 124,
  kStrTipCopy = 125,
  kStrTipPaste = 126,
  kStrTipUndo = 127,
  kStrTipCopyMetaTags = 128,
  kStrSettingsTitle = 200,
  kStrSettingsAuthor = 201,
  kStrSettingsBackup = 202,
  kStrSettingsCharset = 203,
  kStrSettingsGeneral = 204,
  kStrSettingsExtensions = 205,
  kStrSettingsEditor = 206,
  kStrAboutComponents = 300,
  kStrAboutWrittenBy = 301,
  kStrLabelCharset = 400,
  kStrCharsetBox = 401,
  kStrNoDocumentOpen = 1000,
  kStrOpeningDocument = 1001,
  kStrDocumentOpened = 1002,
  kStrDocumentSaved = 1003,
  kStrRememberToSave = 1004,
  kStrMenuFirst = 2000,  // the menu captions run from 2000 to 2034
  kStrMenuLast = 2034,
  kStrButtonOK = 3000,
  kStrButtonApply = 3001,
  kStrButtonCancel = 3002,
  kStrButtonClose = 3003,
};

// The text of the program's string table; a missing number raises the runtime's
// kErrResourceNotFound.
std::string ResText(LONG id);
