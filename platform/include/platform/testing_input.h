// Test control of keyboard and mouse input. Injected input takes the road of real display
// input: it lands in the input queue of the thread that owns the target window (the focus
// window for keys, the capture window or the window under the point for the mouse), the
// asynchronous key state changes at once, and the thread's key state (GetKeyState) changes when
// the message is taken from the queue, after the keyboard hooks have seen it. Nothing is
// delivered until messages are pumped (ptest_pump_messages in testing_window.h).
#pragma once

#include "wintypes.h"

// Mouse buttons for ptest_inject_mouse_button.
#define PTEST_BUTTON_LEFT 0
#define PTEST_BUTTON_RIGHT 1
#define PTEST_BUTTON_MIDDLE 2

// A key going down (repeats while already down) or up, as the keyboard sends it: WM_KEYDOWN or
// WM_SYSKEYDOWN (Alt held without Ctrl, or F10) with repeat count, scan code, extended, context
// and transition bits. VK_LSHIFT/VK_RSHIFT/VK_LCONTROL/VK_RCONTROL/VK_LMENU/VK_RMENU name one
// side; the message then carries VK_SHIFT/VK_CONTROL/VK_MENU. Pressing VK_CAPITAL, VK_NUMLOCK or
// VK_SCROLL flips its toggle. Returns FALSE when no window of the process has the focus or is
// active (the key goes nowhere, though the key state still changes).
PLATFORM_API BOOL ptest_inject_key(UINT vk, BOOL down);
// Down then up.
PLATFORM_API BOOL ptest_inject_key_press(UINT vk);
// A character that arrives without a key (an input method): WM_CHAR to the focus window.
PLATFORM_API BOOL ptest_inject_char(UINT ch);
// Sets a key's down and toggled state in both the asynchronous and the thread key state,
// without any message.
PLATFORM_API void ptest_set_key_state(UINT vk, BOOL down, BOOL toggled);

// Moves the cursor to a screen point: WM_MOUSEMOVE (or WM_NCMOUSEMOVE) to the window under it
// (after WM_NCHITTEST) or to the capture window. Consecutive moves to one window coalesce.
PLATFORM_API void ptest_inject_mouse_move(int x, int y);
// A button going down or up at a screen point (the cursor moves there first). A press on an
// inactive top-level window sends WM_MOUSEACTIVATE and activates it as the answer says; presses
// twice within the double-click time and distance on a CS_DBLCLKS window give the DBLCLK
// message. A disabled window gets no mouse message.
PLATFORM_API void ptest_inject_mouse_button(int button, BOOL down, int x, int y);
// Down then up at a screen point.
PLATFORM_API void ptest_inject_click(int button, int x, int y);
// A wheel turn (multiples of WHEEL_DELTA) at a screen point: WM_MOUSEWHEEL to the focus window.
PLATFORM_API void ptest_inject_mouse_wheel(int delta, int x, int y);
