// Sending: a direct call on the window's own thread (with the WH_CALLWNDPROC hooks), a wait for
// the owner thread otherwise, during which messages sent to the waiting thread are still served.
#pragma once

#include "winuser.h"

namespace platform::user {

// Calls the window's current procedure, without hooks.
LRESULT call_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Serves the messages other threads sent to the calling thread.
void process_sent_messages();
bool has_sent_messages();

}  // namespace platform::user
