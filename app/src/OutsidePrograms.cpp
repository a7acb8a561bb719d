/*
 * Builds and starts calls to outside programs: the page source editor, a text editor for a page,
 * and the openers for a target. A text editor is looked for first among the desktop's text/plain
 * defaults in mimeapps.list files, through each desktop entry's Exec value, and then as one of a
 * fixed list of common editors along PATH. Every start goes through Launch, which uses a starter
 * set by SetProgramStarter when there is one and runtime::Shell otherwise; StartProgram and
 * StartFirstProgram turn a runtime::Error into a message. Paths passed as arguments go through
 * PathArgument so that a leading "-" is not read as an option.
 */
#include "OutsidePrograms.h"

#include "DesktopProjection.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <array>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTextMimeType = "text/plain";
constexpr std::string_view kDefaultsGroup = "[Default Applications]";
constexpr std::string_view kEntryGroup = "[Desktop Entry]";
constexpr std::string_view kMimeAppsList = "mimeapps.list";
constexpr std::string_view kApplicationsFolder = "applications";

constexpr std::array<std::string_view, 11> kCommonEditors{
    "gnome-text-editor", "gedit",   "kate",  "kwrite", "mousepad", "xed", "pluma",
    "featherpad",        "leafpad", "geany", "xedit",
};

// A function-local static, empty until SetProgramStarter fills it; while it is empty, Launch goes
// to the shell.
ProgramStarter& Starter() {
  static ProgramStarter starter;
  return starter;
}

void Launch(const ProgramCall& call) {
  if (Starter()) Starter()(call);
  else runtime::Shell(call.program, call.arguments, call.style);
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Only absolute entries are kept, and the fallback applies only when the text is empty. For
// example, "/usr/bin::bin:/opt" gives /usr/bin and /opt; with an empty PATH the fallback is "", so
// no folders result.
std::vector<fs::path> PathList(const std::string& text, std::string_view fallback) {
  std::vector<fs::path> dirs;
  std::string_view rest = text.empty() ? fallback : std::string_view(text);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    if (!dir.empty() && dir.front() == '/') dirs.emplace_back(dir);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return dirs;
}

// A desktop file's value with its escapes (\s \n \t \r \\) made the characters.
std::string UnescapeValue(std::string_view value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    // A lone backslash at the end of the value is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (const char c = value[++i]) {
      case 's': text += ' '; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      // Any other escape keeps its backslash, so "\;" stays "\;".
      default:
        text += '\\';
        text += c;
        break;
    }
  }
  return text;
}

// The value of `key` in `group` of a desktop-style file; none when it has none.
std::optional<std::string> GroupValue(const fs::path& file, std::string_view group, std::string_view key) {
  // A file that cannot be opened reads no lines, so it yields none.
  std::ifstream in(file);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    // Drops a CR so that files with CR LF line ends compare the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // A group header must match exactly, and any later header ends the group being searched.
      inGroup = line == group;
      continue;
    }
    if (!inGroup) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Blanks are trimmed after the key and before the value, and the first matching key of the
    // group wins; a key with a suffix such as Exec[xx] does not match.
    std::string_view name = std::string_view(line).substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name != key) continue;
    std::string_view value = std::string_view(line).substr(equals + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return UnescapeValue(value);
  }
  return std::nullopt;
}

bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool IsProgram(const fs::path& path) { return IsFile(path) && access(path.c_str(), X_OK) == 0; }

// The default applications for text/plain, in the order the desktop prefers them.
std::vector<std::string> DefaultApplications(const DesktopLookup& lookup) {
  // Order: the user's config folder, the config folders, then the applications folder of the data
  // home and of each data folder. Ids from every list pile up in that order, duplicates included.
  std::vector<fs::path> lists{lookup.config_home / kMimeAppsList};
  for (const fs::path& dir : lookup.config_dirs) lists.push_back(dir / kMimeAppsList);
  lists.push_back(lookup.data_home / kApplicationsFolder / kMimeAppsList);
  for (const fs::path& dir : lookup.data_dirs) lists.push_back(dir / kApplicationsFolder / kMimeAppsList);
  std::vector<std::string> ids;
  for (const fs::path& list : lists) {
    const std::optional<std::string> value = GroupValue(list, kDefaultsGroup, kTextMimeType);
    if (!value) continue;
    std::string_view rest = *value;
    while (!rest.empty()) {
      const size_t semicolon = rest.find(';');
      // Empty items, as between ";;", are skipped.
      if (const std::string_view id = rest.substr(0, semicolon); !id.empty()) ids.emplace_back(id);
      if (semicolon == std::string_view::npos) break;
      rest.remove_prefix(semicolon + 1);
    }
  }
  return ids;
}

std::optional<fs::path> DesktopEntryFile(const std::string& id, const DesktopLookup& lookup) {
  // An id names a file, never a path outside the applications folders.
  if (id.find('/') != std::string::npos || id == "." || id == "..") return std::nullopt;
  // The data home comes before the data folders, and the first folder holding the file wins.
  std::vector<fs::path> dirs{lookup.data_home};
  dirs.insert(dirs.end(), lookup.data_dirs.begin(), lookup.data_dirs.end());
  for (const fs::path& dir : dirs)
    if (fs::path file = dir / kApplicationsFolder / id; IsFile(file)) return file;
  return std::nullopt;
}

std::optional<ProgramCall> EntryCall(const fs::path& entry, std::string_view sPage) {
  // Entries marked Terminal=true are skipped.
  if (GroupValue(entry, kEntryGroup, "Terminal").value_or("") == "true") return std::nullopt;
  const std::optional<std::string> exec = GroupValue(entry, kEntryGroup, "Exec");
  if (!exec) return std::nullopt;
  std::vector<std::string> words = ExecArguments(*exec, sPage);
  if (words.empty()) return std::nullopt;
  // The first word is the program and the rest are its arguments; the call's style is left at its
  // default.
  ProgramCall call{words.front(), {words.begin() + 1, words.end()}};
  return call;
}

}  // namespace

bool IsPageSourceEditor(std::string_view sLocation) {
  // Matches on how the location ends, so any folder holding the editor program counts.
  return EndsWith(sLocation, kEditorProgram) || EndsWith(sLocation, kEditorProgramExe);
}

ProgramCall PageSourceEditorCall(std::string_view sLocation, std::string_view sPage) {
  return {std::string(sLocation), {PathArgument(sPage)}};
}

DesktopLookup CurrentDesktopLookup() {
  DesktopLookup lookup;
  const DesktopPaths paths = CurrentDesktopPaths();
  lookup.data_home = paths.data_home;
  lookup.data_dirs = paths.data_dirs;
  std::string config = runtime::Environ("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored like an unset one.
  if (config.empty() || config.front() != '/') config = runtime::Environ("HOME") + "/.config";
  lookup.config_home = config;
  lookup.config_dirs = PathList(runtime::Environ("XDG_CONFIG_DIRS"), "/etc/xdg");
  lookup.path = PathList(runtime::Environ("PATH"), "");
  return lookup;
}

std::vector<std::string> ExecArguments(std::string_view sExec, std::string_view sPage) {
  // The words, with the quoting of the desktop entry's Exec value.
  std::vector<std::string> raw;
  std::string word;
  bool inWord = false, quoted = false;
  // A double quote opens a quoted part in which a backslash takes the next character as it is;
  // quoted parts join the word around them, so a"b c"d gives one word "ab cd", and "" gives an
  // empty word.
  for (size_t i = 0; i < sExec.size(); ++i) {
    const char c = sExec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < sExec.size()) {
        word += sExec[++i];
      } else {
        word += c;
      }
    } else if (c == '"') {
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) raw.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // An unclosed quote yields no words, so EntryCall gives no call.
  if (quoted) return {};
  if (inWord) raw.push_back(std::move(word));

  // The field codes: the file ones are the page, the others go.
  std::vector<std::string> words;
  bool pageGiven = false;
  const std::string page = PathArgument(sPage);
  for (const std::string& w : raw) {
    std::string out;
    bool dropped = false;
    for (size_t i = 0; i < w.size(); ++i) {
      // A "%" at the end of a word is kept as it is.
      if (w[i] != '%' || i + 1 == w.size()) {
        out += w[i];
        continue;
      }
      // %f, %F, %u and %U each become the page inside the word, %% becomes "%", and any other code
      // is removed; a word left empty only by such removals is dropped. "gedit %U" gives {gedit,
      // page}, while "kate -b", which has no file code, gets the page appended: {kate, -b, page}.
      switch (const char code = w[++i]) {
        case '%': out += '%'; break;
        case 'f':
        case 'F':
        case 'u':
        case 'U':
          out += page;
          pageGiven = true;
          break;
        default:
          (void)code;
          dropped = true;
          break;
      }
    }
    if (out.empty() && dropped) continue;
    words.push_back(std::move(out));
  }
  if (words.empty()) return {};
  if (!pageGiven) words.push_back(page);
  return words;
}

std::optional<ProgramCall> TextEditorCall(std::string_view sPage, const DesktopLookup& lookup) {
  // The first default application whose entry file exists and gives a call wins. Otherwise the
  // editors are tried in list order, each through the PATH folders in order, so the list's order
  // outranks PATH order.
  for (const std::string& id : DefaultApplications(lookup))
    if (const std::optional<fs::path> entry = DesktopEntryFile(id, lookup))
      if (std::optional<ProgramCall> call = EntryCall(*entry, sPage)) return call;
  for (std::string_view editor : kCommonEditors)
    for (const fs::path& dir : lookup.path)
      if (fs::path program = dir / editor; IsProgram(program))
        return ProgramCall{program.string(), {PathArgument(sPage)}};
  return std::nullopt;
}

std::vector<ProgramCall> OpenerCalls(std::string_view sTarget) {
  // Both openers get the same target, xdg-open before gio open.
  const std::string target = PathArgument(sTarget);
  return {ProgramCall{"xdg-open", {target}}, ProgramCall{"gio", {"open", target}}};
}

std::string PathArgument(std::string_view sPath) {
  // "-x.html" becomes "./-x.html", so a program does not read it as an option.
  if (!sPath.empty() && sPath.front() == '-') return "./" + std::string(sPath);
  return std::string(sPath);
}

std::optional<std::string> StartProgram(const ProgramCall& call) {
  try {
    Launch(call);
    return std::nullopt;
  } catch (const runtime::Error& e) { return call.program + ": " + e.description(); }
}

std::optional<std::string> StartFirstProgram(const std::vector<ProgramCall>& calls) {
  std::optional<std::string> failure;
  for (const ProgramCall& call : calls) {
    try {
      Launch(call);
      return std::nullopt;
    } catch (const runtime::Error& e) {
      failure = call.program + ": " + e.description();
      // A missing opener lets the next one try; one that is there and refused says why.
      if (e.number() != runtime::kErrFileNotFound) return failure;
    }
  }
  // The last failure, or none when the list was empty, which reads the same as a successful start.
  return failure;
}

// Replaces any earlier starter; an empty function brings back the shell.
void SetProgramStarter(ProgramStarter starter) { Starter() = std::move(starter); }
