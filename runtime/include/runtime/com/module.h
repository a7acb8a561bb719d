// Counts of one in-process server module (one shared object): live objects and server locks,
// which is what DllCanUnloadNow answers from. Each shared object that includes this header has
// its own counts (hidden visibility), so two servers in one process never mix them.
#pragma once

#include <objbase.h>

#include <atomic>
#include <string>

#define RUNTIME_COM_MODULE_LOCAL __attribute__((visibility("hidden")))

namespace runtime::com {

struct ModuleCounts {
  std::atomic<long> objects{0};
  std::atomic<long> locks{0};
};

RUNTIME_COM_MODULE_LOCAL inline ModuleCounts g_module_counts;

RUNTIME_COM_MODULE_LOCAL inline ModuleCounts& module_counts() noexcept { return g_module_counts; }

RUNTIME_COM_MODULE_LOCAL inline void lock_module(bool lock) noexcept {
  if (lock) ++g_module_counts.locks;
  else --g_module_counts.locks;
}

// What DllCanUnloadNow returns: S_OK when no object of this module lives and no lock is held.
RUNTIME_COM_MODULE_LOCAL inline HRESULT can_unload_now() noexcept {
  return g_module_counts.objects.load() == 0 && g_module_counts.locks.load() == 0 ? S_OK : S_FALSE;
}

// The file of the shared object (or program) this header was compiled into, for registration.
std::string module_path_of(const void* address_in_module);
RUNTIME_COM_MODULE_LOCAL inline std::string this_module_path() { return module_path_of(&g_module_counts); }

}  // namespace runtime::com
