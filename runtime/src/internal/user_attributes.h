// The user attributes of a file's inode (user.*), through which a save marks a page it rewrites
// in place and a backup records whose it is. Every call answers as on a file system that keeps
// none (ENOTSUP) while the tests switch them off.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace runtime::internal {

// 0, or the error number of the failure.
int SetUserAttribute(int fd, const char* name, std::string_view value);
int SetUserAttribute(const std::string& path, const char* name, std::string_view value);
int RemoveUserAttribute(int fd, const char* name);
int RemoveUserAttribute(const std::string& path, const char* name);

// The value, or nullopt with `error` set: ENODATA when the file has no such attribute, ENOTSUP
// (or another number) when its file system keeps none or the file cannot be asked.
std::optional<std::string> GetUserAttribute(const std::string& path, const char* name, int& error);

// True when a missing attribute of this file is missing, not unknown: the file system keeps
// user attributes.
bool KeepsUserAttributes(const std::string& path);

void SetUserAttributesUsed(bool used);

}  // namespace runtime::internal
