// The program's settings: string values under HKEY_CURRENT_USER "Software\Vorlane\" followed by
// the application title, read and written through a vlUtilGeneral of the component library,
// and the rules by which each value's text is read.
//
//   AppSettings settings;                            // its own vlUtilGeneral, made on first use
//   if (BackupEnabled(settings.Get(kSettingBackupFiles))) ...
//   settings.Set(kSettingToolbar, OnOffText(true));
#pragma once

#include "vlcore/vlUtilGeneral.h"

#include "runtime/com/com_ptr.h"

#include <string>
#include <string_view>

// The application title: it names the settings key, the captions and the single-instance names.
inline constexpr std::string_view kAppTitle = "Quorvel TESH";

// Value names.
inline constexpr std::string_view kSettingVersion = "Version";
inline constexpr std::string_view kSettingLocation = "Location";
inline constexpr std::string_view kSettingAuthor = "Author";
inline constexpr std::string_view kSettingBackupFiles = "Backup Files";
inline constexpr std::string_view kSettingDefaultCharset = "DefaultCharset";
inline constexpr std::string_view kSettingToolbar = "Toolbar";
inline constexpr std::string_view kSettingViewMeta = "ViewMeta";
inline constexpr std::string_view kSettingLeft = "Left";
inline constexpr std::string_view kSettingTop = "Top";
inline constexpr std::string_view kSettingHeight = "Height";
inline constexpr std::string_view kSettingWidth = "Width";
inline constexpr std::string_view kSettingWindowState = "WindowState";
inline constexpr std::string_view kSettingHelp = "Help";

// The texts the switches are written as.
inline constexpr std::string_view kOn = "on";
inline constexpr std::string_view kOff = "off";
inline constexpr std::string_view kWindowStateNormal = "normal";
inline constexpr std::string_view kWindowStateMaximized = "maximized";

// "Backup Files": every text but exactly "off" (an empty one too) means backups are written.
bool BackupEnabled(std::string_view stored);
// "DefaultCharset": the charset box of a new document is checked only for exactly "on".
bool DefaultCharsetChecked(std::string_view stored);
// "Toolbar" and "ViewMeta": the pane is shown only for exactly "on".
bool PaneShown(std::string_view stored);
// "WindowState": only exactly "maximized" means anything.
bool WindowMaximized(std::string_view stored);
// "on" or "off".
std::string_view OnOffText(bool on);

class AppSettings {
 public:
  // A missing value (or key) reads as "". A failure of the library raises its runtime error.
  std::string Get(std::string_view name);
  // The value under another application's key (the page-source editor's "Tallyquill").
  std::string Get(std::string_view name, std::string_view app);
  // A failed write raises the library's registry error.
  void Set(std::string_view name, std::string_view text);
  // The library's version text.
  std::string LibraryVersion();

 private:
  vlUtilGeneral& Util();

  runtime::com::ComPtr<vlUtilGeneral> m_cUtil;
};
