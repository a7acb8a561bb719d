/*
 * Backs the painting tests. Each window made here uses paint_proc, which appends WM_PAINT,
 * WM_NCPAINT and WM_ERASEBKGND to paint_log as they arrive. When a handler is set for the window,
 * it paints through platform::PaintScope and keeps the PAINTSTRUCT for last_paint. Classes are
 * registered lazily in paint_class, one per background brush.
 */
#include "paint_test_support.h"

#include "platform/gdi_scope.h"

#include <map>
#include <string>

namespace paint_test {
namespace {

std::map<HWND, PaintHandler>& handlers() {
  static std::map<HWND, PaintHandler> h;
  return h;
}

std::map<HWND, PAINTSTRUCT>& paints() {
  static std::map<HWND, PAINTSTRUCT> p;
  return p;
}

LRESULT CALLBACK paint_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND: paint_log().push_back(Logged{hwnd, msg, wParam}); break;
  }
  // Without a handler, WM_PAINT falls through to DefWindowProcA, which does the painting.
  if (msg == WM_PAINT) {
    auto it = handlers().find(hwnd);
    if (it != handlers().end()) {
      platform::PaintScope paint(hwnd);
      // Stored before the handler runs, so last_paint answers even from inside the handler.
      paints()[hwnd] = paint.ps();
      it->second(hwnd, paint.dc(), paint.ps());
      return 0;
    }
  }
  // WM_NCDESTROY comes last, so the handler goes with the window and a reused handle starts
  // without one.
  if (msg == WM_NCDESTROY) handlers().erase(hwnd);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

std::vector<Logged>& paint_log() {
  static std::vector<Logged> log;
  return log;
}

// Keeps the log's order, dropping other windows' entries.
std::vector<UINT> logged(HWND hwnd) {
  std::vector<UINT> out;
  for (auto& l : paint_log())
    if (l.hwnd == hwnd) out.push_back(l.message);
  return out;
}

void set_paint_handler(HWND hwnd, PaintHandler handler) { handlers()[hwnd] = std::move(handler); }

// A window never painted through a handler gets a zeroed PAINTSTRUCT inserted.
const PAINTSTRUCT& last_paint(HWND hwnd) { return paints()[hwnd]; }

const char* paint_class(HBRUSH brush) {
  static std::map<HBRUSH, std::string> names;
  auto it = names.find(brush);
  if (it != names.end()) return it->second.c_str();
  // The brush's value makes the name, so each distinct brush gets its own class; a repeated brush
  // returns above without registering again.
  std::string name = "PaintTest" + std::to_string(reinterpret_cast<uintptr_t>(brush));
  WNDCLASSA wc{};
  wc.lpfnWndProc = paint_proc;
  wc.hbrBackground = brush;
  wc.lpszClassName = name.c_str();
  RegisterClassA(&wc);
  return names.emplace(brush, name).first->second.c_str();
}

HWND make_window(HBRUSH brush, DWORD style, int x, int y, int cx, int cy, HWND parent, DWORD ex_style) {
  return CreateWindowExA(ex_style, paint_class(brush), "Paint", style, x, y, cx, cy, parent, nullptr, nullptr, nullptr);
}

void pump() { ptest_pump_messages(); }

void fill_client(HWND hwnd, RECT r, COLORREF colour) {
  HDC hdc = GetDC(hwnd);
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(hdc, &r, b);
  DeleteObject(b);
  ReleaseDC(hwnd, hdc);
}

}  // namespace paint_test
