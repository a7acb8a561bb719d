/*
 * Answers process and thread ids from the system, tick counts from the platform clock, and fixed
 * version numbers.
 */
#include <unistd.h>

#include "kernel/clock.h"
#include "winbase.h"

PLATFORM_API DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

PLATFORM_API DWORD GetCurrentThreadId(void) { return static_cast<DWORD>(gettid()); }

// Only the low 32 bits of now_ms are kept, so this count wraps where GetTickCount64 keeps rising.
PLATFORM_API DWORD GetTickCount(void) { return static_cast<DWORD>(platform::now_ms()); }

PLATFORM_API ULONGLONG GetTickCount64(void) { return platform::now_ms(); }

PLATFORM_API BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  // A null struct or a too-small declared size is refused before any field is written.
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 2600;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion[0] = '\0';
  return TRUE;
}
