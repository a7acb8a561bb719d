// Replacing a file in one step: the new bytes go into a temporary file beside it, which is
// flushed to the disk and renamed over the old one, so that a failure or a crash leaves the old
// file or the new one, never a torn one.
//
// A file that a rename would take away from its other names or from its owner is rewritten in
// place instead; before its first byte changes, a whole, flushed copy of the old file stands
// beside it (".NAME.recovery"), and that copy goes once the new bytes are on the disk. A copy
// left behind by a crash is the old file: the program offers to put it back.
//
// Temporary files are named ".NAME.save-XXXXXX" and locked (flock) while they are written; an
// unlocked one is left from a save that died and is removed by the next save or open.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace runtime {

// What tells one version of a file from another: its device and inode, size and time of
// change. Two reads of the same unchanged file give equal identities.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
  }
};
FileIdentity IdentityOf(const struct stat& st);
// The identity of the file a path names (symbolic links followed); nullopt when there is none.
std::optional<FileIdentity> IdentityOf(std::string_view path);

struct ReplaceOptions {
  // The mode of the new file; else the permission bits of the file it replaces, else the
  // usual mode of a new file.
  std::optional<mode_t> mode;
  // When not empty: before the file changes, the file `backup_of` (as it is on the disk) is
  // kept at `backup_path`, whole or not at all. A backup of the file being replaced costs a
  // hard link where the file system allows one, a copy otherwise.
  std::string backup_path;
  std::string backup_of;
  // The source of the errors that the backup raises, so that the caller can tell them apart;
  // the replace's own source when empty.
  std::string backup_error_source;
  // When given: the file must still be this version of it (as it was read) when the replace begins
  // and just before the new file takes its place; another one raises kErrPathFileAccess with the
  // description "The file was changed by another program during the save", and the file stays as
  // the other program left it.
  std::optional<FileIdentity> unchanged_since;
};

// Replaces (or creates) the file with the bytes of `pieces`, written in that order. A symbolic link
// is followed: the file it names is replaced and the link stays. A file with several names (hard
// links), or of an owner that the new file cannot be given, is rewritten in place and keeps its
// mode. A file whose write bits are all clear, or that the user may not write, is refused with 70
// "Permission denied" and the description "The file is read-only"; nothing changes. Failures raise,
// with `source`, 52 "Bad file name or number" (empty name), 61 "Disk full", 70 "Permission denied",
// 75 "Path/File access error" (also for a folder, named pipe or device of that name) or 76 "Path
// not found"; the temporary files are then gone.
void ReplaceFile(std::string_view path, std::span<const std::string_view> pieces, const ReplaceOptions& options,
                 const std::string& source);

// The same for one run of bytes and no backup.
void ReplaceFileAtomically(std::string_view path, std::string_view bytes, std::optional<mode_t> mode,
                           const std::string& source);

// True when the file is there and is read-only for us: its write bits are all clear, or the
// user may not write it.
bool IsReadOnlyFile(std::string_view path);

// The copy of the old file that an interrupted rewrite in place of `path` leaves beside it.
std::string RecoveryCopyPath(std::string_view path);
// The recovery copy of the file at `path`: the one beside it, else the one that a rewrite in
// place under another of the file's names left (found through the file's inode, so a page with
// several names finds its copy by each of them); nullopt when there is none.
std::optional<std::string> FindRecoveryCopy(std::string_view path);
bool HasRecoveryCopy(std::string_view path);
// Puts the recovery copy's bytes (FindRecoveryCopy) back into the file (through its own inode,
// so that all its names see them), then removes the copy. Raises as ReplaceFile does.
void RestoreRecoveryCopy(std::string_view path, const std::string& source);

// Removes the temporary files of saves of `path` that died: those no running save holds locked.
void RemoveStaleTemporaryFiles(std::string_view path);

// For the crash tests: called with the name of each step of a replace just before it is taken
// (after the step before it is complete). Null, the usual case, calls nothing.
using ReplaceStepHook = void (*)(const char* step);
void SetReplaceStepHook(ReplaceStepHook hook);

}  // namespace runtime
