// The desktop's view of the shell registration: what the registry says about the four page
// types becomes the per-user files a Linux desktop reads, so that a file manager offers
// "Edit with Quorvel" on those files.
//
//   $XDG_DATA_HOME/applications/quortesh.desktop      the verb, for every registered type's MIME
//                                                     types (NoDisplay: it is no menu entry)
//   $XDG_DATA_HOME/mime/packages/quortesh.xml         globs for the extensions of registered types
//                                                     that the shared MIME database does not know
//   $XDG_DATA_HOME/icons/hicolor/NxN/apps/quortesh.png  the program's icon, named by the entry
//
// With no type registered the files are removed. After a change the desktop and MIME caches
// are refreshed with update-desktop-database and update-mime-database, when installed (started
// with an argument vector).
//
// The verb is an "open with" choice and never changes what opens a file: before the entry names
// a type that has no explicit default, the application that opens the type now becomes the
// user's default in $XDG_CONFIG_HOME/mimeapps.list (DesktopDefaults.h), and the entry records it
// (X-Quorvel-Kept-Defaults); when the type leaves the entry, that line is taken back unless the
// user chose again since. A default the user set stays as it is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct DesktopPaths {
  std::filesystem::path data_home;               // $XDG_DATA_HOME, else ~/.local/share
  std::vector<std::filesystem::path> data_dirs;  // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
};
// The folders as the environment names them now.
DesktopPaths CurrentDesktopPaths();

inline constexpr std::string_view kDesktopEntryName = "quortesh.desktop";
inline constexpr std::string_view kMimePackageName = "quortesh.xml";
inline constexpr std::string_view kIconName = "quortesh.png";

std::filesystem::path DesktopEntryPath(const DesktopPaths& paths);
std::filesystem::path MimePackagePath(const DesktopPaths& paths);
std::filesystem::path IconPath(const DesktopPaths& paths, int size);

// The MIME type the shared database (the data_dirs' mime/globs2 or mime/globs) gives files
// named "*<extension>", "" when it knows none. Extensions compare without case, as the
// database's globs do unless marked case-sensitive.
std::string SharedMimeTypeOf(std::string_view extension, const std::vector<std::filesystem::path>& data_dirs);

// The Exec value that starts the program with one file: the program, quoted only when it holds
// a character the desktop entry format reserves (simpler readers of the entry split it at blanks
// and keep quotes), then %f. "" for a program path that no entry can carry (control characters,
// bytes that are not UTF-8).
std::string DesktopExecLine(std::string_view program);

// Writes the files for the types registered now (or removes them) and refreshes the caches.
// A file that cannot be written raises the runtime's file error.
void ProjectAssociationsToDesktop();
// The same for start-up and for a writer whose registry write failed: a failure is only noted.
void TryProjectAssociationsToDesktop() noexcept;
