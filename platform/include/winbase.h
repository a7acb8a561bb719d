// Kernel functions of the platform: last error, process and thread identity, tick counts,
// modules (shared libraries), environment, user name and kernel-object handles.
#pragma once

#include "wintypes.h"
#include "winerror.h"

// The generic function pointer GetProcAddress returns; callers cast it to the real type. It
// returns void rather than INT_PTR because that is the one function type a cast from is free
// of -Wcast-function-type warnings.
typedef void (*FARPROC)();

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* PFILETIME;
typedef FILETIME* LPFILETIME;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* PSECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

// Access rights shared by every kind of object.
typedef DWORD ACCESS_MASK;
#define DELETE 0x00010000u
#define READ_CONTROL 0x00020000u
#define WRITE_DAC 0x00040000u
#define WRITE_OWNER 0x00080000u
#define SYNCHRONIZE 0x00100000u
#define STANDARD_RIGHTS_REQUIRED 0x000F0000u
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000u
#define MAXIMUM_ALLOWED 0x02000000u
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

// Last error: one value per thread.
PLATFORM_API DWORD GetLastError(void);
PLATFORM_API void SetLastError(DWORD dwErrCode);

PLATFORM_API DWORD GetCurrentProcessId(void);
// The Linux thread id of the calling thread.
PLATFORM_API DWORD GetCurrentThreadId(void);

// Milliseconds on the platform clock (the virtual clock under test); the 32-bit count wraps.
PLATFORM_API DWORD GetTickCount(void);
PLATFORM_API ULONGLONG GetTickCount64(void);

// The system's version: the platform reports itself as version 5.1 of the NT line, build 2600.
#define VER_PLATFORM_WIN32_NT 2
struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;  // sizeof(OSVERSIONINFOA), 148; set by the caller
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
// FALSE with ERROR_INSUFFICIENT_BUFFER when the record's size is not filled in.
PLATFORM_API BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);

// Modules. A module handle names a loaded shared object (or the program itself); handles are
// checked, and a module loaded with LoadLibraryA goes away when its last FreeLibrary runs.
#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001u
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004u

PLATFORM_API HMODULE GetModuleHandleA(LPCSTR lpModuleName);
PLATFORM_API BOOL GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule);
PLATFORM_API DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
PLATFORM_API HMODULE LoadLibraryA(LPCSTR lpLibFileName);
PLATFORM_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
PLATFORM_API BOOL FreeLibrary(HMODULE hLibModule);

// Environment. Variable names compare without regard to ASCII case, as on Windows.
PLATFORM_API DWORD ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize);
PLATFORM_API DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
PLATFORM_API BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);

// Debug output: the text goes to the process's standard error stream, where a developer
// running the program sees it.
PLATFORM_API void OutputDebugStringA(LPCSTR lpOutputString);

// String helpers; lengths count bytes.
PLATFORM_API int lstrlenA(LPCSTR lpString);
PLATFORM_API LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);

// nNumber * nNumerator / nDenominator with a 64-bit product, rounded to the nearest integer
// (halves away from zero); -1 when nDenominator is 0 or the result does not fit in an int.
PLATFORM_API int MulDiv(int nNumber, int nNumerator, int nDenominator);

// The login name of the user running the process.
PLATFORM_API BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer);

// Global memory. GMEM_MOVEABLE blocks are reached through a checked handle and GlobalLock;
// GMEM_FIXED blocks are their own address, as on Windows. The clipboard takes moveable blocks.
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_NOCOMPACT 0x0010u
#define GMEM_NODISCARD 0x0020u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DISCARDABLE 0x0100u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE 0x2000u
#define GMEM_INVALID_HANDLE 0x8000u
#define GMEM_LOCKCOUNT 0x00FFu
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

PLATFORM_API HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
PLATFORM_API HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
PLATFORM_API HGLOBAL GlobalFree(HGLOBAL hMem);
PLATFORM_API LPVOID GlobalLock(HGLOBAL hMem);
PLATFORM_API BOOL GlobalUnlock(HGLOBAL hMem);
PLATFORM_API SIZE_T GlobalSize(HGLOBAL hMem);
PLATFORM_API UINT GlobalFlags(HGLOBAL hMem);
PLATFORM_API HGLOBAL GlobalHandle(LPCVOID pMem);

// Closes a kernel-object handle (mutexes, events, processes as they are added).
PLATFORM_API BOOL CloseHandle(HANDLE hObject);

// Profile (INI) files. Section and key names compare without regard to case; a bare file name
// (no "/") names a file in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
// A value that does not fit is cut and answers nSize - 1; a list of names (lpAppName or
// lpKeyName NULL) has each name followed by a NUL and one more NUL at the end, and a list that
// does not fit answers nSize - 2. Writes keep every other byte of the file and replace it
// atomically under a lock; a NULL key deletes the section, a NULL value the key.
PLATFORM_API DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                            LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
PLATFORM_API BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
// The section's entries as "key=value" strings, each followed by a NUL, one more NUL at the end.
PLATFORM_API DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// Replaces the section's entries with lpString's NUL-separated lines; NULL deletes the section.
PLATFORM_API BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);
PLATFORM_API DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);
