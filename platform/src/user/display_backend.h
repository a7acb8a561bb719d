// The seam between the window manager and a display.
//
// The window manager keeps every window itself (tree, geometry, styles, focus); a display back end
// only mirrors the top-level windows of the desktop (message-only windows and child windows never
// reach it) and supplies input. The window manager calls:
//   create_window  when a top-level window is created or becomes top-level (SetParent);
//   destroy_window when it is destroyed or becomes a child;
//   show_window / move_window after every change of visibility or of the window rectangle
//                  (screen coordinates, frame included: the back end draws no frame of its own);
//   set_title      when the text of a top-level window changes;
//   restack        when the z-order of top-level windows changes (the id it goes below, 0 = top);
//   set_relations  with show_window, and when the owner or its enabled state changes: how the
//                  window stands to its owner (for a window manager's stacking and task bar);
//   set_iconic     when a top-level window is minimised or restored, where the display keeps
//                  minimised windows itself (keeps_minimized_windows);
//   present        after a paint drew into a top-level window's surface (paint/window_surface),
//                  with the whole surface's pixels and the part that changed.
// The message loop calls process_events() (never blocks) each time it looks for messages, and
// wait_events(wake_fd, timeout) when the thread has nothing to do: the back end returns when one
// of its own events arrived, when wake_fd became readable (another thread posted a message) or
// when the timeout (milliseconds, -1 for none) ran out.
//
// A back end turns its events into input through the functions of input_delivery.h, the same
// road the test-control injection takes: deliver_key, deliver_char, deliver_mouse_move,
// deliver_mouse_button, deliver_mouse_wheel, deliver_close_request, deliver_window_moved,
// deliver_expose. All calls happen on the user-interface thread.
//
// Selection (display_backend.cpp): QUORVEL_DISPLAY=headless forces the headless back end; a
// back end registered with register_display_backend() is tried, in order of registration, when
// its probe accepts (an X11 back end probes DISPLAY); otherwise headless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winuser.h"

namespace platform::user {

using DisplayWindowId = uint64_t;  // 0 means none

struct DisplayWindowInfo {
  HWND hwnd{};
  RECT rect{};  // screen coordinates, frame included
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND owner{};
  std::string_view title;
};

// How a top-level window stands to the others. `transient_for` is the display window of the
// first visible top-level window up its owner chain (0 for none: a window is never tied to a
// hidden one); `modal` when that owner is disabled while the window is up; `skip_taskbar` for
// the windows the task bar leaves out (tool windows, owned windows tied to a shown owner).
struct DisplayRelations {
  DisplayWindowId transient_for = 0;
  bool modal = false;
  bool skip_taskbar = false;
  bool operator==(const DisplayRelations&) const = default;
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  virtual const char* name() const = 0;

  // The screen and the part of it that windows maximise into.
  virtual RECT screen_rect() const = 0;
  virtual RECT work_area() const = 0;

  virtual DisplayWindowId create_window(const DisplayWindowInfo& info) = 0;
  virtual void destroy_window(DisplayWindowId id) = 0;
  virtual void show_window(DisplayWindowId id, bool visible) = 0;
  virtual void move_window(DisplayWindowId id, const RECT& rect) = 0;
  virtual void set_title(DisplayWindowId id, std::string_view title) = 0;
  virtual void restack(DisplayWindowId id, DisplayWindowId below) = 0;
  // Pixels are 32-bit premultiplied ARGB rows of `stride` bytes covering the whole window;
  // `dirty` is the part that changed, in window coordinates.
  virtual void present(DisplayWindowId id, const uint32_t* pixels, int width, int height, int stride,
                       const RECT& dirty) = 0;
  // The window's icons changed (WM_SETICON): images of `size` x `size` as non-premultiplied
  // ARGB rows, each size once, smallest first; empty when the window has none. A display with a
  // taskbar or window list shows them there.
  struct IconImage {
    int size = 0;
    std::vector<uint32_t> argb;
  };
  virtual void set_icon(DisplayWindowId id, const std::vector<IconImage>& images) {}
  virtual void set_relations(DisplayWindowId id, const DisplayRelations& relations) {}
  // Whether the desktop keeps minimised windows itself (a window manager with a task bar or
  // icons). Then a minimised top-level window keeps its place on the display and set_iconic
  // asks the window manager to iconify it or to map it back; the state the window manager
  // reports comes back through deliver_iconic. Otherwise the program draws a minimised window as
  // a caption strip at the bottom left of the work area.
  virtual bool keeps_minimized_windows() { return false; }
  virtual void set_iconic(DisplayWindowId id, bool iconic) {}
  // SetForegroundWindow on the window that is active already: the display may have handed its
  // keyboard to another program meanwhile without telling, so a display with input focus
  // raises the window and gives it the focus again.
  virtual void refocus(DisplayWindowId id) {}
  // The cursor was moved by the program (SetCursorPos); a real display warps its pointer.
  virtual void warp_cursor(POINT screen) = 0;

  virtual void process_events() = 0;
  virtual void wait_events(int wake_fd, int timeout_ms) = 0;
  // Returns once the display has carried out every request so far, with the events they caused
  // waiting for process_events (the test control's way to take a real display's answers).
  virtual void sync() {}
  // The user pressed the left button on the caption (HTCAPTION) or a sizing border (HTLEFT ...
  // HTBOTTOMRIGHT) of a top-level window: a display whose window manager moves and sizes windows
  // takes over and answers true; the outcome arrives through deliver_window_moved.
  virtual bool begin_move_size(DisplayWindowId id, int hit, POINT screen) { return false; }

  // The clipboard of the display (user/clipboard.h). The process has put something on its
  // clipboard: a display with a clipboard shared among programs claims it and, when one of them
  // asks, answers with clipboard_text_for_display().
  virtual void claim_clipboard() {}
  // Whether another program holds the display's clipboard, and its text (bounded in size);
  // nullopt when there is none or it cannot be had as text.
  virtual bool foreign_clipboard_present() { return false; }
  virtual std::optional<std::string> read_foreign_clipboard() { return std::nullopt; }
  // The primary selection (user/primary_selection.h), the same way: the process selected text
  // and claims it; another program's selected text, nullopt when there is none.
  virtual void claim_primary() {}
  virtual std::optional<std::string> read_foreign_primary() { return std::nullopt; }
};

// The back end of the process, chosen on first use.
DisplayBackend& display();
// Closes the back end in use (tests only, with no window left); the next display() chooses one
// again from the environment as it is then.
void reset_display();

using DisplayBackendFactory = std::function<std::unique_ptr<DisplayBackend>()>;
// Adds a back end that display() tries before the headless one. The factory returns nullptr when
// its display is not there. Call it before the first window is created (a static initialiser in
// the back end's own file is the usual place).
void register_display_backend(DisplayBackendFactory factory);

std::unique_ptr<DisplayBackend> make_headless_backend();

}  // namespace platform::user
