/*
 * Maps errno values from failed file system calls to the runtime's classic error numbers and
 * raises them. It tells a missing file from a missing folder by checking whether the path's folder
 * exists.
 */
#include "internal/file_errors.h"

#include "internal/raise_error.h"
#include "runtime/error_numbers.h"

#include <sys/stat.h>

#include <cerrno>

namespace runtime::internal {

LONG file_error_number(int error, LONG missing) {
  switch (error) {
    case ENOENT: return missing;
    case ENOTDIR:
    case ELOOP: return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case EPERM:
    case ETXTBSY:
    case EBUSY:
    case EAGAIN: return kErrPermissionDenied;
    case EMFILE:
    case ENFILE: return kErrTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL: return kErrBadFileNameOrNumber;
    case EIO: return kErrDeviceIO;
    case ENOMEM: return kErrOutOfMemory;
    case EEXIST: return kErrFileAlreadyExists;
    case EXDEV: return kErrRenameAcrossDrives;
    default: return kErrPathFileAccess;  // EACCES, EROFS, EISDIR and the rest
  }
}

void raise_file_error(int error, LONG missing) { raise_error(file_error_number(error, missing)); }

std::string folder_of(std::string_view path) {
  // Only '/' separates folders: "a/b.txt" gives "a", "x" gives ".", and "/x" gives "/".
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

LONG missing_file_or_path(std::string_view path) {
  struct stat st {};
  std::string folder = folder_of(path);
  // stat follows links, so a folder reached through a link counts as existing. When stat fails or
  // names something other than a folder, the path itself is reported missing.
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kErrFileNotFound : kErrPathNotFound;
}

}  // namespace runtime::internal
