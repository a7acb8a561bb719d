#include "user/move_size_loop.h"

#include <algorithm>

#include "controls/modal_loop.h"
#include "user/window_pos.h"

namespace platform::user {
namespace {

struct Track {
  HWND hwnd{};
  int hit = HTCAPTION;
  POINT start{};
  RECT start_rect{};
  POINT min_size{};
  POINT max_size{};
};

bool moves_left(int hit) { return hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT; }
bool moves_right(int hit) { return hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT; }
bool moves_top(int hit) { return hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT; }
bool moves_bottom(int hit) { return hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT; }

// The WMSZ_ edge code of a sizing hit (HTLEFT is WMSZ_LEFT, and so on in the same order).
WPARAM sizing_edge(int hit) { return static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT); }

// The rectangle for the mouse at `screen`: the dragged edges follow it, within the window's
// tracking sizes, and the opposite edges stay where they are.
RECT rect_for(const Track& t, POINT screen) {
  const int dx = screen.x - t.start.x, dy = screen.y - t.start.y;
  RECT r = t.start_rect;
  if (t.hit == HTCAPTION) {
    OffsetRect(&r, dx, dy);
    return r;
  }
  auto clamp_size = [](LONG size, LONG low, LONG high) { return std::clamp(size, low, std::max(low, high)); };
  if (moves_left(t.hit)) r.left = r.right - clamp_size(r.right - (r.left + dx), t.min_size.x, t.max_size.x);
  if (moves_right(t.hit)) r.right = r.left + clamp_size(r.right + dx - r.left, t.min_size.x, t.max_size.x);
  if (moves_top(t.hit)) r.top = r.bottom - clamp_size(r.bottom - (r.top + dy), t.min_size.y, t.max_size.y);
  if (moves_bottom(t.hit)) r.bottom = r.top + clamp_size(r.bottom + dy - r.top, t.min_size.y, t.max_size.y);
  return r;
}

void place(const Track& t, RECT r, bool announce) {
  if (announce) {
    if (t.hit == HTCAPTION) SendMessageA(t.hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    else SendMessageA(t.hwnd, WM_SIZING, sizing_edge(t.hit), reinterpret_cast<LPARAM>(&r));
  }
  if (!IsWindow(t.hwnd)) return;
  RECT now;
  GetWindowRect(t.hwnd, &now);
  if (EqualRect(&now, &r)) return;
  SetWindowPos(t.hwnd, HWND{}, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (t.hit == HTCAPTION ? SWP_NOSIZE : 0));
  UpdateWindow(t.hwnd);
}

// True when the drag ended with the button's release, false when it was called off.
bool follow_mouse(const Track& t) {
  for (;;) {
    if (!IsWindow(t.hwnd) || GetCapture() != t.hwnd) return true;
    MSG m;
    if (!PeekMessageA(&m, HWND{}, 0, 0, PM_REMOVE)) {
      // No system filter code names this loop; a test's idle procedure sees MSGF_USER.
      controls::modal_loop_idle(t.hwnd, MSGF_USER, HWND{});
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return false;
    }
    switch (m.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        place(t, rect_for(t, m.pt), true);
        // A move with the button no longer held ends the drag where it stands.
        if (m.message == WM_MOUSEMOVE && !(m.wParam & MK_LBUTTON)) return true;
        break;
      case WM_LBUTTONUP:
      case WM_NCLBUTTONUP: place(t, rect_for(t, m.pt), true); return true;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (m.wParam == VK_ESCAPE) return false;
        break;
      case WM_KEYUP:
      case WM_CHAR:
      case WM_SYSKEYUP:
      case WM_SYSCHAR:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP: break;  // the drag has the mouse and the keyboard until it ends
      default: TranslateMessage(&m); DispatchMessageA(&m);
    }
  }
}

}  // namespace

void run_move_size_loop(HWND hwnd, int hit, POINT screen) {
  if (!IsWindow(hwnd)) return;
  Track t;
  t.hwnd = hwnd;
  t.hit = hit;
  t.start = screen;
  GetWindowRect(hwnd, &t.start_rect);
  const MINMAXINFO info = min_max_info(hwnd);
  t.min_size = info.ptMinTrackSize;
  t.max_size = info.ptMaxTrackSize;
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(hwnd);
  const bool kept = follow_mouse(t);
  if (!kept) place(t, t.start_rect, false);
  if (!IsWindow(hwnd)) return;
  if (GetCapture() == hwnd) ReleaseCapture();
  SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace platform::user
