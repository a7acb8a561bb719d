// Taking messages out of the queue, in Windows' order: messages sent from other threads are
// served first, then posted messages, input messages, the quit request, WM_PAINT and WM_TIMER.
#pragma once

#include "winuser.h"

namespace platform::user {

bool message_in_range(UINT message, UINT min, UINT max);
// A message for msg_hwnd passes a GetMessage window filter: 0 takes all, -1 takes thread
// messages only, a window takes its own messages and its children's.
bool message_matches_window_filter(HWND msg_hwnd, HWND filter);
// PeekMessage without the argument checks.
bool peek_message(MSG* out, HWND filter, UINT min, UINT max, UINT flags);
// Blocks until something may have arrived for the thread (or a timer falls due).
void wait_for_messages();

}  // namespace platform::user
