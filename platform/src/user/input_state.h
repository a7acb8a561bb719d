// Key state and the mouse: the asynchronous state (what the keyboard and mouse are doing now,
// process-wide), the thread's own key state (what the messages taken so far say), the cursor
// position and mouse capture.
#pragma once

#include "winuser.h"

namespace platform::user {

constexpr BYTE kKeyDown = 0x80;
constexpr BYTE kKeyToggled = 0x01;

// The generic key of a side-specific one (VK_LSHIFT -> VK_SHIFT), else the key itself.
UINT generic_key(UINT vk);
// The left key of a generic one (VK_SHIFT -> VK_LSHIFT), else the key itself.
UINT specific_key(UINT vk);

BYTE async_key(UINT vk);
void set_async_key(UINT vk, BYTE value);
// Records a key going down or up in a key-state table: the down bit, the toggle bit flips on each
// press, and the generic key follows its two sides.
void apply_key_transition(BYTE* table, UINT specific_vk, bool down);
// The same for the asynchronous state.
void apply_async_key_transition(UINT specific_vk, bool down);
// A key the program had down went up where it did not see it (its release went to another
// program): up in the asynchronous state and the calling thread's, without a message.
void forget_key_down(UINT specific_vk);

POINT cursor_position();
void set_cursor_position(POINT p);

// The window that has the mouse captured, whatever thread; 0 when none.
HWND capture_window();
// Drops the capture of a window that goes away, without a message.
void release_capture_of(HWND hwnd);

}  // namespace platform::user
