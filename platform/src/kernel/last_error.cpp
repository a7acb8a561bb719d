/*
 * Keeps one last-error value per thread, starting at ERROR_SUCCESS.
 */
#include "winbase.h"

namespace {
thread_local DWORD t_last_error = ERROR_SUCCESS;
}

PLATFORM_API DWORD GetLastError(void) { return t_last_error; }

PLATFORM_API void SetLastError(DWORD dwErrCode) { t_last_error = dwErrCode; }
