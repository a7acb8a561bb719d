// The registry of compiled resources of every loaded module, and the resource functions on it.
#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "resource/resource_lookup.h"
#include "winbase.h"
#include "winerror.h"
#include "winres.h"

namespace platform {
namespace {

// One registered resource table. anchor identifies it for unregistering, path is what lookups
// compare module handles against, and entries points at the caller's table without copying it.
struct ModuleResources {
  const void* anchor;
  std::string path;  // real path of the module file
  const PLATFORM_RESOURCE_ENTRY* entries;
  size_t count;
};

struct ResourceState {
  std::mutex lock;
  std::vector<ModuleResources> modules;
  // HRSRC values index this list (plus one); entries stay valid while their module is loaded.
  std::vector<const PLATFORM_RESOURCE_ENTRY*> handed_out;
};

ResourceState& state() {
  static ResourceState s;
  return s;
}

// Falls back to the path as given when realpath fails, and to an empty string for a null path.
std::string real_path(const char* path) {
  char buf[PATH_MAX];
  if (path && realpath(path, buf)) return buf;
  return path ? path : "";
}

// Returning 1 stops dl_iterate_phdr after the first object, whose load base is stored in out.
int first_object_base(struct dl_phdr_info* info, size_t, void* out) {
  *static_cast<ElfW(Addr)*>(out) = info->dlpi_addr;
  return 1;  // the first object is the program itself
}

std::string module_path_of_anchor(const void* anchor) {
  Dl_info info{};
  if (!dladdr(anchor, &info)) return {};
  ElfW(Addr) program_base = 0;
  dl_iterate_phdr(first_object_base, &program_base);
  // An anchor inside the program is recognized by its load base and named by resolving
  // /proc/self/exe. Anchors in shared objects use dladdr's file name.
  if (reinterpret_cast<ElfW(Addr)>(info.dli_fbase) == program_base) return real_path("/proc/self/exe");
  return real_path(info.dli_fname);
}

std::string module_path(HMODULE module) {
  char buf[PATH_MAX];
  DWORD n = GetModuleFileNameA(module, buf, sizeof buf);
  // A result equal to the buffer size means the name was cut, so it is treated like a failure.
  if (n == 0 || n >= sizeof buf) return {};
  return real_path(buf);
}

bool same_key(ULONG_PTR id, const char* name, LPCSTR wanted) {
  // An integer key matches only an unnamed entry with that id. A string key matches names
  // case-insensitively.
  if (IS_INTRESOURCE(wanted)) return !name && id == reinterpret_cast<ULONG_PTR>(wanted);
  if (!name) {
    // "#123" names a numbered resource, as on Windows.
    if (wanted[0] == '#') return id == static_cast<ULONG_PTR>(std::strtoul(wanted + 1, nullptr, 10));
    return false;
  }
  return strcasecmp(name, wanted) == 0;
}

// Modules are matched by real path, so every registration for that file is searched in
// registration order and the first matching entry wins.
const PLATFORM_RESOURCE_ENTRY* find_entry(HMODULE module, LPCSTR type, LPCSTR name) {
  std::string path = module_path(module);
  if (path.empty()) return nullptr;
  ResourceState& s = state();
  std::lock_guard guard(s.lock);
  for (const ModuleResources& m : s.modules) {
    if (m.path != path) continue;
    for (size_t i = 0; i < m.count; ++i) {
      const PLATFORM_RESOURCE_ENTRY& e = m.entries[i];
      if (same_key(e.type_id, e.type_name, type) && same_key(e.id, e.name, name)) return &e;
    }
  }
  return nullptr;
}

const PLATFORM_RESOURCE_ENTRY* entry_of(HRSRC handle) {
  ResourceState& s = state();
  std::lock_guard guard(s.lock);
  auto index = reinterpret_cast<ULONG_PTR>(handle);
  // Index 0 is never handed out, so a null HRSRC and indexes past the list are rejected. A slot
  // cleared by unregistering also yields nullptr.
  if (index == 0 || index > s.handed_out.size()) return nullptr;
  return s.handed_out[index - 1];
}

}  // namespace

std::span<const uint8_t> find_resource_bytes(HMODULE module, LPCSTR type, LPCSTR name) {
  const PLATFORM_RESOURCE_ENTRY* e = find_entry(module, type, name);
  if (!e) return {};
  return {e->data, e->size};
}

}  // namespace platform

using namespace platform;

PLATFORM_API void platform_register_resources(const void* anchor, const PLATFORM_RESOURCE_ENTRY* entries,
                                              size_t count) {
  // The module is whichever loaded object contains anchor.
  std::string path = module_path_of_anchor(anchor);
  ResourceState& s = state();
  std::lock_guard guard(s.lock);
  // The entries are not copied, so the table must stay valid until platform_unregister_resources.
  s.modules.push_back({anchor, path, entries, count});
}

PLATFORM_API void platform_unregister_resources(const void* anchor) {
  ResourceState& s = state();
  std::lock_guard guard(s.lock);
  auto& mods = s.modules;
  // Only the first registration with this anchor is removed.
  for (auto it = mods.begin(); it != mods.end(); ++it) {
    if (it->anchor != anchor) continue;
    // Handles into the leaving module's table must not reach freed memory.
    for (auto& h : s.handed_out)
      if (h >= it->entries && h < it->entries + it->count) h = nullptr;
    mods.erase(it);
    return;
  }
}

PLATFORM_API HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  if (!lpName || !lpType) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const PLATFORM_RESOURCE_ENTRY* e = find_entry(hModule, lpType, lpName);
  if (!e) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  ResourceState& s = state();
  std::lock_guard guard(s.lock);
  // Repeated finds of the same entry return the same index, so handed_out does not grow. For
  // example, the first entry found becomes HRSRC 1 and finding it again returns 1.
  auto it = std::find(s.handed_out.begin(), s.handed_out.end(), e);
  if (it == s.handed_out.end()) it = s.handed_out.insert(s.handed_out.end(), e);
  return reinterpret_cast<HRSRC>(static_cast<ULONG_PTR>(it - s.handed_out.begin() + 1));
}

PLATFORM_API HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
  const PLATFORM_RESOURCE_ENTRY* e = entry_of(hResInfo);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The resource data lives in the module's image, so the "global" is its address.
  return const_cast<BYTE*>(e->data);
}

// The data already sits at the address LoadResource returned, so locking returns it unchanged.
PLATFORM_API LPVOID LockResource(HGLOBAL hResData) { return hResData; }

PLATFORM_API DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
  const PLATFORM_RESOURCE_ENTRY* e = entry_of(hResInfo);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(e->size);
}

// Nothing was allocated, so there is nothing to release.
PLATFORM_API BOOL FreeResource(HGLOBAL) { return FALSE; }

PLATFORM_API int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::span<const uint8_t> text = find_resource_bytes(hInstance, RT_STRING, MAKEINTRESOURCE(uID));
  // An existing zero-length string also gives an empty span, so the entry is looked up again to
  // tell it apart from a missing one. An empty string returns 0 with an empty buffer.
  if (text.empty() && !find_entry(hInstance, RT_STRING, MAKEINTRESOURCE(uID))) {
    lpBuffer[0] = '\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // Leaves room for the terminator: cchBufferMax 5 with a 10-byte string copies at most 4 bytes.
  size_t n = std::min(text.size(), static_cast<size_t>(cchBufferMax - 1));
  // A short buffer is cut at a character boundary, never inside a UTF-8 sequence.
  while (n > 0 && n < text.size() && (text[n] & 0xC0) == 0x80) --n;
  std::memcpy(lpBuffer, text.data(), n);
  lpBuffer[n] = '\0';
  // The count is in bytes, not characters.
  return static_cast<int>(n);
}
