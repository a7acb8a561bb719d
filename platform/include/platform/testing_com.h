// Test control of COM: which in-process servers are loaded.
#pragma once

#include "wintypes.h"

PLATFORM_API int ptest_com_loaded_server_count(void);
// 1 when the server file is loaded through CoGetClassObject (and not yet unloaded).
PLATFORM_API int ptest_com_is_server_loaded(const char* path);
