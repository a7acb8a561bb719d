// Helpers shared by the window manager tests: a class whose procedure records messages.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace window_test {

struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message that reaches a recording window, in order.
std::vector<Logged>& message_log();
// Messages of the log, optionally only those of one window, with some noisy ones left out
// (WM_GETICON, WM_NCHITTEST, WM_SETCURSOR, WM_GETMINMAXINFO unless asked for).
std::vector<UINT> logged_messages(HWND only = nullptr);
// The messages of the log that are in `wanted`, in order, as (window, message) pairs.
std::vector<std::pair<HWND, UINT>> logged_among(std::initializer_list<UINT> wanted);
void clear_log();

// Registers (once) a class "RecordingWindow" whose procedure logs, then calls DefWindowProcA.
const char* recording_class();
HWND make_top_level(const char* title = "top", DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 100,
                    int cx = 300, int cy = 200);
HWND make_child(HWND parent, int id = 1, DWORD style = WS_CHILD | WS_VISIBLE, int x = 10, int y = 10, int cx = 50,
                int cy = 30);

}  // namespace window_test
