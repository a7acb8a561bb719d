/*
 * Path helpers for the file dialogs: splitting a path on '/' into folder and title, resolving
 * typed names against a folder or HOME, checking names, and listing a folder. list_folder puts
 * sub-folders first and matching files after, each group sorted by name with ASCII case folded.
 * File system errors come back as error codes rather than exceptions, so a missing or unreadable
 * folder yields false or an empty list.
 */
#include "dialogs/file_names.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "dialogs/file_filter.h"

namespace platform::dialogs {
namespace {

namespace fs = std::filesystem;

// Compares byte by byte with A-Z folded to a-z; other bytes compare as plain char values.
bool less_without_case(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) < lower(y);
  });
}

}  // namespace

std::string_view file_title_of(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view folder_of(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // "/etc" gives "/", "a/b/c" gives "a/b", and a name with no slash gives an empty folder.
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool valid_file_name(std::string_view name) {
  // Refuses ".", "..", control characters, wildcards and '/'.
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '*' || c == '?' || c == '/'; });
}

// The offset just past the title's last dot, 0 when the title ends with a dot, and the path length
// when it has none; "/a/b.txt" gives 5.
size_t extension_offset(std::string_view path) {
  const std::string_view title = file_title_of(path);
  const size_t dot = title.rfind('.');
  if (dot == std::string_view::npos) return path.size();
  if (dot + 1 == title.size()) return 0;
  return path.size() - title.size() + dot + 1;
}

std::string resolved_path(std::string_view folder, std::string_view typed) {
  fs::path path;
  if (typed.starts_with('/')) {
    path = fs::path(typed);
  } else if (typed == "~" || typed.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    path = fs::path(home ? home : "/") / fs::path(typed.substr(std::min<size_t>(2, typed.size())));
  } else {
    path = fs::path(folder) / fs::path(typed);
  }
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::vector<FolderEntry> list_folder(const std::string& folder, std::string_view patterns, bool show_hidden) {
  std::vector<FolderEntry> folders;
  std::vector<FolderEntry> files;
  std::error_code ec;
  // Iteration stops at the first error, so an unreadable folder gives an empty or partial list.
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!show_hidden && name.starts_with('.')) continue;
    std::error_code type_ec;
    // Folders are kept whatever the filter; when the type cannot be read the entry is not a folder
    // and goes through the filter.
    if (it->is_directory(type_ec)) folders.push_back({std::move(name), true});
    else if (matches_patterns(name, patterns)) files.push_back({std::move(name), false});
  }
  auto by_name = [](const FolderEntry& a, const FolderEntry& b) { return less_without_case(a.name, b.name); };
  std::sort(folders.begin(), folders.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);
  folders.insert(folders.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  return folders;
}

bool is_folder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace platform::dialogs
