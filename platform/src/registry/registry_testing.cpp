// The registry's test controls.
#include "platform/testing_registry.h"

#include "registry/registry_database.h"
#include "registry/registry_names.h"
#include "registry/registry_state.h"

using namespace platform::registry;

PLATFORM_API void ptest_registry_set_readonly(HKEY root, const char* subkey, BOOL readonly) {
  with_registry([&](Registry& r) -> LSTATUS {
    KeyRef base;
    // The mark may name a key that does not exist yet, so only the root must resolve.
    if (LSTATUS status = r.resolve(root, base)) return status;
    // path_of gives the root id and folded names, so a mark set through any handle compares equal
    // to one set through the root.
    KeyPath path = r.path_of(base.id);
    ParsedPath parts = parse_path(subkey);
    // Folded to match path_of's parts, since within compares names byte for byte.
    for (const std::string& part : parts.parts) path.parts.push_back(fold(part));
    r.set_readonly(path, readonly != FALSE);
    return ERROR_SUCCESS;
  });
}

PLATFORM_API void ptest_registry_clear_readonly(void) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex());
  r.clear_readonly();
}

PLATFORM_API void ptest_registry_reopen(void) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex());
  // Every open key handle becomes stale, and the next registry call opens the database again
  // through ensure_open.
  r.close();
}

PLATFORM_API void ptest_registry_set_busy_timeout(DWORD ms) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex());
  // 0 restores the default kBusyTimeoutMs.
  r.set_busy_timeout(ms == 0 ? kBusyTimeoutMs : static_cast<int>(ms));
}
