// Which application opens a MIME type, by the desktop's mime-apps rules, and the per-user
// default the program keeps so that its own entry, once installed, never takes over a type:
//
//   $XDG_CONFIG_HOME/[desktop-]mimeapps.list, $XDG_CONFIG_DIRS/[desktop-]mimeapps.list,
//   $XDG_DATA_HOME/applications/[desktop-]mimeapps.list (and defaults.list), the same in each
//   $XDG_DATA_DIRS: the first installed application a [Default Applications] line names is the
//   explicit default. Without one, the most preferred association is: the [Added Associations]
//   and then the installed entries that list the type (by the folders' order; inside a folder
//   in its mimeinfo.cache's order, else by id), less the [Removed Associations].
//
//   DefaultApplication now = DefaultApplicationOf("text/html", CurrentMimeAppsPaths(), "quortesh.desktop");
//   if (!now.id.empty() && !now.is_explicit) KeepUserDefault("text/html", now.id);
//   ...
//   DropUserDefault("text/html", now.id);   // only what KeepUserDefault wrote
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MimeAppsPaths {
  std::filesystem::path config_home;               // $XDG_CONFIG_HOME, else ~/.config
  std::vector<std::filesystem::path> config_dirs;  // $XDG_CONFIG_DIRS, else /etc/xdg
  std::filesystem::path data_home;                 // $XDG_DATA_HOME, else ~/.local/share
  std::vector<std::filesystem::path> data_dirs;    // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
  std::vector<std::string> desktops;               // $XDG_CURRENT_DESKTOP, lower case
};
MimeAppsPaths CurrentMimeAppsPaths();

// The pieces of `text` between each `separator` (an empty text is one empty piece).
std::vector<std::string> Split(std::string_view text, char separator);
// A whole file's bytes; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// The per-user file the program writes its defaults into.
std::filesystem::path UserMimeAppsPath(const MimeAppsPaths& paths);

struct DefaultApplication {
  std::string id;            // the desktop entry's id, "" when no application opens the type
  bool is_explicit = false;  // named by a [Default Applications] line
};
// The application that opens files of `type`, leaving the entry `ignored` out of the choice.
DefaultApplication DefaultApplicationOf(std::string_view type, const MimeAppsPaths& paths, std::string_view ignored);

// Puts `id` first in the user's [Default Applications] line for `type` (making the line, the
// group and the file as needed; every other byte stays). Raises the runtime's file error.
void KeepUserDefault(std::string_view type, std::string_view id, const MimeAppsPaths& paths);
// Takes `id` off the front of that line again, and the line when nothing else is left; a line
// that no longer starts with `id` (the user chose again since) stays as it is.
void DropUserDefault(std::string_view type, std::string_view id, const MimeAppsPaths& paths);
