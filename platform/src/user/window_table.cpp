/*
 * Keeps every window in one handle table and looks windows up by handle under the user lock. Two
 * root windows are made on the first call that needs them: the desktop, covering the display's
 * screen, and a hidden 100x100 message root. add_window gives a window its handle; get_window and
 * get_user_window add the last error that find_window leaves alone, and get_user_window also
 * refuses the roots. Only windows whose parent is a root count as top-level.
 */
#include "user/remote_window.h"
#include "user/window.h"

#include "user/display_backend.h"
#include "user/message_queue.h"
#include "winbase.h"

namespace platform::user {
namespace {

// A root's window, client and normal rects are the same, so its client origin is its screen
// origin; all roots share one class.
std::unique_ptr<Window> make_root(const RECT& rect, DWORD style) {
  auto w = std::make_unique<Window>();
  w->is_root = true;
  w->style = style;
  w->window_rect = rect;
  w->client_rect = rect;
  w->normal_rect = rect;
  static auto root_class = [] {
    auto c = std::make_shared<WindowClass>();
    c->name = "#32769";
    c->wndproc = DefWindowProcA;
    return c;
  }();
  w->window_class = root_class;
  w->wndproc = DefWindowProcA;
  return w;
}

struct Roots {
  HWND desktop{};
  HWND message{};
};

Roots& roots() {
  // Both roots are made together on first use, and the desktop is visible while the message root
  // is not.
  static Roots r = [] {
    Roots made;
    RECT screen = display().screen_rect();
    made.desktop = add_window(make_root(screen, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
    made.message = add_window(make_root(RECT{0, 0, 100, 100}, WS_POPUP | WS_CLIPCHILDREN));
    return made;
  }();
  return r;
}

}  // namespace

HandleTable<Window>& window_table() {
  static HandleTable<Window> table(HandleKind::Window);
  return table;
}

Window* find_window(HWND hwnd) {
  UserLock lock(user_mutex());
  return window_table().get(handle_value(hwnd));
}

Window* get_window(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

Window* get_user_window(HWND hwnd) {
  Window* w = get_window(hwnd);
  // Roots cannot be moved or reparented by callers, so they fail with access denied.
  if (w && w->is_root) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return w;
}

Window* desktop_window() {
  UserLock lock(user_mutex());
  return window_table().get(handle_value(roots().desktop));
}

Window* message_root() {
  UserLock lock(user_mutex());
  return window_table().get(handle_value(roots().message));
}

HWND add_window(std::unique_ptr<Window> window) {
  UserLock lock(user_mutex());
  Window* raw = window.get();
  uintptr_t value = window_table().add(std::move(window));
  // A zero table value means the add failed, and a null handle is returned.
  if (!value) return HWND{};
  raw->handle = to_handle<HWND>(value);
  return raw->handle;
}

void remove_window(HWND hwnd) {
  std::unique_ptr<Window> gone;
  {
    UserLock lock(user_mutex());
    gone = window_table().remove(handle_value(hwnd));
  }
  // Destroyed outside the lock: its class and queue references may be the last ones.
}

// Roots themselves are never top-level, and a window under the message root counts as top-level as
// well.
bool is_top_level(const Window& w) {
  if (w.is_root) return false;
  Window* parent = find_window(w.parent);
  return parent && parent->is_root;
}

int window_count() {
  int n = 0;
  for_each_window([&](Window&) { ++n; });
  return n;
}

}  // namespace platform::user

PLATFORM_API HWND GetDesktopWindow(void) { return platform::user::desktop_window()->handle; }

PLATFORM_API BOOL IsWindow(HWND hWnd) {
  if (platform::user::is_remote_window(hWnd)) return platform::user::remote_window_info(hWnd).has_value();
  return platform::user::find_window(hWnd) != nullptr;
}

PLATFORM_API BOOL IsWindowUnicode(HWND hWnd) {
  if (!platform::user::get_window(hWnd)) return FALSE;
  // Always FALSE for a valid window; an invalid handle also sets the last error.
  return FALSE;
}
