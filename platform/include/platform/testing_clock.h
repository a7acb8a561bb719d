// Test control of the platform clock.
#pragma once

#include "wintypes.h"

// Switches the clock to virtual time (starting where the real clock stood) or back to real time.
PLATFORM_API void ptest_use_virtual_clock(BOOL on);
// Moves virtual time forward; timers that fall due fire the next time messages are pumped.
PLATFORM_API void ptest_advance_clock(DWORD ms);
