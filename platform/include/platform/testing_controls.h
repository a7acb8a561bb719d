// Test control of the common controls: the version their library reports.
#pragma once

#include "wintypes.h"

// The version DllGetVersion of "comctl32.dll" reports from now on (5.81 by default); a major
// version of 0 makes it fail, as an old library without version information would.
PLATFORM_API void ptest_set_common_controls_version(DWORD major, DWORD minor, DWORD build);
