#include "kernel/profile_cache.h"

#include <algorithm>
#include <list>

namespace platform::kernel {
namespace {

// A program reads a handful of INI files; a few copies spare it every re-read without keeping
// every file it ever touched in memory.
constexpr size_t kCachedFiles = 4;

struct CachedProfile {
  FileIdentity identity;
  ProfileText text;
};

// The most recently used first.
struct ProfileCacheState {
  std::list<CachedProfile> copies;
};
thread_local ProfileCacheState t_cache;

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::list<CachedProfile>::iterator find_copy(const FileIdentity& identity) {
  return std::find_if(t_cache.copies.begin(), t_cache.copies.end(),
                      [&](const CachedProfile& c) { return c.identity == identity; });
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size && same_time(modified, other.modified) &&
         same_time(changed, other.changed);
}

FileIdentity identity_of(const struct stat& st) {
  return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

const ProfileText* find_cached_profile(const FileIdentity& identity) {
  auto at = find_copy(identity);
  if (at == t_cache.copies.end()) return nullptr;
  t_cache.copies.splice(t_cache.copies.begin(), t_cache.copies, at);
  return &t_cache.copies.front().text;
}

std::optional<ProfileText> take_cached_profile(const FileIdentity& identity) {
  auto at = find_copy(identity);
  if (at == t_cache.copies.end()) return std::nullopt;
  std::optional<ProfileText> text(std::move(at->text));
  t_cache.copies.erase(at);
  return text;
}

const ProfileText& keep_profile(const FileIdentity& identity, ProfileText text) {
  // A file has one copy: an older one of the same inode is stale now.
  std::erase_if(t_cache.copies, [&](const CachedProfile& c) {
    return c.identity.device == identity.device && c.identity.inode == identity.inode;
  });
  t_cache.copies.push_front(CachedProfile{identity, std::move(text)});
  if (t_cache.copies.size() > kCachedFiles) t_cache.copies.pop_back();
  return t_cache.copies.front().text;
}

}  // namespace platform::kernel
