#include "DesktopProjection.h"

#include "DesktopDefaults.h"
#include "ShellAssociation.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/file_replace.h"
#include "runtime/interaction.h"

#include <winbase.h>
#include <winres.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSource = "quortesh.DesktopProjection";
constexpr mode_t kFileMode = 0644;
constexpr std::string_view kDesktopFolder = "applications";
constexpr std::string_view kMimeFolder = "mime";
constexpr std::string_view kMimePackagesFolder = "packages";
// The icon resources the entry's icon is made of, by their size in pixels.
struct IconResource {
  int size;
  int id;
};
constexpr IconResource kIcons[] = {{32, 101}, {16, 102}};
constexpr int kEntryIconSize = 32;
// The type an extension unknown everywhere is given inside, when its page type has none.
constexpr std::string_view kPageParentType = "text/html";
// The entry's record of the user defaults the program wrote, "type=id;" each, so that it takes
// back only those.
constexpr std::string_view kKeptDefaultsKey = "X-Quorvel-Kept-Defaults";
// The characters the desktop entry format reserves in an Exec argument: an argument with any
// of them is quoted.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ---- The shared MIME database ----

// "weight:type:glob[:flags]" lines of globs2, or "type:glob" lines of the older globs file.
std::string FindInGlobs(std::string_view text, bool weighted, std::string_view wanted_glob) {
  std::istringstream lines{std::string(text)};
  std::string best;
  int best_weight = -1;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields = Split(line, ':');
    if (fields.size() < (weighted ? 3u : 2u)) continue;
    const std::string& type = weighted ? fields[1] : fields[0];
    const std::string& glob = weighted ? fields[2] : fields[1];
    const bool case_sensitive = weighted && fields.size() > 3 && fields[3].find("cs") != std::string::npos;
    const bool same = case_sensitive ? glob == wanted_glob : Lower(glob) == Lower(wanted_glob);
    if (!same) continue;
    int weight = weighted ? std::atoi(fields[0].c_str()) : 50;
    if (weight > best_weight) {
      best_weight = weight;
      best = type;
    }
  }
  return best;
}

// ---- Files ----

// Writes a file when its bytes differ; answers whether it changed.
bool WriteIfChanged(const fs::path& path, std::string_view bytes) {
  std::optional<std::string> old = ReadWholeFile(path);
  if (old && *old == bytes) return false;
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  runtime::ReplaceFileAtomically(path.string(), bytes, kFileMode, std::string(kSource));
  return true;
}

bool RemoveIfThere(const fs::path& path) {
  std::error_code error;
  bool removed = fs::remove(path, error);
  if (error && error != std::errc::no_such_file_or_directory)
    runtime::raise(runtime::kErrPathFileAccess, std::string(kSource),
                   "Cannot remove " + path.string() + ": " + error.message());
  return removed;
}

// The PNG of an icon resource: the first image its group names.
std::string IconBytes(int id) {
  auto bytes_of = [](LPCSTR name, LPCSTR type) -> std::string_view {
    HRSRC found = FindResourceA(nullptr, name, type);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? std::string_view(static_cast<const char*>(data), SizeofResource(nullptr, found)) : std::string_view();
  };
  constexpr size_t kFirstImageId = 6 + 12;  // the directory's header, then the entry up to its number
  std::string_view group = bytes_of(MAKEINTRESOURCEA(id), RT_GROUP_ICON);
  if (group.size() < kFirstImageId + 2) return {};
  const auto image_id = static_cast<WORD>(static_cast<unsigned char>(group[kFirstImageId]) |
                                          (static_cast<unsigned char>(group[kFirstImageId + 1]) << 8));
  return std::string(bytes_of(MAKEINTRESOURCEA(image_id), RT_ICON));
}

// ---- Texts ----

// Whether the bytes are UTF-8, which every value of a desktop entry must be.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += length;
  }
  return true;
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string VerbName() {
  std::string name;
  for (char c : kVerbText)
    if (c != '&') name += c;
  return name;
}

struct Glob {
  std::string type;
  std::string pattern;
  std::string comment;  // for a type the program itself defines
};

struct Projection {
  std::vector<std::string> mime_types;     // of the entry, in order, once each
  std::vector<Glob> globs;                 // for extensions the shared database does not know
  std::vector<std::string> defined_types;  // the types the globs define, not the database
};

// What a default kept for a type is: the application's id.
using KeptDefaults = std::map<std::string, std::string>;

void AddOnce(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

Projection ProjectionFor(const std::vector<const PageTypeInfo*>& registered, const DesktopPaths& paths) {
  Projection p;
  for (const PageTypeInfo* t : registered) {
    // Extensions the database does not know join the type of their page type's known ones, or
    // the page type's own content type when it has none.
    std::string own;
    std::vector<std::string> unknown;
    for (std::string_view extension : t->extensions) {
      std::string known = SharedMimeTypeOf(extension, paths.data_dirs);
      if (known.empty()) {
        unknown.push_back("*" + std::string(extension));
      } else {
        if (own.empty()) own = known;
        AddOnce(p.mime_types, known);
      }
    }
    const bool defined_here = own.empty();
    if (defined_here) own = std::string(t->content_type);
    if (defined_here && !unknown.empty()) AddOnce(p.defined_types, own);
    if (!unknown.empty()) AddOnce(p.mime_types, own);
    for (const std::string& pattern : unknown)
      p.globs.push_back(Glob{own, pattern, defined_here ? std::string(t->description) : std::string()});
  }
  return p;
}

std::string DesktopEntryText(const Projection& p, const std::string& exec, const fs::path& icon,
                             const KeptDefaults& kept) {
  std::string mime;
  for (const std::string& type : p.mime_types) mime += type + ";";
  std::string record;
  for (const auto& [type, id] : kept) record += type + "=" + id + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         VerbName() +
         "\n"
         "Exec=" +
         exec +
         "\n"
         "Icon=" +
         icon.string() +
         "\n"
         "NoDisplay=true\n"
         "Terminal=false\n"
         "MimeType=" +
         mime + "\n" + (record.empty() ? std::string() : std::string(kKeptDefaultsKey) + "=" + record + "\n");
}

std::string MimePackageText(const Projection& p) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  std::vector<std::string> types;
  for (const Glob& g : p.globs) AddOnce(types, g.type);
  for (const std::string& type : types) {
    xml += "  <mime-type type=\"" + XmlEscaped(type) + "\">\n";
    for (const Glob& g : p.globs) {
      if (g.type != type || g.comment.empty()) continue;
      xml += "    <comment>" + XmlEscaped(g.comment) + "</comment>\n";
      xml += "    <sub-class-of type=\"" + std::string(kPageParentType) + "\"/>\n";
      break;
    }
    for (const Glob& g : p.globs)
      if (g.type == type) xml += "    <glob pattern=\"" + XmlEscaped(g.pattern) + "\"/>\n";
    xml += "  </mime-type>\n";
  }
  xml += "</mime-info>\n";
  return xml;
}

// ---- The defaults the entry must not take over ----

KeptDefaults KeptDefaultsIn(const std::optional<std::string>& entry) {
  KeptDefaults kept;
  if (!entry) return kept;
  const std::string prefix = "\n" + std::string(kKeptDefaultsKey) + "=";
  const size_t at = entry->find(prefix);
  if (at == std::string::npos) return kept;
  const size_t start = at + prefix.size();
  for (const std::string& pair : Split(entry->substr(start, entry->find('\n', start) - start), ';')) {
    const size_t eq = pair.find('=');
    if (eq != std::string::npos && eq > 0 && eq + 1 < pair.size()) kept[pair.substr(0, eq)] = pair.substr(eq + 1);
  }
  return kept;
}

// Before the entry names a type, the application that opens it now becomes the user's explicit
// default, unless the user chose one already: the entry only adds a choice. A type the program
// defines itself keeps what opened such pages before, the application of its parent type.
KeptDefaults KeepDefaults(const Projection& p, const KeptDefaults& before, const MimeAppsPaths& apps) {
  KeptDefaults kept;
  for (const std::string& type : p.mime_types) {
    if (auto was = before.find(type); was != before.end()) {
      kept.insert(*was);
      continue;
    }
    DefaultApplication now = DefaultApplicationOf(type, apps, kDesktopEntryName);
    if (now.is_explicit) continue;
    const bool defined = std::find(p.defined_types.begin(), p.defined_types.end(), type) != p.defined_types.end();
    if (now.id.empty() && defined) now = DefaultApplicationOf(kPageParentType, apps, kDesktopEntryName);
    if (now.id.empty()) continue;
    KeepUserDefault(type, now.id, apps);
    kept[type] = now.id;
  }
  return kept;
}

// Takes back the defaults kept for types the entry no longer names.
void DropDefaults(const KeptDefaults& before, const KeptDefaults& kept, const MimeAppsPaths& apps) {
  for (const auto& [type, id] : before)
    if (!kept.contains(type)) DropUserDefault(type, id, apps);
}

// ---- The cache tools ----

std::string FindTool(std::string_view name) {
  for (const std::string& dir : Split(runtime::Environ("PATH"), ':')) {
    if (dir.empty() || dir[0] != '/') continue;  // a relative PATH entry would depend on the folder
    fs::path candidate = fs::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate)) return candidate.string();
  }
  return {};
}

// Runs a tool with its arguments and waits for it; its output goes nowhere. A tool that is not
// installed is skipped: the files are right without its cache, only slower to find.
void RunTool(std::string_view name, const std::vector<std::string>& arguments) {
  std::string tool = FindTool(name);
  if (tool.empty()) return;
  std::vector<std::string> args;
  args.emplace_back(name);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int error = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return;
  while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {}
}

std::vector<const PageTypeInfo*> RegisteredTypes() {
  std::vector<const PageTypeInfo*> registered;
  for (const PageTypeInfo& t : PageTypes())
    if (GetAssociation(t.type)) registered.push_back(&t);
  return registered;
}

}  // namespace

DesktopPaths CurrentDesktopPaths() {
  DesktopPaths paths;
  std::string home = runtime::Environ("XDG_DATA_HOME");
  if (home.empty() || home[0] != '/') home = runtime::Environ("HOME") + "/.local/share";
  paths.data_home = home;
  std::string dirs = runtime::Environ("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share/:/usr/share/";
  for (const std::string& dir : Split(dirs, ':'))
    if (!dir.empty() && dir[0] == '/') paths.data_dirs.emplace_back(dir);
  return paths;
}

fs::path DesktopEntryPath(const DesktopPaths& paths) { return paths.data_home / kDesktopFolder / kDesktopEntryName; }

fs::path MimePackagePath(const DesktopPaths& paths) {
  return paths.data_home / kMimeFolder / kMimePackagesFolder / kMimePackageName;
}

fs::path IconPath(const DesktopPaths& paths, int size) {
  std::string folder = std::to_string(size) + "x" + std::to_string(size);
  return paths.data_home / "icons" / "hicolor" / folder / "apps" / kIconName;
}

std::string SharedMimeTypeOf(std::string_view extension, const std::vector<fs::path>& data_dirs) {
  const std::string glob = "*" + std::string(extension);
  for (const fs::path& dir : data_dirs) {
    if (std::optional<std::string> globs2 = ReadWholeFile(dir / "mime" / "globs2")) {
      std::string type = FindInGlobs(*globs2, true, glob);
      if (!type.empty()) return type;
      continue;
    }
    if (std::optional<std::string> globs = ReadWholeFile(dir / "mime" / "globs")) {
      std::string type = FindInGlobs(*globs, false, glob);
      if (!type.empty()) return type;
    }
  }
  return {};
}

std::string DesktopExecLine(std::string_view program) {
  for (char c : program)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
  if (!IsUtf8(program)) return {};
  // A field code's percent sign is written twice, quoted or not.
  const bool quoted = program.find_first_of(kReservedInExec) != std::string_view::npos;
  std::string line = quoted ? "\"" : "";
  for (char c : program) {
    // Inside quotes these four take a backslash; the entry's own escaping then doubles every
    // backslash.
    if (c == '"' || c == '`' || c == '$') line += "\\\\";
    if (c == '\\') line += "\\\\\\";
    if (c == '%') line += '%';
    line += c;
  }
  return line + (quoted ? "\" %f" : " %f");
}

void ProjectAssociationsToDesktop() {
  const DesktopPaths paths = CurrentDesktopPaths();
  const MimeAppsPaths apps = CurrentMimeAppsPaths();
  const std::vector<const PageTypeInfo*> registered = RegisteredTypes();
  const std::string exec = DesktopExecLine(ProgramFile());
  const KeptDefaults before = KeptDefaultsIn(ReadWholeFile(DesktopEntryPath(paths)));
  KeptDefaults kept;
  bool entry_changed = false, mime_changed = false;
  if (registered.empty() || exec.empty()) {
    entry_changed = RemoveIfThere(DesktopEntryPath(paths));
    mime_changed = RemoveIfThere(MimePackagePath(paths));
    for (const IconResource& icon : kIcons) RemoveIfThere(IconPath(paths, icon.size));
  } else {
    Projection p = ProjectionFor(registered, paths);
    // The defaults stand before the entry that could take them over.
    kept = KeepDefaults(p, before, apps);
    for (const IconResource& icon : kIcons) {
      std::string bytes = IconBytes(icon.id);
      if (!bytes.empty()) WriteIfChanged(IconPath(paths, icon.size), bytes);
    }
    entry_changed =
        WriteIfChanged(DesktopEntryPath(paths), DesktopEntryText(p, exec, IconPath(paths, kEntryIconSize), kept));
    mime_changed = p.globs.empty() ? RemoveIfThere(MimePackagePath(paths))
                                   : WriteIfChanged(MimePackagePath(paths), MimePackageText(p));
  }
  DropDefaults(before, kept, apps);
  if (entry_changed) RunTool("update-desktop-database", {(paths.data_home / kDesktopFolder).string()});
  if (mime_changed) RunTool("update-mime-database", {(paths.data_home / kMimeFolder).string()});
}

void TryProjectAssociationsToDesktop() noexcept {
  try {
    ProjectAssociationsToDesktop();
  } catch (...) {
    // The registry stays the record; the next writer call or start tries again.
  }
}
