// The one way the graphics layer reports why a call failed: the thread's last-error value.
#pragma once

#include "wintypes.h"

namespace platform::gdi {

void set_error(DWORD code);

}  // namespace platform::gdi
