// Replacing a file in one step: the new bytes go into a temporary file beside it, which is
// flushed to the disk and renamed over the old one, so that a failure or a crash leaves the old
// file or the new one, never a torn one.
//
// A file that a rename would take away from its other names or from its owner is rewritten in
// place instead. Its inode is marked first (user.quorvel.recovery names the copy), then a whole,
// flushed copy of the old file is made beside it (".NAME.recovery", through a temporary file),
// then the mark says that the new bytes, of a given size and digest, are being written; once
// they are on the disk the copy goes, and then the mark. A crash leaves one of these states, and
// the next open (RemoveStaleTemporaryFiles, RemoveStaleRecoveryCopy) reads it under any name of
// the file: a copy is offered (FindRecoveryCopy) only while the file may be torn, that is, while
// it is marked as being written and holds neither all the new bytes nor the copy's; every other
// copy, mark and temporary file goes without a question. On a file system that keeps no user
// attributes the copy is found beside the saved name alone, and is offered there unless the file
// holds its bytes.
//
// A backup keeps the name of the file it backs up (user.quorvel.backup-of), so that a caller can
// tell its own backup from another file's of the same name (BackupOwnerOf).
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
  // kept at `backup_path`, whole or not at all, recording the file name of `backup_of`. A
  // backup of the file being replaced costs a hard link where the file system allows one, a
  // copy otherwise.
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
// The recovery copy that the file at `path` may need: the one its mark names (so a page with
// several names finds the copy of a rewrite under another of them), else the one beside it;
// nullopt when there is none, or the file does not need it (see above).
std::optional<std::string> FindRecoveryCopy(std::string_view path);
bool HasRecoveryCopy(std::string_view path);
// Puts the recovery copy's bytes back into the file (through its own inode, so that all its
// names see them), then removes the copy and the mark. Raises as ReplaceFile does.
void RestoreRecoveryCopy(std::string_view path, const std::string& source);
// Removes the recovery copy of the file, needed or not, and its mark: the user lets it go.
void RemoveRecoveryCopy(std::string_view path);
// Removes a recovery copy that the file does not need, and the file's mark.
void RemoveStaleRecoveryCopy(std::string_view path);

// Removes the temporary files of saves of `path` that died: those no running save holds locked,
// the recovery copy's among them under whichever name of the file `path` is.
void RemoveStaleTemporaryFiles(std::string_view path);

// Whose backup the file at `backup` is, by the record that a backup made by ReplaceFile keeps:
// nothing is there; the file has no record (made otherwise or before records were kept, or on a
// file system that keeps none); it is the backup of the file at `file` (of the recorded name or
// another name of the same file); it is another file's.
enum class BackupOwner { None, Unrecorded, ThisFile, AnotherFile };
BackupOwner BackupOwnerOf(std::string_view backup, std::string_view file);
// True when a backup made at `backup` keeps its record: its folder's file system keeps user
// attributes.
bool KeepsBackupRecords(std::string_view backup);

// For the crash tests: called with the name of each step of a replace just before it is taken
// (after the step before it is complete). Null, the usual case, calls nothing.
using ReplaceStepHook = void (*)(const char* step);
void SetReplaceStepHook(ReplaceStepHook hook);

// For the tests of a file system that keeps no user attributes: false makes the replace, the
// recovery copy's functions and the backup's record act as on one. True is the usual case.
void SetUserAttributesUsed(bool used);

}  // namespace runtime
