// Input as a display delivers it, and what happens when the message loop takes it. Display back
// ends and the test-control injection both come in here, so tests take the road of real input.
#pragma once

#include "user/message_queue.h"
#include "winuser.h"

namespace platform::user {

// A key going down or up: the asynchronous key state changes now, and WM_(SYS)KEYDOWN/UP goes
// into the input queue of the focus window of the foreground thread (or of its active window
// when nothing has the focus). `scan` 0 takes the US keyboard's scan code. False when no window
// takes the key.
bool deliver_key(UINT vk, bool down, UINT scan = 0);
// A character without a key (an input method): WM_CHAR to the focus window.
bool deliver_char(UINT ch);
void deliver_mouse_move(POINT screen);
// The pointer went to a place the display does not show as ours (another program's window, the
// desktop): windows waiting to hear that the cursor left them are told.
void deliver_mouse_left(POINT screen);
// button: 0 left, 1 right, 2 middle.
void deliver_mouse_button(int button, bool down, POINT screen);
void deliver_mouse_wheel(int delta, POINT screen);
// The display asks to close a top-level window (its close box): WM_SYSCOMMAND SC_CLOSE.
void deliver_close_request(HWND hwnd);
// The display moved or sized a top-level window (screen coordinates, frame included).
void deliver_window_moved(HWND hwnd, const RECT& rect);
// The window manager iconified a top-level window or mapped it back (from its task bar):
// WM_SYSCOMMAND SC_MINIMIZE or SC_RESTORE, unless the window is in that state already.
void deliver_iconic(HWND hwnd, bool iconic);
// A part of a window needs drawing again (client coordinates; nullptr for all of it).
void deliver_expose(HWND hwnd, const RECT* rect);

// The window under a screen point and where the point lies in it (WM_NCHITTEST on the way, a
// HTTRANSPARENT answer lets the point through to the window below). 0 when none.
HWND window_at_point(POINT screen, int* hit);

enum class InputVerdict { Deliver, Discard };
// Runs when GetMessage/PeekMessage reaches an input message: the keyboard hook for keys (a
// nonzero answer discards the key), click activation (WM_MOUSEACTIVATE) and WM_SETCURSOR for the
// mouse, and the thread's key state once a message is removed.
InputVerdict process_input_message(InputMessage& in, bool remove);

}  // namespace platform::user
