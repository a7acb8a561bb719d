// Helpers of the standard-control tests: a parent window that records what its controls send
// it, points on the screen, and a script of steps that the platform's modal loops run one per
// idle turn.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "windows.h"

namespace controls_test {

struct Notice {
  HWND hwnd;  // the window that received it
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages of interest received by recording parents: WM_COMMAND, WM_HSCROLL, WM_VSCROLL,
// WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLORxxx, WM_ENTERIDLE.
std::vector<Notice>& notices();
void clear_notices();
// WM_COMMAND notification codes (HIWORD of wParam) from control `id`, in order.
std::vector<int> commands_from(int id);
// Scroll requests (LOWORD of wParam) of WM_VSCROLL or WM_HSCROLL, in order.
std::vector<int> scroll_requests(UINT message);

// A procedure a test can put in front of the recording one for a window.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void set_handler(HWND hwnd, Handler h);

// A top-level recording window (client area at screen x + frame, y + caption).
HWND make_parent(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int x = 100, int y = 100, int cx = 400, int cy = 300);
HWND make_control(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, HWND parent, int id);

// The screen point of client point (x, y) of a window.
POINT screen_point(HWND hwnd, int x, int y);
void click(HWND hwnd, int x, int y);  // a left click at a client point, then a pump
void press_key(UINT vk);              // a key press, then a pump

// Steps run by the modal loops' idle turns, one per turn, in order; after the last the idle
// procedure stays quiet. Installing replaces the script.
void run_when_idle(std::vector<std::function<void()>> steps);
void stop_idle_script();
int idle_steps_left();
// Whether a modal loop went on idling after the last step (the support then ended it).
bool idle_script_overran();

}  // namespace controls_test
