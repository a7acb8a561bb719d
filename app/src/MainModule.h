// The program's entry procedure and the single-instance protocol: the first instance holds a
// named mutex and tags its main window with a window property; a later start finds that window
// among the top-level windows, hands its command line over with WM_COPYDATA (or only brings the
// window up) and ends.
//
//   runtime::forms::start([] { Main(); });
#pragma once

#include "wintypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// "Quorvel TESH_APPLICATION_MUTEX" and "Quorvel TESH_APPLICATION".
std::string InstanceMutexName();
std::string InstancePropertyName();

// The start-up: settings, the single-instance decision, then either the main window or the
// hand-over to the instance already running.
void Main();

// Creates the named mutex (kept in g_hMutex); false when another holder already had it.
bool IsFirstInstance(std::string_view sMutexName);
// Looks through the top-level windows; the first tagged one ends in g_hOtherWindow (else 0).
void FindPreviousInstance();
// The enumeration callback of FindPreviousInstance: 0 stops at a tagged window, 1 goes on.
BOOL CALLBACK EnumWindowsCallback(HWND hwnd, LPARAM lParam);
// The window carries the single-instance property with exactly the value 1.
bool IsApplicationWindow(HWND hwnd);
void TagApplicationWindow(HWND hwnd);
// Restores a minimised window (WM_SYSCOMMAND SC_RESTORE, waited for) and brings it forward.
void ActivateWindow(HWND hwnd);
void SetForeground(HWND hwnd);
// Closes the single-instance mutex, once.
void ReleaseInstance();

// ---- Pieces of the start-up, for the start-up and its tests ----

// "2.01a" for version 2.1.
std::string VersionText(LONG lMajor, LONG lMinor);
// The revision with leading "0" up to four characters ("0521"); longer ones stay whole.
std::string BuildText(LONG lRevision);
// The bytes WM_COPYDATA carries: the command line without a terminator, one zero byte when it
// is empty.
std::vector<BYTE> HandOverPayload(std::string_view sCommand);

// A second start that finds the mutex taken but no tagged window yet (the first instance is
// still loading) looks again for this long before it gives up, waiting kHandOverRetryStepMs
// between looks.
inline constexpr DWORD kHandOverRetryMs = 10000;
inline constexpr DWORD kHandOverRetryStepMs = 100;
// How long the hand-over waits for the first instance to take the message.
inline constexpr UINT kHandOverTimeoutMs = 5000;

// The headline of the second start's message when its page did not reach the running instance
// (the page and the reason follow on their own lines).
inline constexpr std::string_view kHandOverFailed = "The page could not be handed over to the running program";
// What the process ends with when the start-up stopped before the main window (Variabler's
// g_iExitCode): the page was not handed over, or the program could not start.
inline constexpr int kExitNotHandedOver = 3;
inline constexpr int kExitCannotStart = 2;

// How a second start waits between looks; the default sleeps on the real clock. Tests set one
// that moves the virtual clock (and may let the first window appear meanwhile).
using RetryWait = std::function<void(DWORD ms)>;
void SetHandOverRetryWait(RetryWait wait);
// FindPreviousInstance again and again until a window is found or `ms` have passed on the
// platform clock; true when found.
bool FindPreviousInstanceWithin(DWORD ms);
