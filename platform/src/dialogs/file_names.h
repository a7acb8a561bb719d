// File names as the open and save dialogs treat them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::dialogs {

// The part after the last "/".
std::string_view file_title_of(std::string_view path);
// The part up to the last "/" ("" when there is none; "/" for a name in the root).
std::string_view folder_of(std::string_view path);
// Whether a name (the last part of a path) can name a file: not empty, no wildcard, no control
// character, not "." or "..".
bool valid_file_name(std::string_view name);
// Byte offset of the extension within the path (the character after the last "." of the
// title); the offset of the end when the title has no ".", 0 when the title ends with ".".
size_t extension_offset(std::string_view path);
// The path with "." and ".." parts resolved and no trailing "/", relative to folder unless it
// starts with "/" (or "~/", the home folder).
std::string resolved_path(std::string_view folder, std::string_view typed);

struct FolderEntry {
  std::string name;
  bool folder = false;
};
// The folders, then the files matching patterns, each part sorted without regard to case;
// hidden names (a leading ".") only when show_hidden.
std::vector<FolderEntry> list_folder(const std::string& folder, std::string_view patterns, bool show_hidden);

bool is_folder(const std::string& path);
bool exists(const std::string& path);

}  // namespace platform::dialogs
