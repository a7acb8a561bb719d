// A window's state and the table that reaches it by handle. Handles are checked on every use: a
// stale or foreign handle finds nothing and the caller fails with ERROR_INVALID_WINDOW_HANDLE.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "gdi/region.h"
#include "user/window_class.h"
#include "winuser.h"

namespace platform::controls {
struct WindowScrollBars;
}

namespace platform::user {

class MessageQueue;

struct Property {
  std::string name;  // empty for an atom-named property
  ATOM atom = 0;     // integer atom of an atom-named property
  HANDLE data{};
};

// What produces WM_PAINT: the update region (client coordinates, inside the client area), the
// frame that waits for WM_NCPAINT, the erase flag and RDW_INTERNALPAINT.
struct PaintState {
  gdi::Region update;
  bool frame = false;
  bool erase = false;
  bool internal_paint = false;
};

struct Window {
  HWND handle{};
  std::shared_ptr<WindowClass> window_class;
  DWORD thread_id = 0;
  std::shared_ptr<MessageQueue> queue;
  WNDPROC wndproc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent{};  // 0 only for the desktop and the message root
  HWND owner{};
  std::vector<HWND> children;  // z-order, the top one first
  RECT window_rect{};          // in the parent's client coordinates
  RECT client_rect{};          // in the parent's client coordinates
  std::string text;
  LONG_PTR id = 0;  // the child id, or the menu of a top-level window
  LONG_PTR user_data = 0;
  HINSTANCE instance{};
  std::vector<BYTE> extra;
  std::vector<Property> props;
  HICON icon_small{};
  HICON icon_big{};
  // Placement: the restored rectangle and the positions of the minimised and maximised states.
  RECT normal_rect{};
  POINT min_position{-1, -1};
  POINT max_position{-1, -1};
  bool restore_to_maximized = false;
  bool is_root = false;     // the desktop or the message root
  bool destroying = false;  // DestroyWindow has started
  PaintState paint;
  bool frame_active = false;  // the caption is drawn active (WM_NCACTIVATE)
  // A top-level window's pixels, frame included, kept across paints (paint/window_surface).
  std::shared_ptr<cairo_surface_t> surface;
  uint64_t display_id = 0;  // the display back end's window for a top-level window
  // The state of the WS_HSCROLL / WS_VSCROLL bars, made when a bar is first used.
  std::shared_ptr<controls::WindowScrollBars> scroll_bars;
};

// The window behind a handle, or nullptr (no last error is set).
Window* find_window(HWND hwnd);
// The same, setting ERROR_INVALID_WINDOW_HANDLE when there is none.
Window* get_window(HWND hwnd);
// As get_window, and also refuses the desktop and message root with ERROR_ACCESS_DENIED.
Window* get_user_window(HWND hwnd);
Window* desktop_window();
Window* message_root();
HWND add_window(std::unique_ptr<Window> window);
void remove_window(HWND hwnd);
// Whether the window's parent is a root (the desktop or the message root).
bool is_top_level(const Window& w);
int window_count();

// Calls fn(Window&) for every live window of the table (roots excluded), under the lock.
template <class Fn>
void for_each_window(Fn&& fn);

}  // namespace platform::user

#include "user/window_table_impl.h"
