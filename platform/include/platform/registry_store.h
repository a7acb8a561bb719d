// Where the registry is kept and whether it can be used, for a program that must tell its user
// what is wrong with its settings before it relies on them.
#pragma once

#include "winreg.h"

// Opens the registry when it is not open yet. Returns ERROR_SUCCESS when it can be used, else
// the status every registry call gets now (ERROR_REGISTRY_CORRUPT, ERROR_ACCESS_DENIED,
// ERROR_REGISTRY_IO_FAILED, ERROR_LOCK_VIOLATION while another program holds the store's lock,
// ...). The file's path goes to `path` and, when the registry cannot
// be used, why in words to `reason` ("it is not a registry database or it is damaged"); both
// zero-terminated and cut to their sizes, either may be null.
PLATFORM_API LSTATUS platform_registry_store(LPSTR path, DWORD path_size, LPSTR reason, DWORD reason_size);

// Why the latest registry call of the process failed on the store itself (not on a key or a
// value): ERROR_SUCCESS when it reached the store, else its status, with the file's path and
// the reason in words as platform_registry_store gives them. For a program that tells its user
// why settings were not kept.
PLATFORM_API LSTATUS platform_registry_store_failure(LPSTR path, DWORD path_size, LPSTR reason, DWORD reason_size);
