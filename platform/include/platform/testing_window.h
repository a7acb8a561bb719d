// Test control of the window manager: pumping messages and reading state that tests check.
#pragma once

#include "winuser.h"

// Runs PeekMessage(PM_REMOVE) / TranslateMessage / DispatchMessage on the calling thread until
// no message is left, timers that are due included (advance the virtual clock first with
// ptest_advance_clock). A WM_QUIT met on the way is put back (PostQuitMessage with its code) and
// ends the pump. Returns the number of messages dispatched. A window that never validates its
// update area would produce WM_PAINT forever: the pump stops after kMaxPumpedMessages (100000).
PLATFORM_API int ptest_pump_messages(void);
// The number of live windows of the process, the desktop and message roots not counted.
PLATFORM_API int ptest_window_count(void);
// Whether the window has an update area that will produce WM_PAINT.
PLATFORM_API BOOL ptest_window_needs_paint(HWND hwnd);
// The display back end in use ("headless" in tests).
PLATFORM_API const char* ptest_display_backend_name(void);
// Brings the calling thread back to where a new thread starts, for the next test: its thread
// timers are killed, its hooks removed, its queue emptied (a pending WM_QUIT included) and every
// key is up and untoggled, in its own and in the asynchronous key state. Destroy its windows
// first; their timers and messages go with them.
PLATFORM_API void ptest_reset_thread(void);
// Stops serving other processes' requests and removes this process's socket; the next top-level
// window starts the server again in the socket folder the environment names then.
PLATFORM_API void ptest_stop_window_server(void);
// Closes the display back end; the next window-manager call chooses one again from the
// environment as it is then (DISPLAY, QUORVEL_DISPLAY), as a new process would. Only with no
// window left.
PLATFORM_API void ptest_reset_display(void);
// Forgets the clipboard's contents, owner and opener without a message: the clipboard is the
// display's again, as in a new process.
PLATFORM_API void ptest_reset_clipboard(void);
