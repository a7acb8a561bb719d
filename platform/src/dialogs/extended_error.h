// The extended error of the calling thread's last common dialog (CommDlgExtendedError).
#pragma once

#include "wintypes.h"

namespace platform::dialogs {

void set_extended_error(DWORD code);

}  // namespace platform::dialogs
