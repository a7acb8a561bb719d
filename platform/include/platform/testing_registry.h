// Test control of the registry.
#pragma once

#include "winreg.h"

// Marks a key and everything below it read-only (or writable again): writes and deletes there,
// and opening or creating it with write access, fail with ERROR_ACCESS_DENIED. The key need not
// exist yet. The mark lasts for the process.
PLATFORM_API void ptest_registry_set_readonly(HKEY root, const char* subkey, BOOL readonly);
// Removes every read-only mark.
PLATFORM_API void ptest_registry_clear_readonly(void);
// Closes the registry database; the next registry call opens the file that QUORVEL_REGISTRY
// names at that time. Open key handles become stale.
PLATFORM_API void ptest_registry_reopen(void);
// How long a registry call waits for the store's lock that another connection holds before it
// fails with ERROR_LOCK_VIOLATION (normally two seconds); 0 restores the normal wait.
PLATFORM_API void ptest_registry_set_busy_timeout(DWORD ms);
