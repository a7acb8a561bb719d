// Windows for the painting tests: classes with a chosen background brush whose procedure logs
// the painting messages and paints through a handler the test sets.
#pragma once

#include <functional>
#include <vector>

#include "platform/testing.h"
#include "windows.h"

namespace paint_test {

struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
};

using PaintHandler = std::function<void(HWND hwnd, HDC hdc, const PAINTSTRUCT& ps)>;

// WM_PAINT, WM_NCPAINT and WM_ERASEBKGND as they reached the procedure, in order.
std::vector<Logged>& paint_log();
std::vector<UINT> logged(HWND hwnd);
// The window paints with BeginPaint, the handler, EndPaint; without one DefWindowProcA paints.
void set_paint_handler(HWND hwnd, PaintHandler handler);
// The PAINTSTRUCT of the window's last BeginPaint through the handler.
const PAINTSTRUCT& last_paint(HWND hwnd);
// A class (registered once per brush) whose background is `brush`.
const char* paint_class(HBRUSH brush);
HWND make_window(HBRUSH brush, DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr, DWORD ex_style = 0);
// Paints every window that waits for it.
void pump();
// Fills a client rectangle through a DC from GetDC.
void fill_client(HWND hwnd, RECT r, COLORREF colour);

}  // namespace paint_test
