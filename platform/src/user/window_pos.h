// Window geometry: rectangles on the screen, the minimum and maximum sizes, and SetWindowPos with
// its change messages.
#pragma once

#include "user/window.h"

namespace platform::user {

// Screen position of the origin of the window's client area.
POINT client_origin_on_screen(const Window& w);
RECT window_rect_on_screen(const Window& w);
RECT client_rect_on_screen(const Window& w);
// The client area of the window's parent in screen coordinates (the screen for a top-level one).
RECT parent_client_on_screen(const Window& w);

// The defaults of MINMAXINFO for the window, then WM_GETMINMAXINFO's answer.
MINMAXINFO min_max_info(HWND hwnd);
bool wants_min_max_info(DWORD style);

// SetWindowPos; flags may also carry SWP_STATECHANGED for a minimise, maximise or restore.
bool set_window_pos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);

// The WM_SIZE type for the window's state.
WPARAM size_type_of(const Window& w);
void send_size_and_move(HWND hwnd, bool size, bool move);

// Minimises or maximises a window that is not shown yet (WS_MINIMIZE/WS_MAXIMIZE at creation).
void set_initial_state(HWND hwnd, bool minimize);

// The display back end's record of a top-level window follows the window.
void create_display_window(Window& w);
void sync_display_window(Window& w);
// Tells the display how the window, and each window it owns, stands to its owner; after a
// change of owner, of visibility or of an owner's enabled state.
void sync_display_relations(Window& w);
// The display stacks the window as the z-order of top-level windows says.
void restack_display_window(Window& w);

}  // namespace platform::user
