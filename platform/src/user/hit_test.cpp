// Which window lies under a point: WindowFromPoint, ChildWindowFromPoint(Ex), and the hit test
// that routes mouse input.
#include "user/input_delivery.h"
#include "user/nonclient.h"
#include "user/send_message.h"
#include "user/window.h"
#include "user/window_pos.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

bool contains(const RECT& r, POINT p) { return PtInRect(&r, p); }

int hit_test_of(Window& w, POINT screen) {
  if (w.thread_id == GetCurrentThreadId())
    return static_cast<int>(SendMessageA(w.handle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
  return static_cast<int>(default_hit_test(w, screen));
}

// The deepest window under the point inside `h`, which contains it; 0 when it lets it through.
HWND descend(HWND h, POINT screen, int* hit) {
  Window* w = find_window(h);
  if (!w) return HWND{};
  // A disabled window takes no input, and neither does anything inside it: the point stops here.
  if (w->style & WS_DISABLED) {
    *hit = HTERROR;
    return h;
  }
  if (contains(client_rect_on_screen(*w), screen)) {
    for (HWND child : children_of(h)) {
      Window* c = find_window(child);
      if (!c || !(c->style & WS_VISIBLE) || !contains(window_rect_on_screen(*c), screen)) continue;
      // A disabled child leaves the point to its parent.
      if (c->style & WS_DISABLED) break;
      if (HWND found = descend(child, screen, hit)) return found;
    }
  }
  w = find_window(h);
  if (!w) return HWND{};
  int code = hit_test_of(*w, screen);
  if (code == HTTRANSPARENT) return HWND{};
  *hit = code;
  return h;
}

}  // namespace

HWND window_at_point(POINT screen, int* hit) {
  int dummy;
  if (!hit) hit = &dummy;
  *hit = HTNOWHERE;
  for (HWND top : children_of(GetDesktopWindow())) {
    Window* w = find_window(top);
    if (!w || !(w->style & WS_VISIBLE) || !contains(window_rect_on_screen(*w), screen)) continue;
    if (HWND found = descend(top, screen, hit)) return found;
  }
  return HWND{};
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API HWND WindowFromPoint(POINT Point) { return window_at_point(Point, nullptr); }

PLATFORM_API HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags) {
  Window* parent = get_window(hwnd);
  if (!parent) return HWND{};
  RECT client{0, 0, parent->client_rect.right - parent->client_rect.left,
              parent->client_rect.bottom - parent->client_rect.top};
  if (!PtInRect(&client, pt)) return HWND{};
  for (HWND child : children_of(hwnd)) {
    Window* c = find_window(child);
    if (!c) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ex_style & WS_EX_TRANSPARENT)) continue;
    if (PtInRect(&c->window_rect, pt)) return child;
  }
  return hwnd;
}

PLATFORM_API HWND ChildWindowFromPoint(HWND hWndParent, POINT Point) {
  return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL);
}
