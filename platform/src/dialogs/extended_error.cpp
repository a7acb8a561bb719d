/*
 * Keeps each thread's last common-dialog extended error, set by the dialogs, read by
 * CommDlgExtendedError.
 */
#include "dialogs/extended_error.h"

#include "commdlg.h"

namespace platform::dialogs {
namespace {
thread_local DWORD t_extended_error = 0;
}

void set_extended_error(DWORD code) { t_extended_error = code; }

}  // namespace platform::dialogs

PLATFORM_API DWORD CommDlgExtendedError(void) { return platform::dialogs::t_extended_error; }
