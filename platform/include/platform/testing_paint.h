// Test control of window painting: the pixels windows have painted, read from the surface of
// their top-level window (so what overlaps a child inside that window is seen too), and the
// whole screen composed of the visible top-level windows in z-order over the desktop colour.
// Pixels are as the last paint left them: pump messages first (ptest_pump_messages).
#pragma once

#include <stddef.h>

#include "wintypes.h"

// The colour at client (x, y) of a window; coordinates left of or above the client area reach
// into the frame. CLR_INVALID (0xFFFFFFFF) outside the window or for a bad window.
PLATFORM_API COLORREF ptest_window_pixel(HWND hwnd, int x, int y);
// The same in window coordinates: (0, 0) is the window's top-left corner, frame included.
PLATFORM_API COLORREF ptest_window_frame_pixel(HWND hwnd, int x, int y);
// The colour at screen (x, y), the desktop colour where no window is.
PLATFORM_API COLORREF ptest_screen_pixel(int x, int y);
// Copies the pixels of a client rectangle row by row, top row first; FALSE when `count` is not
// its width times its height or a part of it lies outside the window.
PLATFORM_API BOOL ptest_window_pixels(HWND hwnd, const RECT* client_rect, COLORREF* out, size_t count);
// How many pixels of a client rectangle (clipped to the window) have exactly the colour; -1 for
// a bad window.
PLATFORM_API int ptest_count_window_pixels(HWND hwnd, const RECT* client_rect, COLORREF color);
// Saves a window, frame included, as a PNG file.
PLATFORM_API BOOL ptest_save_window_png(HWND hwnd, const char* path);
// Saves the whole screen as a PNG file.
PLATFORM_API BOOL ptest_save_screen_png(const char* path);
// Waits until the display has carried out what the program asked of it so far and its answers
// (events) are queued; pump messages afterwards to take them. Only a real display (X11) waits.
PLATFORM_API void ptest_sync_display(void);
