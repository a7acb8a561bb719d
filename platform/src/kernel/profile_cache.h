// Parsed copies of the profile files this thread read or wrote lately. Each copy is kept with
// the identity of the file it was parsed from (device, inode, size, modification and change
// times), so that a read of an unchanged file costs one stat and no read, while a change made
// by anyone else (a write in place, a new copy renamed over it) finds no copy and is read anew.
//
//   if (const ProfileText* text = find_cached_profile(identity_of(st))) ...   // no read needed
//   keep_profile(identity_of(st), ProfileText(bytes));
#pragma once

#include <sys/stat.h>

#include <optional>

#include "kernel/profile_text.h"

namespace platform::kernel {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileIdentity& other) const;
};
FileIdentity identity_of(const struct stat& st);

// The copy parsed from the file with this identity; nullptr when none is kept. The pointer is
// good until the next call that keeps or takes a copy.
const ProfileText* find_cached_profile(const FileIdentity& identity);
// Hands out the copy (it is no longer kept), for an edit.
std::optional<ProfileText> take_cached_profile(const FileIdentity& identity);
// Keeps the copy of the file with this identity; the oldest copy goes when too many are kept.
const ProfileText& keep_profile(const FileIdentity& identity, ProfileText text);

}  // namespace platform::kernel
