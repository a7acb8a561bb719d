#include "PageBackup.h"

#include "PageRewrite.h"

#include "runtime/file_replace.h"
#include "runtime/strings.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace {

constexpr std::string_view kBackupExtension = ".bak";
// The kinds of page the open dialog lists: a file of another kind is no twin.
constexpr std::array<std::string_view, 8> kPageExtensions = {"htm",  "html",  "asp",   "php",
                                                             "php3", "phtml", "shtml", "ssi"};

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool HasPageExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(kPageExtensions.begin(), kPageExtensions.end(), extension) != kPageExtensions.end();
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat one {};
  struct stat other {};
  return ::stat(a.c_str(), &one) == 0 && ::stat(b.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

// True when another page of the folder (not a name of this page) has the same usual backup.
bool HasTwin(const std::string& page, const std::string& usual) {
  const std::string folder = FolderOf(page);
  const std::string own = NameOf(page);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name == own || !HasPageExtension(name) || BackupPath(folder + name) != usual) continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored) && !SameFile(folder + name, page)) return true;
  }
  return false;
}

// True when the page's backup may go to `backup`, its usual name or (`usual` false) its own.
bool MayBackUpTo(const std::string& backup, const std::string& page, bool usual) {
  switch (runtime::BackupOwnerOf(backup, page)) {
    case runtime::BackupOwner::ThisFile: return true;
    case runtime::BackupOwner::AnotherFile: return false;
    case runtime::BackupOwner::None: return !usual || runtime::KeepsBackupRecords(backup) || !HasTwin(page, backup);
    case runtime::BackupOwner::Unrecorded: return !usual || !HasTwin(page, backup);
  }
  return false;
}

}  // namespace

std::optional<std::string> ChooseBackupPath(std::string_view page) {
  const std::string trimmed = runtime::Trim(page);
  const std::string usual = BackupPath(trimmed);
  // A page whose own name ends in ".bak" keeps its backup beside it, not in its place.
  if (usual != trimmed && MayBackUpTo(usual, trimmed, true)) return usual;
  const std::string own = trimmed + std::string(kBackupExtension);
  if (MayBackUpTo(own, trimmed, false)) return own;
  return std::nullopt;
}

std::vector<std::string> BackupPathsOf(std::string_view page) {
  const std::string trimmed = runtime::Trim(page);
  std::vector<std::string> paths = {BackupPath(trimmed)};
  if (paths.front() != trimmed + std::string(kBackupExtension))
    paths.push_back(trimmed + std::string(kBackupExtension));
  return paths;
}
