// The runtime's file system statements and functions: Kill, FileLen, FileCopy, Dir$, MkDir,
// RmDir and Name ... As, with the classic error numbers (53 "File not found", 58 "File already
// exists", 75 "Path/File access error" also for a file that is open under a file number, 76
// "Path not found").
//
// Patterns: "*" stands for any characters, "?" for one; they compare without regard to ASCII
// case, as classic patterns do. Names that begin with "." are hidden files.
#pragma once

#include <wintypes.h>

#include <string>
#include <string_view>

namespace runtime {

enum VbFileAttribute : int {
  rtNormal = 0,
  rtReadOnly = 1,
  rtHidden = 2,
  rtSystem = 4,
  rtVolume = 8,
  rtDirectory = 16,
  rtArchive = 32,
};

// Deletes the files the pattern names (not folders); none raises kErrFileNotFound.
void Kill(std::string_view pattern);

// The size of a file in bytes as it is on the disk (a folder has 0); a missing file raises
// kErrFileNotFound.
long long FileLen(std::string_view path);

// Copies a file. The copy replaces `destination` in one step (it is written beside it under
// another name first), so a failure leaves the old destination as it was.
void FileCopy(std::string_view source, std::string_view destination);

// Dir$(pattern, attributes): the first name (without its folder) that the pattern matches,
// "" when none or when the folder is missing; Dir() then gives the next one, "" after the last.
// Files are always listed; folders with rtDirectory ("." and ".." included), hidden files with
// rtHidden; rtVolume gives "" (there are no volume labels). A pattern that ends in "/" lists the
// folder. The names come in byte order. Dir() before any pattern raises
// kErrInvalidProcedureCall.
std::string Dir(std::string_view pattern, int attributes = rtNormal);
std::string Dir();

// An existing folder raises kErrPathFileAccess, a missing parent kErrPathNotFound.
void MkDir(std::string_view path);
// A folder that is not empty raises kErrPathFileAccess, a missing one kErrPathNotFound.
void RmDir(std::string_view path);

// Name old As new: renames or moves a file or folder. A missing old name raises
// kErrFileNotFound, an existing new name kErrFileAlreadyExists, a move to another file system
// kErrRenameAcrossDrives.
void Name(std::string_view old_path, std::string_view new_path);

}  // namespace runtime
