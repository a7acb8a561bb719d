/*
 * Works out which desktop entry opens a MIME type and edits the user's mimeapps.list in place. A
 * lookup builds the ordered list files from the XDG paths. It first scans all of them for an
 * installed [Default Applications] id. A second pass then collects added associations and removed
 * ones, and each data folder's installed entries are checked after that folder's lists. Editing
 * works on Line records, so every untouched byte, a missing final newline included, is written
 * back the same.
 */
#include "DesktopDefaults.h"

#include "runtime/file_replace.h"
#include "runtime/interaction.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSource = "quortesh.DesktopDefaults";
// Used only when the user's list cannot be stat'ed; an existing file keeps its own mode.
constexpr mode_t kNewFileMode = 0644;
constexpr std::string_view kMimeAppsName = "mimeapps.list";
constexpr std::string_view kOldDefaultsName = "defaults.list";
constexpr std::string_view kMimeInfoCacheName = "mimeinfo.cache";
constexpr std::string_view kDefaultGroup = "Default Applications";
constexpr std::string_view kAddedGroup = "Added Associations";
constexpr std::string_view kRemovedGroup = "Removed Associations";
constexpr std::string_view kCacheGroup = "MIME Cache";
constexpr std::string_view kEntryGroup = "Desktop Entry";
constexpr std::string_view kEntrySuffix = ".desktop";

// "\r" is removed only at the end, so CRLF lines compare equal to LF ones.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Empty items are dropped, so "a.desktop;;b.desktop;" gives two ids.
std::vector<std::string> ListOf(std::string_view value) {
  std::vector<std::string> items;
  for (const std::string& item : Split(value, ';')) {
    std::string_view t = Trimmed(item);
    if (!t.empty()) items.emplace_back(t);
  }
  return items;
}

// The value of `key` in `group` of a key file's text; nullopt when the line is missing.
std::optional<std::string> ValueIn(std::string_view text, std::string_view group, std::string_view key) {
  // Lines before any header belong to no group. A later header of the same name enters the group
  // again, and the first matching key wins.
  bool in_group = false;
  for (const std::string& raw : Split(text, '\n')) {
    std::string_view line = Trimmed(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Whole trimmed lines are compared, so "[Default Applications] " matches but "[ Default
      // Applications]" does not.
      in_group = line == "[" + std::string(group) + "]";
      continue;
    }
    const size_t eq = line.find('=');
    if (in_group && eq != std::string_view::npos && Trimmed(line.substr(0, eq)) == key)
      return std::string(Trimmed(line.substr(eq + 1)));
  }
  return std::nullopt;
}

std::vector<std::string> ListIn(const std::optional<std::string>& text, std::string_view group, std::string_view type) {
  if (!text) return {};
  std::optional<std::string> value = ValueIn(*text, group, type);
  return value ? ListOf(*value) : std::vector<std::string>();
}

std::vector<fs::path> AllDataDirs(const MimeAppsPaths& paths) {
  std::vector<fs::path> dirs{paths.data_home};
  dirs.insert(dirs.end(), paths.data_dirs.begin(), paths.data_dirs.end());
  return dirs;
}

// The entry file an id names in a data folder: "vendor-app.desktop" may also be
// "vendor/app.desktop".
std::optional<fs::path> EntryFileIn(const fs::path& applications, std::string_view id) {
  std::error_code ignored;
  fs::path direct = applications / std::string(id);
  if (fs::is_regular_file(direct, ignored)) return direct;
  std::string nested(id);
  // Each dash in turn is tried as the only folder separator. "a-b-c.desktop" is looked for as
  // a/b-c.desktop, then as a-b/c.desktop. An id that needs two slashes is not found.
  for (size_t dash = nested.find('-'); dash != std::string::npos; dash = nested.find('-', dash + 1)) {
    std::string candidate = nested;
    candidate[dash] = '/';
    if (fs::is_regular_file(applications / candidate, ignored)) return applications / candidate;
  }
  return std::nullopt;
}

// Whether the id names an entry that is installed: the first folder holding it decides, and a
// hidden entry counts as deleted.
bool Installed(const MimeAppsPaths& paths, std::string_view id) {
  // The first folder where the file exists decides, even when the file is hidden or unreadable. So
  // a hidden entry in data_home masks one in a system folder.
  for (const fs::path& dir : AllDataDirs(paths)) {
    std::optional<fs::path> file = EntryFileIn(dir / "applications", id);
    if (!file) continue;
    std::optional<std::string> text = ReadWholeFile(*file);
    // A missing Hidden key counts as "false", and any value other than exactly "true" leaves the
    // entry installed.
    return text && ValueIn(*text, kEntryGroup, "Hidden").value_or("false") != "true";
  }
  return false;
}

// The ids of the entries in one data folder that list the type: the cache's order first.
std::vector<std::string> EntriesListing(const fs::path& applications, std::string_view type) {
  // Ids from mimeinfo.cache come first in its order, even if no entry file lists the type. Entries
  // found by the scan are sorted and added only when the cache lacks them.
  std::vector<std::string> ids = ListIn(ReadWholeFile(applications / kMimeInfoCacheName), kCacheGroup, type);
  std::vector<std::string> found;
  std::error_code error;
  // An error, whether from the walk or from the checks in the body, ends the loop with what was
  // found so far.
  for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end; it.increment(error)) {
    const fs::path& file = it->path();
    if (file.extension() != kEntrySuffix || !it->is_regular_file(error)) continue;
    std::optional<std::string> text = ReadWholeFile(file);
    if (!text) continue;
    std::vector<std::string> types = ListOf(ValueIn(*text, kEntryGroup, "MimeType").value_or(""));
    if (std::find(types.begin(), types.end(), type) == types.end()) continue;
    std::string id = fs::relative(file, applications, error).string();
    // Subfolders become dashes, so applications/kde/app.desktop has the id kde-app.desktop.
    std::replace(id.begin(), id.end(), '/', '-');
    found.push_back(id);
  }
  std::sort(found.begin(), found.end());
  for (const std::string& id : found)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  return ids;
}

// The mime-apps lists in their order of precedence, each with the data folder whose installed
// entries follow it ("" for the configuration folders).
struct ListFile {
  fs::path path;
  fs::path applications;
};
// For desktops ["gnome"], the order is config_home/gnome-mimeapps.list, then
// config_home/mimeapps.list, then each config dir in the same way, then each data dir's
// applications/gnome-mimeapps.list, mimeapps.list and defaults.list.
std::vector<ListFile> ListFiles(const MimeAppsPaths& paths) {
  std::vector<ListFile> files;
  auto add_folder = [&](const fs::path& folder, const fs::path& applications, bool old_defaults) {
    for (const std::string& desktop : paths.desktops)
      files.push_back({folder / (desktop + "-" + std::string(kMimeAppsName)), {}});
    files.push_back({folder / kMimeAppsName, {}});
    if (old_defaults) files.push_back({folder / kOldDefaultsName, {}});
    // Only a folder's last file carries its applications folder, so installed entries are
    // consulted after all of that folder's lists.
    files.back().applications = applications;
  };
  add_folder(paths.config_home, {}, false);
  for (const fs::path& dir : paths.config_dirs) add_folder(dir, {}, false);
  for (const fs::path& dir : AllDataDirs(paths)) add_folder(dir / "applications", dir / "applications", true);
  return files;
}

// ---- Editing the user's list ----

struct Line {
  std::string text;
  bool ended;  // by "\n"
};

// A trailing newline makes no empty last line. Text without one leaves its last line with ended
// false, so BytesOf gives back the same bytes. Empty text gives no lines.
std::vector<Line> LinesOf(std::string_view bytes) {
  std::vector<Line> lines;
  for (size_t start = 0; start < bytes.size();) {
    size_t nl = bytes.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(start)), false});
      break;
    }
    lines.push_back({std::string(bytes.substr(start, nl - start)), true});
    start = nl + 1;
  }
  return lines;
}

std::string BytesOf(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += l.text + (l.ended ? "\n" : "");
  return out;
}

// Where the group's line for `key` is, and where a new one would go (after the group's last
// line); the group is made at the end when it is missing.
struct Place {
  std::optional<size_t> line;
  size_t insert_at;
};
Place PlaceOf(std::vector<Line>& lines, std::string_view group, std::string_view key, bool make_group) {
  const std::string header = "[" + std::string(group) + "]";
  std::optional<size_t> start;
  // Only the first header of the group is used; a repeated group further down is never looked at.
  for (size_t i = 0; i < lines.size() && !start; ++i)
    if (Trimmed(lines[i].text) == header) start = i;
  if (!start) {
    if (!make_group) return {std::nullopt, lines.size()};
    // The unfinished last line is ended first, so the new header does not join it.
    if (!lines.empty()) lines.back().ended = true;
    lines.push_back({header, true});
    // A group made here is empty, and its first key goes at the very end.
    return {std::nullopt, lines.size()};
  }
  // The group runs until the next line that starts with "[" after trimming, or to the end of the
  // file.
  size_t end = *start + 1;
  while (end < lines.size() && !Trimmed(lines[end].text).starts_with("[")) ++end;
  // It steps back over trailing blank lines, so a new key follows the group's last entry and the
  // blank separator stays. Example: header at 0, key at 1, blank at 2, next header at 3 gives end
  // 3 and insert_at 2.
  size_t insert_at = end;
  while (insert_at > *start + 1 && Trimmed(lines[insert_at - 1].text).empty()) --insert_at;
  for (size_t i = *start + 1; i < end; ++i) {
    std::string_view line = Trimmed(lines[i].text);
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos && Trimmed(line.substr(0, eq)) == key) return {i, insert_at};
  }
  return {std::nullopt, insert_at};
}

// A group left with no lines but blank ones goes, so that a group the program made for its own
// line leaves nothing behind.
void RemoveEmptyGroup(std::vector<Line>& lines, std::string_view group) {
  const std::string header = "[" + std::string(group) + "]";
  for (size_t start = 0; start < lines.size(); ++start) {
    if (Trimmed(lines[start].text) != header) continue;
    size_t end = start + 1;
    while (end < lines.size() && Trimmed(lines[end].text).empty()) ++end;
    // Any non-blank line before the next header, a comment included, keeps the group.
    if (end < lines.size() && !Trimmed(lines[end].text).starts_with("[")) return;
    // This erases the header and the blank lines after it; the next group's header stays.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(start), lines.begin() + static_cast<std::ptrdiff_t>(end));
    return;
  }
}

void WriteUserList(const fs::path& path, const std::vector<Line>& lines) {
  struct stat st {};
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits. A file that cannot be
  // stat'ed, such as a missing one, gets 0644.
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : kNewFileMode;
  std::error_code ignored;
  // A folder that cannot be made is not reported here, which leaves any failure to the write that
  // follows.
  fs::create_directories(path.parent_path(), ignored);
  runtime::ReplaceFileAtomically(path.string(), BytesOf(lines), mode, std::string(kSource));
}

std::vector<fs::path> PathList(std::string_view value, std::string_view fallback) {
  // Relative entries are dropped. An empty variable falls back, but one that holds only relative
  // entries gives no folders.
  std::vector<fs::path> dirs;
  for (const std::string& dir : Split(value.empty() ? fallback : value, ':'))
    if (!dir.empty() && dir[0] == '/') dirs.emplace_back(dir);
  return dirs;
}

fs::path HomeFolder(std::string_view variable, std::string_view under_home) {
  std::string folder = runtime::Environ(variable);
  // A relative value counts the same as an unset or empty one.
  if (folder.empty() || folder[0] != '/') folder = runtime::Environ("HOME") + std::string(under_home);
  return folder;
}

}  // namespace

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= makes a trailing separator give a final empty piece: "a;" gives "a" and "".
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  // Binary mode keeps the "\r" bytes, which the line editing writes back unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

MimeAppsPaths CurrentMimeAppsPaths() {
  MimeAppsPaths paths;
  paths.config_home = HomeFolder("XDG_CONFIG_HOME", "/.config");
  paths.config_dirs = PathList(runtime::Environ("XDG_CONFIG_DIRS"), "/etc/xdg");
  paths.data_home = HomeFolder("XDG_DATA_HOME", "/.local/share");
  paths.data_dirs = PathList(runtime::Environ("XDG_DATA_DIRS"), "/usr/local/share/:/usr/share/");
  for (std::string desktop : Split(runtime::Environ("XDG_CURRENT_DESKTOP"), ':')) {
    if (desktop.empty()) continue;
    // Only ASCII letters are lowered, to match the desktop prefixes of the list file names.
    for (char& c : desktop)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    paths.desktops.push_back(desktop);
  }
  return paths;
}

fs::path UserMimeAppsPath(const MimeAppsPaths& paths) { return paths.config_home / kMimeAppsName; }

DefaultApplication DefaultApplicationOf(std::string_view type, const MimeAppsPaths& paths, std::string_view ignored) {
  const std::vector<ListFile> files = ListFiles(paths);
  // The first pass covers every file, so an explicit default in a later file still beats an
  // association in an earlier one. An uninstalled or ignored id is skipped, and the next id on the
  // line is tried.
  for (const ListFile& file : files)
    for (const std::string& id : ListIn(ReadWholeFile(file.path), kDefaultGroup, type))
      if (id != ignored && Installed(paths, id)) return {id, true};
  // Removals build up as files are read. A file's removals hide its own folder's installed entries
  // and everything in later files, but not that file's own added line or any earlier file.
  std::vector<std::string> removed;
  auto usable = [&](const std::string& id) {
    return id != ignored && std::find(removed.begin(), removed.end(), id) == removed.end() && Installed(paths, id);
  };
  for (const ListFile& file : files) {
    const std::optional<std::string> text = ReadWholeFile(file.path);
    for (const std::string& id : ListIn(text, kAddedGroup, type))
      if (usable(id)) return {id, false};
    for (const std::string& id : ListIn(text, kRemovedGroup, type)) removed.push_back(id);
    if (file.applications.empty()) continue;
    for (const std::string& id : EntriesListing(file.applications, type))
      if (usable(id)) return {id, false};
  }
  // When nothing is usable, the result has an empty id and is_explicit false.
  return {};
}

void KeepUserDefault(std::string_view type, std::string_view id, const MimeAppsPaths& paths) {
  const fs::path path = UserMimeAppsPath(paths);
  std::vector<Line> lines = LinesOf(ReadWholeFile(path).value_or(""));
  Place place = PlaceOf(lines, kDefaultGroup, type, true);
  // The trailing ";" makes the prefix test exact: "a.desktop;" does not match a line that starts
  // with "ab.desktop;".
  const std::string first = std::string(id) + ";";
  if (place.line) {
    std::string& text = lines[*place.line].text;
    std::string_view rest = Trimmed(std::string_view(text).substr(text.find('=') + 1));
    // When the id is already first, nothing is written, so calling again leaves the file
    // untouched.
    if (rest.starts_with(first)) return;
    // The line is rewritten as type=id;rest, which drops any spacing around the key and the value.
    text = std::string(type) + "=" + first + std::string(rest);
  } else {
    // Only an insertion at the end has to end the last line; any earlier line is followed by
    // another and is already ended.
    if (place.insert_at == lines.size() && !lines.empty()) lines.back().ended = true;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.insert_at),
                 Line{std::string(type) + "=" + first, true});
  }
  WriteUserList(path, lines);
}

void DropUserDefault(std::string_view type, std::string_view id, const MimeAppsPaths& paths) {
  const fs::path path = UserMimeAppsPath(paths);
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return;
  std::vector<Line> lines = LinesOf(*bytes);
  Place place = PlaceOf(lines, kDefaultGroup, type, false);
  if (!place.line) return;
  std::string& text = lines[*place.line].text;
  std::string_view rest = Trimmed(std::string_view(text).substr(text.find('=') + 1));
  const std::string first = std::string(id) + ";";
  // Only an id still at the front is taken off, so a choice the user made since stays.
  if (!rest.starts_with(first)) return;
  rest.remove_prefix(first.size());
  if (!Trimmed(rest).empty()) {
    text = std::string(type) + "=" + std::string(rest);
    return WriteUserList(path, lines);
  }
  // The line goes only when nothing else followed the id.
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*place.line));
  RemoveEmptyGroup(lines, kDefaultGroup);
  // A file left with no bytes is deleted rather than written empty. One that still holds other
  // groups or comments is rewritten.
  if (BytesOf(lines).empty()) {
    std::error_code ignored;
    fs::remove(path, ignored);
    return;
  }
  WriteUserList(path, lines);
}
