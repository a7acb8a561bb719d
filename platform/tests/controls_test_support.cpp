/*
 * Holds the shared state of the control tests: a process-wide list of recorded notices and a map
 * of per-window handlers, both used by the window procedure of the registered parent class, plus
 * an idle script that the platform's modal loops advance one step per idle call. Parents made by
 * make_parent record a message first, then let the handler set with set_handler answer it, and
 * otherwise fall back to default handling. Tests reset the shared state with clear_notices,
 * run_when_idle and stop_idle_script.
 */
#include "controls_test_support.h"

#include <map>

namespace controls_test {
namespace {

std::map<HWND, Handler>& handlers() {
  static std::map<HWND, Handler> map;
  return map;
}

bool recorded(UINT m) {
  switch (m) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_ENTERIDLE: return true;
  }
  return false;
}

LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The message is recorded before the handler runs, so a message a handler answers still appears
  // in notices().
  if (recorded(msg)) notices().push_back(Notice{hwnd, msg, wParam, lParam});
  auto it = handlers().find(hwnd);
  if (it != handlers().end()) {
    LRESULT result = 0;
    // The handler is copied before the call, so a handler that replaces its own entry with
    // set_handler does not destroy the function while it is running.
    Handler h = it->second;
    if (h(hwnd, msg, wParam, lParam, &result)) return result;
  }
  // The entry is removed only when no handler returned true for WM_NCDESTROY, so a later window
  // with the same handle does not get the stale handler.
  if (msg == WM_NCDESTROY) handlers().erase(hwnd);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* parent_class() {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = parent_proc;
    // A system colour index plus one names a system colour brush instead of a real brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    wc.lpszClassName = "ControlsTestParent";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return "ControlsTestParent";
}

struct IdleScript {
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  bool overran = false;
};

IdleScript& script() {
  static IdleScript s;
  return s;
}

void idle_proc(HWND modal, UINT, void*) {
  IdleScript& s = script();
  if (s.next < s.steps.size()) {
    // The index moves on before the step runs, so the running step is no longer counted by
    // idle_steps_left and may install a new script.
    auto step = s.steps[s.next++];
    step();
    return;
  }
  // The loop still runs after the last step: end it rather than wait for ever, and say so.
  s.overran = true;
  ReleaseCapture();
  if (IsWindow(modal)) PostMessageA(modal, WM_CLOSE, 0, 0);
}

}  // namespace

std::vector<Notice>& notices() {
  static std::vector<Notice> list;
  return list;
}

void clear_notices() { notices().clear(); }

std::vector<int> commands_from(int id) {
  std::vector<int> out;
  for (auto& n : notices())
    if (n.message == WM_COMMAND && LOWORD(n.wParam) == id) out.push_back(HIWORD(n.wParam));
  return out;
}

std::vector<int> scroll_requests(UINT message) {
  std::vector<int> out;
  for (auto& n : notices())
    if (n.message == message) out.push_back(LOWORD(n.wParam));
  return out;
}

void set_handler(HWND hwnd, Handler h) { handlers()[hwnd] = std::move(h); }

HWND make_parent(DWORD style, int x, int y, int cx, int cy) {
  return CreateWindowExA(0, parent_class(), "parent", style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
}

HWND make_control(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, HWND parent, int id) {
  return CreateWindowExA(0, cls, text, style, x, y, cx, cy, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         nullptr, nullptr);
}

POINT screen_point(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

void click(HWND hwnd, int x, int y) {
  POINT p = screen_point(hwnd, x, y);
  ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  ptest_pump_messages();
}

void press_key(UINT vk) {
  ptest_inject_key_press(vk);
  ptest_pump_messages();
}

void run_when_idle(std::vector<std::function<void()>> steps) {
  // Replacing the whole script also sets overran back to false, so an earlier overrun does not
  // carry over.
  script() = IdleScript{std::move(steps), 0};
  ptest_set_modal_idle_proc(idle_proc, nullptr);
}

void stop_idle_script() {
  script() = IdleScript{};
  ptest_set_modal_idle_proc(nullptr, nullptr);
}

bool idle_script_overran() { return script().overran; }

// next never exceeds the number of steps because it only grows while it is smaller, so this count
// is not negative.
int idle_steps_left() { return static_cast<int>(script().steps.size() - script().next); }

}  // namespace controls_test
