/*
 * Provides POSIX-backed file commands: deleting files by name or wildcard, reading a file's
 * length, copying, listing folder entries, making and removing folders, and renaming. Failures
 * become runtime error numbers through raise_error and raise_file_error. split_path and the
 * case-folding wildcard matcher feed both Kill and Dir. Dir keeps per-thread state: a call with a
 * pattern builds the whole sorted listing and returns its first name, and later calls without
 * arguments return the rest, then "". Kill, FileCopy and Name refuse paths the file table reports
 * as open.
 */
#include "runtime/file_system.h"

#include "internal/file_errors.h"
#include "internal/file_table.h"
#include "internal/raise_error.h"
#include "internal/text.h"
#include "runtime/error_numbers.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace runtime {
namespace {

using internal::raise_error;

// FileCopy allocates this buffer once per copy; a larger file takes several read-write turns.
constexpr size_t kCopyBuffer = 64 * 1024;

bool has_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// '*' any run of characters, '?' one character, letters in any case.
bool matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;  // classic: every name, with or without a dot
  // Greedy matching with backtracking: star remembers the last '*' and resume the name position it
  // stands at, so a mismatch lets the star swallow one more character; "a*c" against "abbc"
  // retries at n=2, then n=3, then matches.
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || internal::fold_ascii(pattern[p]) == internal::fold_ascii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

struct Split {
  std::string folder;  // "" for the current folder
  std::string name;
};

Split split_path(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {"", std::string(path)};
  // The folder keeps its trailing slash so folder + name is a usable path: "dir/a.txt" gives
  // {"dir/", "a.txt"}.
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

bool is_hidden(std::string_view name) { return !name.empty() && name.front() == '.' && name != "." && name != ".."; }

struct DirectoryCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// The names in a folder, in byte order; nothing when it cannot be read.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  // The unique_ptr closes the directory on either return.
  std::unique_ptr<DIR, DirectoryCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return names;
  while (dirent* entry = readdir(dir.get())) names.emplace_back(entry->d_name);
  std::sort(names.begin(), names.end());
  return names;
}

bool refuse_open_file(const std::string& path) { return internal::is_path_open(path); }

// Holds the listing built by Dir(pattern, attributes) and the index that Dir() hands out next;
// started tells a fresh thread apart from an exhausted listing.
struct DirState {
  bool started = false;
  std::vector<std::string> pending;
  size_t next = 0;
};

DirState& dir_state() {
  thread_local DirState state;
  return state;
}

bool wanted(const std::string& folder, const std::string& name, int attributes) {
  struct stat st {};
  // stat follows links, and the lstat fallback keeps a dangling link listed instead of dropping
  // it; a name neither call can read is skipped.
  if (stat((folder + name).c_str(), &st) != 0 && lstat((folder + name).c_str(), &st) != 0) return false;
  bool directory = S_ISDIR(st.st_mode);
  // "." and ".." are directories but not hidden, so they pass whenever rtDirectory is set.
  if (directory && !(attributes & rtDirectory)) return false;
  if (is_hidden(name) && !(attributes & rtHidden)) return false;
  return true;
}

}  // namespace

void Kill(std::string_view pattern) {
  if (pattern.empty()) raise_error(kErrBadFileNameOrNumber);
  Split parts = split_path(pattern);
  std::vector<std::string> targets;
  if (has_wildcard(parts.name)) {
    for (const std::string& name : names_in(parts.folder)) {
      if (name == "." || name == ".." || !matches(parts.name, name)) continue;
      // A wildcard reaches hidden files only when the pattern itself starts with a dot: "*" skips
      // ".profile", ".*" includes it.
      if (is_hidden(name) && !is_hidden(parts.name)) continue;
      struct stat st {};
      // lstat means a symbolic link, even one to a folder, is removed itself rather than its
      // target.
      if (lstat((parts.folder + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        targets.push_back(parts.folder + name);
    }
  } else {
    struct stat st {};
    std::string path(pattern);
    if (lstat(path.c_str(), &st) != 0) internal::raise_file_error(errno, internal::missing_file_or_path(path));
    if (S_ISDIR(st.st_mode)) raise_error(kErrFileNotFound);
    targets.push_back(path);
  }
  if (targets.empty()) raise_error(kErrFileNotFound);
  // Each target is checked just before its unlink, so an open file stops the loop after earlier
  // matches are already deleted.
  for (const std::string& path : targets) {
    if (refuse_open_file(path)) raise_error(kErrPathFileAccess);
    if (unlink(path.c_str()) != 0) internal::raise_file_error(errno, kErrFileNotFound);
  }
}

long long FileLen(std::string_view path_text) {
  std::string path(path_text);
  if (path.empty()) raise_error(kErrBadFileNameOrNumber);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) internal::raise_file_error(errno, internal::missing_file_or_path(path));
  // Folders report length 0 rather than their directory-entry size.
  return S_ISDIR(st.st_mode) ? 0 : static_cast<long long>(st.st_size);
}

void FileCopy(std::string_view source_text, std::string_view destination_text) {
  std::string source(source_text), destination(destination_text);
  if (source.empty() || destination.empty()) raise_error(kErrBadFileNameOrNumber);
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) internal::raise_file_error(errno, internal::missing_file_or_path(source));
  // Closes the source descriptor when the function's scope is left.
  auto close_in = std::unique_ptr<int, void (*)(int*)>(&in, [](int* fd) { ::close(*fd); });
  struct stat st {};
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) raise_error(kErrPathFileAccess);
  if (refuse_open_file(source) || refuse_open_file(destination)) raise_error(kErrPathFileAccess);
  struct stat target {};
  if (stat(destination.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) raise_error(kErrPathFileAccess);

  // mkostemp replaces the XXXXXX with a unique suffix; writing beside the destination and renaming
  // at the end leaves the destination either untouched or holding the complete copy.
  std::string temporary = destination + ".copy-XXXXXX";
  int out = mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) internal::raise_file_error(errno, internal::missing_file_or_path(destination));
  // Every failure after the temporary exists closes and removes it before raising.
  auto fail = [&](int error) {
    ::close(out);
    ::unlink(temporary.c_str());
    internal::raise_file_error(error, kErrPathFileAccess);
  };
  std::vector<char> buffer(kCopyBuffer);
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      // A write of zero bytes is reported as ENOSPC so the loop cannot spin without progress.
      if (w <= 0) fail(w < 0 ? errno : ENOSPC);
      done += w;
    }
  }
  // The copy takes the source's permission bits, and fsync runs before the rename so the data is
  // on disk when the name switches.
  if (fchmod(out, st.st_mode & 07777) != 0 || fsync(out) != 0) fail(errno);
  if (::close(out) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    internal::raise_file_error(error, kErrPathFileAccess);
  }
  if (::rename(temporary.c_str(), destination.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    internal::raise_file_error(error, kErrPathFileAccess);
  }
}

std::string Dir(std::string_view pattern, int attributes) {
  DirState& state = dir_state();
  // Every call with a pattern discards any names an earlier listing had not yet returned.
  state = DirState{};
  state.started = true;
  // Volume labels yield "" with an empty listing, so a following Dir() also returns "".
  if (attributes & rtVolume) return {};
  Split parts = split_path(pattern);
  if (parts.name.empty()) parts.name.push_back('*');  // a folder: everything in it
  // A plain name comes back only if it exists and passes the attribute filter: Dir("notes.txt", 0)
  // gives "notes.txt" or "".
  if (!has_wildcard(parts.name)) {
    if (wanted(parts.folder, parts.name, attributes)) state.pending.push_back(parts.name);
  } else {
    for (std::string& name : names_in(parts.folder)) {
      if (!matches(parts.name, name) || !wanted(parts.folder, name, attributes)) continue;
      state.pending.push_back(std::move(name));
    }
  }
  return Dir();
}

std::string Dir() {
  DirState& state = dir_state();
  // Calling Dir() before any call with a pattern on this thread is an error.
  if (!state.started) raise_error(kErrInvalidProcedureCall);
  if (state.next >= state.pending.size()) return {};
  return state.pending[state.next++];
}

void MkDir(std::string_view path_text) {
  std::string path(path_text);
  if (path.empty()) raise_error(kErrBadFileNameOrNumber);
  if (::mkdir(path.c_str(), 0777) != 0) {
    int error = errno;
    // An existing folder is reported through EACCES instead of EEXIST.
    internal::raise_file_error(error == EEXIST ? EACCES : error, kErrPathNotFound);
  }
}

void RmDir(std::string_view path_text) {
  std::string path(path_text);
  if (path.empty()) raise_error(kErrBadFileNameOrNumber);
  if (::rmdir(path.c_str()) != 0) {
    int error = errno;
    // A folder that still holds entries is reported as a path/file access error rather than a
    // missing path.
    if (error == ENOTEMPTY || error == EEXIST) raise_error(kErrPathFileAccess);
    internal::raise_file_error(error, kErrPathNotFound);
  }
}

void Name(std::string_view old_text, std::string_view new_text) {
  std::string old_path(old_text), new_path(new_text);
  if (old_path.empty() || new_path.empty()) raise_error(kErrBadFileNameOrNumber);
  struct stat st {};
  if (lstat(old_path.c_str(), &st) != 0) internal::raise_file_error(errno, internal::missing_file_or_path(old_path));
  if (refuse_open_file(old_path)) raise_error(kErrPathFileAccess);
  // RENAME_NOREPLACE makes the rename fail rather than overwrite an existing new_path.
  if (::renameat2(AT_FDCWD, old_path.c_str(), AT_FDCWD, new_path.c_str(), RENAME_NOREPLACE) == 0) return;
  int error = errno;
  // Without kernel or file-system support, an existence check precedes a plain rename, which can
  // still replace a file created between the two calls.
  if (error == EINVAL || error == ENOSYS) {
    // A file system without the no-replace rename: look first.
    if (lstat(new_path.c_str(), &st) == 0) raise_error(kErrFileAlreadyExists);
    if (::rename(old_path.c_str(), new_path.c_str()) == 0) return;
    error = errno;
  }
  internal::raise_file_error(error, internal::missing_file_or_path(new_path));
}

}  // namespace runtime
