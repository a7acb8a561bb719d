/*
 * Wraps the Linux extended-attribute calls for one file's named attributes, by descriptor or by
 * path, and turns each outcome into 0 or an errno value. A file-wide switch set through
 * SetUserAttributesUsed makes every call answer ENOTSUP without touching the file. A read asks for
 * the value's size first, then fetches it, and asks again when the value grew in between.
 */
#include "internal/user_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <vector>

namespace runtime::internal {
namespace {

// Starts on; only SetUserAttributesUsed changes it.
bool g_used = true;

// Maps the 0 or -1 result of the xattr calls to 0 or the errno of the failed call, so it must run
// straight after that call, before anything else can change errno.
int Result(int status) { return status == 0 ? 0 : errno; }

}  // namespace

int SetUserAttribute(int fd, const char* name, std::string_view value) {
  if (!g_used) return ENOTSUP;
  return Result(::fsetxattr(fd, name, value.data(), value.size(), 0));
}

int SetUserAttribute(const std::string& path, const char* name, std::string_view value) {
  if (!g_used) return ENOTSUP;
  return Result(::setxattr(path.c_str(), name, value.data(), value.size(), 0));
}

int RemoveUserAttribute(int fd, const char* name) {
  if (!g_used) return ENOTSUP;
  return Result(::fremovexattr(fd, name));
}

int RemoveUserAttribute(const std::string& path, const char* name) {
  if (!g_used) return ENOTSUP;
  return Result(::removexattr(path.c_str(), name));
}

std::optional<std::string> GetUserAttribute(const std::string& path, const char* name, int& error) {
  // Set before the switch check, so the switched-off path also reports ENOTSUP through error.
  error = ENOTSUP;
  if (!g_used) return std::nullopt;
  for (;;) {
    // A null buffer of size 0 asks only for the length of the value.
    const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) {
      error = errno;
      return std::nullopt;
    }
    std::string value(static_cast<size_t>(size), '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    // The value grew between the two calls: ask again.
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) {
      error = errno;
      return std::nullopt;
    }
    // n can be below the probed size when the value shrank between the two calls.
    value.resize(static_cast<size_t>(n));
    error = 0;
    return value;
  }
}

bool KeepsUserAttributes(const std::string& path) {
  int error = 0;
  // Any answer about the probe name, a value or ENODATA, shows the file system keeps user
  // attributes; ENOTSUP or any other error counts as not keeping them.
  return GetUserAttribute(path, "user.quorvel.probe", error) || error == ENODATA;
}

void SetUserAttributesUsed(bool used) { g_used = used; }

}  // namespace runtime::internal
