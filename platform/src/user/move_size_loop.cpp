#include "user/move_size_loop.h"

#include <algorithm>

#include "system_controls/modal_loop.h"
#include "user/nonclient.h"
#include "user/window_pos.h"

namespace platform::user {
namespace {

// How far one press of an arrow key moves the window.
constexpr int kKeyboardStep = 8;

struct Track {
  HWND hwnd{};
  HWND parent{};  // a child's parent, in whose client coordinates the child is placed
  int hit = HTCAPTION;
  bool keyboard = false;
  POINT start{};
  POINT pointer{};  // where the mouse, or the keys' point, stands now
  RECT start_rect{};
  RECT bounds{};  // the parent's client area on the screen (the screen for a top-level window)
  POINT min_size{};
  POINT max_size{};
};

// What a message does to the loop.
enum class Step { Go, Keep, CallOff, Dispatch };

bool moves_left(int hit) { return hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT; }
bool moves_right(int hit) { return hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT; }
bool moves_top(int hit) { return hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT; }
bool moves_bottom(int hit) { return hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT; }

// The WMSZ_ edge code of a sizing hit (HTLEFT is WMSZ_LEFT, and so on in the same order).
WPARAM sizing_edge(int hit) { return static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT); }

// The rectangle for the pointer at `screen`: the dragged edges follow it, within the window's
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

// `r` is on the screen; a child is placed in its parent's client coordinates.
void place(const Track& t, RECT r, bool announce) {
  if (announce) {
    if (t.hit == HTCAPTION) SendMessageA(t.hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    else SendMessageA(t.hwnd, WM_SIZING, sizing_edge(t.hit), reinterpret_cast<LPARAM>(&r));
  }
  if (!IsWindow(t.hwnd)) return;
  RECT now;
  GetWindowRect(t.hwnd, &now);
  if (EqualRect(&now, &r)) return;
  if (t.parent) MapWindowPoints(HWND_DESKTOP, t.parent, reinterpret_cast<POINT*>(&r), 2);
  SetWindowPos(t.hwnd, HWND{}, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (t.hit == HTCAPTION ? SWP_NOSIZE : 0));
  UpdateWindow(t.hwnd);
}

// Moves `r` back inside `bounds` where it left them; where it is the larger, its top left
// corner (and so its caption) stays inside.
RECT kept_inside(RECT r, const RECT& bounds) {
  int dx = 0, dy = 0;
  if (r.right > bounds.right) dx = bounds.right - r.right;
  if (r.left + dx < bounds.left) dx = bounds.left - r.left;
  if (r.bottom > bounds.bottom) dy = bounds.bottom - r.bottom;
  if (r.top + dy < bounds.top) dy = bounds.top - r.top;
  OffsetRect(&r, dx, dy);
  return r;
}

// The pointer goes to `screen` and the window follows. A child stays inside its parent's client
// area: moved, all of it; sized, the edges that follow the pointer. A top-level window's
// pointer stays on the screen.
void move_pointer(Track& t, POINT screen) {
  const bool keep_whole = t.parent && t.hit == HTCAPTION;
  if (!keep_whole && !IsRectEmpty(&t.bounds)) {
    screen.x = std::clamp(screen.x, t.bounds.left, t.bounds.right - 1);
    screen.y = std::clamp(screen.y, t.bounds.top, t.bounds.bottom - 1);
  }
  RECT r = rect_for(t, screen);
  if (keep_whole && !IsRectEmpty(&t.bounds)) {
    r = kept_inside(r, t.bounds);
    // The keys go on from where the window stopped, not from beyond the edge.
    screen = POINT{t.start.x + r.left - t.start_rect.left, t.start.y + r.top - t.start_rect.top};
  }
  t.pointer = screen;
  place(t, r, true);
}

// Messages the loop takes for itself: it has the mouse and the keyboard until it ends.
bool swallowed(UINT msg) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return true;
  }
  return false;
}

Step mouse_step(Track& t, const MSG& m) {
  switch (m.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      move_pointer(t, m.pt);
      // A move with the button no longer held ends the drag where it stands.
      return m.message == WM_MOUSEMOVE && !(m.wParam & MK_LBUTTON) ? Step::Keep : Step::Go;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: move_pointer(t, m.pt); return Step::Keep;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return m.wParam == VK_ESCAPE ? Step::CallOff : Step::Go;
  }
  return swallowed(m.message) ? Step::Go : Step::Dispatch;
}

Step keyboard_step(Track& t, const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (m.wParam) {
        case VK_LEFT: move_pointer(t, POINT{t.pointer.x - kKeyboardStep, t.pointer.y}); break;
        case VK_RIGHT: move_pointer(t, POINT{t.pointer.x + kKeyboardStep, t.pointer.y}); break;
        case VK_UP: move_pointer(t, POINT{t.pointer.x, t.pointer.y - kKeyboardStep}); break;
        case VK_DOWN: move_pointer(t, POINT{t.pointer.x, t.pointer.y + kKeyboardStep}); break;
        case VK_RETURN: return Step::Keep;
        case VK_ESCAPE: return Step::CallOff;
      }
      return Step::Go;
    // A click leaves the window where the keys put it.
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN: return Step::Keep;
  }
  return swallowed(m.message) ? Step::Go : Step::Dispatch;
}

// True when the loop ended with the window kept where it stands, false when it was called off.
bool follow(Track& t) {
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
    switch (t.keyboard ? keyboard_step(t, m) : mouse_step(t, m)) {
      case Step::Go: break;
      case Step::Keep: return true;
      case Step::CallOff: return false;
      case Step::Dispatch:
        TranslateMessage(&m);
        DispatchMessageA(&m);
        break;
    }
  }
}

Track start_track(HWND hwnd, int hit, POINT screen, bool keyboard) {
  Track t;
  t.hwnd = hwnd;
  t.hit = hit;
  t.keyboard = keyboard;
  t.start = t.pointer = screen;
  GetWindowRect(hwnd, &t.start_rect);
  if (const Window* w = find_window(hwnd)) {
    t.bounds = parent_client_on_screen(*w);
    if (w->style & WS_CHILD) t.parent = GetParent(hwnd);
  }
  const MINMAXINFO info = min_max_info(hwnd);
  t.min_size = info.ptMinTrackSize;
  t.max_size = info.ptMaxTrackSize;
  return t;
}

void run(Track& t) {
  const HWND hwnd = t.hwnd;
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(hwnd);
  const bool kept = follow(t);
  if (!kept) place(t, t.start_rect, false);
  if (!IsWindow(hwnd)) return;
  if (GetCapture() == hwnd) ReleaseCapture();
  SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// Where the keys' point starts: the middle of the caption, as if the mouse held it there.
POINT caption_middle(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (const Window* w = find_window(hwnd)) {
    const NonClientLayout l = nonclient_layout(*w);
    if (!IsRectEmpty(&l.caption))
      p = POINT{r.left + (l.caption.left + l.caption.right) / 2, r.top + (l.caption.top + l.caption.bottom) / 2};
  }
  return p;
}

}  // namespace

void run_move_size_loop(HWND hwnd, int hit, POINT screen) {
  if (!IsWindow(hwnd)) return;
  Track t = start_track(hwnd, hit, screen, false);
  run(t);
}

void run_keyboard_move_loop(HWND hwnd) {
  if (!IsWindow(hwnd)) return;
  Track t = start_track(hwnd, HTCAPTION, caption_middle(hwnd), true);
  run(t);
}

}  // namespace platform::user
