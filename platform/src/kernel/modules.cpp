// Module handles over the dynamic loader. One table entry per loaded object (identified by its
// link map), holding one loader reference of its own so that a handle never outlives the code
// it names. Objects the platform did not load itself (the program, libraries linked at start-up
// or loaded by other means) are pinned: FreeLibrary never unloads them, as Windows never unloads
// a statically linked library.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "handle_table.h"
#include "winbase.h"

namespace {

using platform::HandleKind;
using platform::HandleTable;

struct Module {
  void* dl = nullptr;  // our own loader reference
  const link_map* map = nullptr;
  std::string path;
  unsigned loads = 0;  // LoadLibraryA and counting GetModuleHandleExA calls not yet freed
  bool program = false;
  bool pinned = false;
};

struct ModuleTable {
  std::mutex lock;
  HandleTable<Module> handles{HandleKind::Module};
  uintptr_t program = 0;
};

ModuleTable& modules() {
  static ModuleTable t;
  return t;
}

std::string program_path() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string real_path_of(const char* name) {
  if (!name || !*name) return {};
  char resolved[PATH_MAX];
  return realpath(name, resolved) ? std::string(resolved) : std::string(name);
}

const link_map* map_of(void* dl) {
  link_map* map = nullptr;
  return dlinfo(dl, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

std::string_view base_name(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The caller holds the table lock.
uintptr_t program_module(ModuleTable& t) {
  if (t.program && t.handles.get(t.program)) return t.program;
  auto module = std::make_unique<Module>();
  module->dl = dlopen(nullptr, RTLD_LAZY);
  module->map = module->dl ? map_of(module->dl) : nullptr;
  module->path = program_path();
  module->program = true;
  module->pinned = true;
  t.program = t.handles.add(std::move(module));
  return t.program;
}

uintptr_t find_by_map(ModuleTable& t, const link_map* map) {
  uintptr_t found = 0;
  t.handles.for_each([&](uintptr_t handle, const Module& m) {
    if (!found && m.map == map) found = handle;
  });
  return found;
}

uintptr_t find_by_name(ModuleTable& t, std::string_view name) {
  uintptr_t found = 0;
  bool by_path = name.find('/') != std::string_view::npos;
  std::string wanted = by_path ? real_path_of(std::string(name).c_str()) : std::string(name);
  t.handles.for_each([&](uintptr_t handle, const Module& m) {
    if (!found && (by_path ? m.path : std::string(base_name(m.path))) == wanted) found = handle;
  });
  return found;
}

// Adopts a loader reference: returns the entry of its object, creating a pinned entry when the
// object is new to the table. The reference is released when the entry already had one.
// The caller holds the table lock.
uintptr_t adopt(ModuleTable& t, void* dl, bool pinned, bool& created) {
  created = false;
  const link_map* map = map_of(dl);
  if (!map) {
    dlclose(dl);
    return 0;
  }
  if (map == t.handles.get(program_module(t))->map) {
    dlclose(dl);
    return t.program;
  }
  if (uintptr_t existing = find_by_map(t, map)) {
    dlclose(dl);
    return existing;
  }
  auto module = std::make_unique<Module>();
  module->dl = dl;
  module->map = map;
  module->path = real_path_of(map->l_name);
  module->pinned = pinned;
  created = true;
  uintptr_t handle = t.handles.add(std::move(module));
  if (!handle) dlclose(dl);
  return handle;
}

bool is_elf(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char magic[4] = {};
  ssize_t n = read(fd, magic, sizeof magic);
  close(fd);
  return n == 4 && std::memcmp(magic,
                               "\x7f"
                               "ELF",
                               4) == 0;
}

bool is_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Where LoadLibraryA looks for a bare name: the program's folder first, as Windows does with the
// application directory, then the loader's own search.
std::string program_folder_candidate(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return {};
  std::string exe = program_path();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  std::string candidate = exe.substr(0, slash + 1) + std::string(name);
  return is_file(candidate) ? candidate : std::string();
}

// The system libraries whose functions the platform itself provides: loading one by name gives
// the platform's own module (its DllGetVersion, for one, is the common controls' version).
std::string platform_library_for(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower.size() > 4 && lower.ends_with(".dll")) lower.resize(lower.size() - 4);
  if (lower != "comctl32") return {};
  Dl_info info{};
  static const char anchor = 0;
  return dladdr(&anchor, &info) && info.dli_fname ? std::string(info.dli_fname) : std::string();
}

HMODULE lookup_by_name(const char* name) {
  ModuleTable& t = modules();
  {
    std::lock_guard guard(t.lock);
    uintptr_t program = program_module(t);
    if (!name) return platform::to_handle<HMODULE>(program);
    if (uintptr_t found = find_by_name(t, name)) return platform::to_handle<HMODULE>(found);
  }
  // Objects the loader has under that name (a soname or a path).
  void* dl = *name ? dlopen(name, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
  if (!dl) return nullptr;
  std::lock_guard guard(t.lock);
  bool created = false;
  return platform::to_handle<HMODULE>(adopt(t, dl, true, created));
}

HMODULE lookup_by_address(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) return nullptr;
  ModuleTable& t = modules();
  {
    std::lock_guard guard(t.lock);
    uintptr_t program = program_module(t);
    if (map == t.handles.get(program)->map) return platform::to_handle<HMODULE>(program);
    if (uintptr_t found = find_by_map(t, map)) return platform::to_handle<HMODULE>(found);
  }
  void* dl = map->l_name && *map->l_name ? dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
  if (!dl) return nullptr;
  std::lock_guard guard(t.lock);
  bool created = false;
  return platform::to_handle<HMODULE>(adopt(t, dl, true, created));
}

}  // namespace

PLATFORM_API HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  HMODULE module = lookup_by_name(lpModuleName);
  if (!module) SetLastError(ERROR_MOD_NOT_FOUND);
  return module;
}

PLATFORM_API BOOL GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule) {
  constexpr DWORD kKnownFlags = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                                GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  constexpr DWORD kPinAndUnchanged = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (phModule) *phModule = nullptr;
  if (!phModule || (dwFlags & ~kKnownFlags) || (dwFlags & kPinAndUnchanged) == kPinAndUnchanged) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HMODULE module = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) ? lookup_by_address(lpModuleName)
                                                                      : lookup_by_name(lpModuleName);
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  ModuleTable& t = modules();
  std::lock_guard guard(t.lock);
  Module* m = t.handles.get(platform::handle_value(module));
  if (!m) {  // freed on another thread meanwhile
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) m->pinned = true;
  else if (!(dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) ++m->loads;
  *phModule = module;
  return TRUE;
}

PLATFORM_API DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string path;
  {
    ModuleTable& t = modules();
    std::lock_guard guard(t.lock);
    uintptr_t handle = hModule ? platform::handle_value(hModule) : program_module(t);
    Module* m = t.handles.get(handle);
    if (!m) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = m->path;
  }
  if (nSize == 0 || !lpFilename) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() < nSize) {
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
  }
  // Too long: the name is cut to the buffer, still terminated, and the whole size is returned.
  std::memcpy(lpFilename, path.data(), nSize - 1);
  lpFilename[nSize - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

PLATFORM_API HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
  if (!lpLibFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string name = lpLibFileName;
  if (name.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::string candidate = platform_library_for(name);
  if (candidate.empty()) candidate = program_folder_candidate(name);
  const std::string& target = candidate.empty() ? name : candidate;

  // Already loaded (by us, at start-up or by other code): count another reference only.
  bool loaded_before = true;
  void* dl = dlopen(target.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!dl) {
    loaded_before = false;
    // No lock here: the library's constructors may call back into this file.
    dl = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!dl) {
    bool exists = target.find('/') != std::string::npos && is_file(target);
    SetLastError(exists && !is_elf(target) ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ModuleTable& t = modules();
  std::lock_guard guard(t.lock);
  bool created = false;
  uintptr_t handle = adopt(t, dl, loaded_before, created);
  Module* m = t.handles.get(handle);
  if (!m) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  ++m->loads;
  return platform::to_handle<HMODULE>(handle);
}

PLATFORM_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  ModuleTable& t = modules();
  std::lock_guard guard(t.lock);
  uintptr_t handle = hModule ? platform::handle_value(hModule) : program_module(t);
  Module* m = t.handles.get(handle);
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Values below 0x10000 are export ordinals on Windows; shared objects have none.
  if (reinterpret_cast<uintptr_t>(lpProcName) <= 0xFFFF) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* symbol = dlsym(m->dl, lpProcName);
  // dlsym also searches the object's dependencies; a module exports only its own functions.
  Dl_info info{};
  link_map* owner = nullptr;
  if (!symbol || !dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || owner != m->map) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

PLATFORM_API BOOL FreeLibrary(HMODULE hLibModule) {
  void* unload = nullptr;
  {
    ModuleTable& t = modules();
    std::lock_guard guard(t.lock);
    uintptr_t handle = platform::handle_value(hLibModule);
    Module* m = t.handles.get(handle);
    if (!m) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (m->loads > 0) --m->loads;
    if (m->pinned || m->program || m->loads > 0) return TRUE;
    unload = t.handles.remove(handle)->dl;
  }
  // Outside the lock: the library's destructors may call back into this file.
  dlclose(unload);
  return TRUE;
}
