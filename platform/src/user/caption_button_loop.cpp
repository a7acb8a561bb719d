/*
 * Runs the modal loop that follows the mouse on a pressed caption button. The button's rectangle
 * and face come from the nonclient layout and are drawn through the window DC in window
 * coordinates. Each message's screen point is converted to the same coordinates for hit testing.
 * The loop holds the capture, swallows other input, dispatches everything else and idles through
 * the modal-loop hook when the queue is empty.
 */
#include "user/caption_button_loop.h"

#include "system_controls/modal_loop.h"
#include "user/nonclient.h"
#include "user/window.h"

namespace platform::user {
namespace {

struct Button {
  RECT rect{};  // window coordinates
  UINT state = 0;
};

// The button as the frame draws it: where it stands and its face.
Button caption_button(HWND hwnd, int hit) {
  // Any other hit code, or an unknown window, gives an empty rectangle, which makes
  // track_caption_button return false at once.
  Window* w = find_window(hwnd);
  if (!w) return Button{};
  const NonClientLayout l = nonclient_layout(*w);
  switch (hit) {
    case HTCLOSE: return Button{l.close_button, DFCS_CAPTIONCLOSE};
    case HTMAXBUTTON:
      return Button{l.maximize_button, UINT((w->style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX)};
    case HTMINBUTTON:
      return Button{l.minimize_button, UINT((w->style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN)};
  }
  return Button{};
}

void draw(HWND hwnd, const Button& b, bool pushed) {
  if (IsRectEmpty(&b.rect)) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  RECT r = b.rect;
  DrawFrameControl(dc, &r, DFC_CAPTION, b.state | (pushed ? DFCS_PUSHED : 0));
  ReleaseDC(hwnd, dc);
}

bool over(HWND hwnd, const Button& b, POINT screen) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  // Example: a window at (100, 50) and a cursor at (130, 60) give (30, 10).
  POINT p{screen.x - window.left, screen.y - window.top};
  return PtInRect(&b.rect, p) != FALSE;
}

}  // namespace

bool track_caption_button(HWND hwnd, int hit) {
  const Button b = caption_button(hwnd, hit);
  if (IsRectEmpty(&b.rect)) return false;
  SetCapture(hwnd);
  bool pushed = true;
  draw(hwnd, b, true);
  bool released_over = false;
  for (;;) {
    // Ends when the window is destroyed or the capture is taken away, for instance by another
    // SetCapture.
    if (!IsWindow(hwnd) || GetCapture() != hwnd) break;
    MSG m;
    if (!PeekMessageA(&m, HWND{}, 0, 0, PM_REMOVE)) {
      controls::modal_loop_idle(hwnd, MSGF_USER, HWND{});
      continue;
    }
    if (m.message == WM_QUIT) {
      // Posted again so the caller's own message loop still sees the quit.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    bool done = false;
    switch (m.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        // Redraws only when the cursor crosses the button's edge.
        if (over(hwnd, b, m.pt) != pushed) {
          pushed = !pushed;
          draw(hwnd, b, pushed);
        }
        break;
      case WM_LBUTTONUP:
      case WM_NCLBUTTONUP:
        released_over = over(hwnd, b, m.pt);
        done = true;
        break;
      case WM_KEYDOWN:
      // Escape ends the loop with released_over still false.
      case WM_SYSKEYDOWN: done = m.wParam == VK_ESCAPE; break;
      case WM_KEYUP:
      case WM_CHAR:
      case WM_SYSKEYUP:
      case WM_SYSCHAR:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP: break;  // the button has the mouse and the keyboard until it is released
      default: TranslateMessage(&m); DispatchMessageA(&m);
    }
    if (done) break;
  }
  // A window destroyed meanwhile is neither released nor redrawn.
  if (!IsWindow(hwnd)) return false;
  if (GetCapture() == hwnd) ReleaseCapture();
  // The frame paints the button again as its painter draws it (a frame of the program's own
  // draws its buttons itself).
  RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  return released_over;
}

}  // namespace platform::user
