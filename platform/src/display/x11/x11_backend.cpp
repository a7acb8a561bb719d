// The X11 display: top-level windows and popups as X windows (popups without a caption, menus
// and tool tips override-redirect, so that no window manager frames or moves them), their
// surfaces put on screen with XPutImage, and X input turned into the window manager's input.
//
// The platform draws every frame itself, so managed windows ask the window manager for no
// decoration. A window the user moves or resizes through the window manager becomes a
// SetWindowPos of the window. Mouse capture grabs the pointer; the window the program activates
// gets the X input focus and X focus changes activate windows; the cursor follows SetCursor.
// Under a window manager the program asks it for the focus (_NET_ACTIVE_WINDOW) with the time of
// the user's last press in the program, which its windows carry too (_NET_WM_USER_TIME), so that
// the window manager's focus-stealing rules let a window the user waits for take the keyboard,
// a box at start included.
//
// Keys: every key press goes to the window manager as the virtual key of its plain symbol. Its
// text comes from TranslateMessage when the US layout gives the same character for that key
// (the usual case), otherwise the key goes as VK_PACKET and its UTF-8 bytes follow as WM_CHAR,
// so that no character arrives twice. Which presses are repeats, and which keys went up while
// the keyboard was elsewhere, x11_key_presses.h tells.
//
// A lost connection (the X server went away) ends the message loops with WM_QUIT; the back end
// then behaves as a headless display.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "display/x11/x11_clipboard.h"
#include "display/x11/x11_key_presses.h"
#include "display/x11/x11_keys.h"
#include "user/clipboard.h"
#include "user/focus.h"
#include "user/primary_selection.h"
#include "user/display_backend.h"
#include "user/input_delivery.h"
#include "user/input_state.h"
#include "user/keyboard_layout.h"
#include "user/message_queue.h"
#include "user/thread_state.h"
#include "user/window.h"
#include "winbase.h"

namespace platform::display {
namespace {

using user::DisplayWindowId;
using user::DisplayWindowInfo;

constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | FocusChangeMask | LeaveWindowMask |
                            PropertyChangeMask;
constexpr unsigned kPointerGrabMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr int kMaxEventsPerCall = 256;  // the message loop gets its turn between batches
constexpr size_t kMaxPendingConfigures = 16;
// How often, and how far apart, opening the display is tried.
constexpr int kOpenAttempts = 20;
constexpr int kOpenRetryMs = 100;
// How long showing a window waits for the server (and a window manager) to map it.
constexpr int kMapWaitMs = 500;
constexpr int kWheelDelta = 120;
constexpr int kLostDisplayExitCode = 1;
// Ids of windows made after the connection was lost: far above any X resource id.
constexpr DisplayWindowId kFirstDetachedId = DisplayWindowId(1) << 40;

std::atomic<bool> g_io_error{false};

// Requests on windows that went away meanwhile, or focus asked for a window that is not shown
// yet, fail harmlessly; Xlib's default would end the process.
int on_x_error(Display*, XErrorEvent*) { return 0; }
int on_io_error(Display*) {
  g_io_error = true;
  return 0;
}
// Returning instead of exiting leaves the connection dead but the process alive.
void on_io_error_exit(Display*, void*) { g_io_error = true; }

struct MotifHints {
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long input_mode;
  unsigned long status;
};
constexpr unsigned long kMotifHintsDecorations = 2;
// _NET_WM_STATE's client message: what to do with the states it names.
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;

struct XWin {
  ::Window window = 0;
  HWND hwnd{};
  RECT rect{};  // the rectangle last asked for or reported, screen coordinates
  bool override_redirect = false;
  bool viewable = false;
  XIC ic = nullptr;
  std::deque<RECT> requested;     // moves asked of the X server whose notices are still due
  unsigned long move_serial = 0;  // the request number of the newest of those moves
  std::vector<uint32_t> pixels;   // what was presented last, for expose
  int width = 0;
  int height = 0;
  // What the program asked for: shown, iconic (kept by the window manager), and how the window
  // stands to its owner; and whether the X window is mapped (or asked to be).
  bool shown = false;
  bool iconic = false;
  bool iconify_asked = false;
  bool mapped = false;
  user::DisplayRelations relations;
};

// What an X event asks of the window manager; done outside the back end's lock.
struct Action {
  enum class Kind { Nothing, Move, Close, Key, Button, Wheel, Motion, Leave, Activate, Iconic } kind = Kind::Nothing;
  HWND hwnd{};
  RECT rect{};
  POINT point{};
  int button = 0;
  bool down = false;
  UINT vk = 0;
  std::string text;
  std::vector<std::pair<UINT, bool>> modifiers;  // transitions that go before a key press
  bool fresh = false;                            // a new press, whatever the key state says
  bool release_after = false;                    // the press's release follows at once
  std::vector<UINT> released;                    // keys that went up while another window had the keyboard
};

bool same_rect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool printable(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7F;
  });
}

int mask_shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

int mask_bits(unsigned long mask) {
  int n = 0;
  for (; mask; mask >>= 1) n += int(mask & 1);
  return n;
}

class X11Backend final : public user::DisplayBackend {
 public:
  static std::unique_ptr<user::DisplayBackend> open(const char* name);
  ~X11Backend() override;

  const char* name() const override { return "x11"; }
  RECT screen_rect() const override { return screen_; }
  RECT work_area() const override { return work_; }

  DisplayWindowId create_window(const DisplayWindowInfo& info) override;
  void destroy_window(DisplayWindowId id) override;
  void show_window(DisplayWindowId id, bool visible) override;
  void move_window(DisplayWindowId id, const RECT& rect) override;
  void set_title(DisplayWindowId id, std::string_view title) override;
  void set_icon(DisplayWindowId id, const std::vector<IconImage>& images) override;
  void refocus(DisplayWindowId id) override;
  void set_relations(DisplayWindowId id, const user::DisplayRelations& relations) override;
  bool keeps_minimized_windows() override;
  void set_iconic(DisplayWindowId id, bool iconic) override;
  void restack(DisplayWindowId id, DisplayWindowId below) override;
  void present(DisplayWindowId id, const uint32_t* pixels, int width, int height, int stride,
               const RECT& dirty) override;
  void warp_cursor(POINT screen) override;
  void process_events() override;
  void wait_events(int wake_fd, int timeout_ms) override;
  void sync() override;
  bool begin_move_size(DisplayWindowId id, int hit, POINT screen) override;
  void claim_clipboard() override;
  bool foreign_clipboard_present() override;
  void claim_primary() override;
  std::optional<std::string> read_foreign_primary() override;
  std::optional<std::string> read_foreign_clipboard() override;

 private:
  explicit X11Backend(Display* dpy);
  bool alive();
  XWin* find(DisplayWindowId id);
  Action translate(XEvent& ev);
  Action on_key(XKeyEvent& key, XWin& win);
  Action key_press(XKeyEvent& key, XWin& win);
  Action on_configure(XConfigureEvent& ev, XWin& win);
  void put_image(XWin& win, RECT part);
  void perform(Action& a);
  void deliver_key_press(const Action& a);
  void wait_mapped(XWin& x);
  void apply_visibility(XWin& x);
  bool window_manager_present();
  void set_net_wm_state(XWin& x, Atom state, bool on, bool was_on);
  Action on_property(XPropertyEvent& ev, XWin& win);
  void sync_cursor();
  void sync_capture();
  void sync_focus();
  void ask_activation(XWin& x, ::Window current);
  Time server_time(::Window win);
  void note_user_time(XWin& x, Time time);
  bool is_window_manager_window(::Window win);
  void check_focus_left();
  void end_message_loops();
  Cursor cursor_for(HCURSOR cursor);
  void set_title_locked(::Window win, std::string_view title);

  Display* dpy_;
  int screen_number_;
  ::Window root_;
  Visual* visual_;
  int depth_;
  bool direct_pixels_ = false;
  GC gc_;
  XIM im_ = nullptr;
  RECT screen_{};
  RECT work_{};
  Atom wm_protocols_, wm_delete_, net_wm_name_, utf8_string_, motif_hints_, net_wm_type_, net_wm_pid_, net_wm_icon_;
  Atom type_normal_, type_dialog_, type_popup_menu_;
  Atom wm_state_, wm_selection_, net_wm_state_, state_modal_, state_skip_taskbar_;
  Atom net_active_window_, net_wm_user_time_, net_supporting_wm_check_, timestamp_;
  Atom net_wm_moveresize_ = None;  // None when the window manager does not move windows for us

  // Windows of several threads may come and go while one thread reads events.
  std::recursive_mutex mutex_;
  std::map<::Window, XWin> windows_;
  KeyPresses keys_;
  HCURSOR shown_cursor_{};
  bool cursor_known_ = false;
  std::map<HCURSOR, Cursor> cursors_;
  Cursor blank_cursor_ = 0;
  HWND grab_hwnd_{};
  HWND focus_hwnd_{};
  Time user_time_ = CurrentTime;  // the server's time of the user's last press in the program
  bool focus_check_ = false;
  bool lost_ = false;
  bool quit_posted_ = false;
  DisplayWindowId next_detached_ = kFirstDetachedId;
  std::unique_ptr<X11Clipboard> clipboard_;
  std::unique_ptr<X11Clipboard> primary_;
};

std::unique_ptr<user::DisplayBackend> X11Backend::open(const char* name) {
  static bool threads = XInitThreads() != 0;
  (void)threads;
  // A server busy with other clients coming and going refuses a connection now and then; one
  // refusal must not leave a program that was started on a screen running without one.
  Display* dpy = nullptr;
  for (int attempt = 0; !dpy && attempt < kOpenAttempts; ++attempt) {
    if (attempt > 0) poll(nullptr, 0, kOpenRetryMs);
    dpy = XOpenDisplay(name);
  }
  if (!dpy) {
    std::fprintf(stderr, "quorvel: the X display \"%s\" cannot be opened; the windows are not shown\n", name);
    return nullptr;
  }
  return std::unique_ptr<user::DisplayBackend>(new X11Backend(dpy));
}

X11Backend::X11Backend(Display* dpy) : dpy_(dpy) {
  // A connection lost before this one (a back end closed under test) says nothing of this one.
  g_io_error = false;
  XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_io_error);
  XSetIOErrorExitHandler(dpy_, on_io_error_exit, nullptr);
  screen_number_ = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen_number_);
  visual_ = DefaultVisual(dpy_, screen_number_);
  depth_ = DefaultDepth(dpy_, screen_number_);
  gc_ = XCreateGC(dpy_, root_, 0, nullptr);
  screen_ = RECT{0, 0, DisplayWidth(dpy_, screen_number_), DisplayHeight(dpy_, screen_number_)};
  work_ = screen_;
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(dpy_, True, &detectable);

  wm_protocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  wm_delete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
  net_wm_name_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
  utf8_string_ = XInternAtom(dpy_, "UTF8_STRING", False);
  motif_hints_ = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
  net_wm_type_ = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE", False);
  net_wm_pid_ = XInternAtom(dpy_, "_NET_WM_PID", False);
  net_wm_icon_ = XInternAtom(dpy_, "_NET_WM_ICON", False);
  type_normal_ = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE_NORMAL", False);
  type_dialog_ = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  type_popup_menu_ = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  wm_state_ = XInternAtom(dpy_, "WM_STATE", False);
  wm_selection_ = XInternAtom(dpy_, ("WM_S" + std::to_string(screen_number_)).c_str(), False);
  net_wm_state_ = XInternAtom(dpy_, "_NET_WM_STATE", False);
  state_modal_ = XInternAtom(dpy_, "_NET_WM_STATE_MODAL", False);
  state_skip_taskbar_ = XInternAtom(dpy_, "_NET_WM_STATE_SKIP_TASKBAR", False);
  net_active_window_ = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
  net_wm_user_time_ = XInternAtom(dpy_, "_NET_WM_USER_TIME", False);
  net_supporting_wm_check_ = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
  timestamp_ = XInternAtom(dpy_, "QUORVEL_TIMESTAMP", False);

  // Whether a window manager moves and sizes windows on request.
  Atom supported = XInternAtom(dpy_, "_NET_SUPPORTED", True);
  Atom moveresize = XInternAtom(dpy_, "_NET_WM_MOVERESIZE", True);
  if (supported != None && moveresize != None) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, root_, supported, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
      auto* atoms = reinterpret_cast<Atom*>(data);
      if (std::find(atoms, atoms + count, moveresize) != atoms + count) net_wm_moveresize_ = moveresize;
    }
    if (data) XFree(data);
  }

  // The desktop bars a window manager announces stay out of the work area.
  Atom workarea = XInternAtom(dpy_, "_NET_WORKAREA", True);
  if (workarea != None) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, root_, workarea, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count >= 4) {
      auto* v = reinterpret_cast<long*>(data);
      RECT w{LONG(v[0]), LONG(v[1]), LONG(v[0] + v[2]), LONG(v[1] + v[3])};
      if (w.right > w.left && w.bottom > w.top) work_ = w;
    }
    if (data) XFree(data);
  }

  // Pixels go to the server as they are when the visual stores 8-bit red, green and blue in 32.
  XImage* probe = XCreateImage(dpy_, visual_, unsigned(depth_), ZPixmap, 0, nullptr, 1, 1, 32, 0);
  direct_pixels_ = probe && probe->bits_per_pixel == 32 && visual_->red_mask == 0xFF0000 &&
                   visual_->green_mask == 0xFF00 && visual_->blue_mask == 0xFF;
  if (probe) XDestroyImage(probe);

  XSetLocaleModifiers("");
  im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
  clipboard_ =
      std::make_unique<X11Clipboard>(dpy_, root_, "CLIPBOARD", [] { return user::clipboard_text_for_display(); });
  primary_ = std::make_unique<X11Clipboard>(dpy_, root_, "PRIMARY", [] { return user::primary_text_for_display(); });
}

X11Backend::~X11Backend() {
  // The windows go with the connection. After a lost connection Xlib sends nothing more; only
  // the GC's own memory is left to give back.
  if (lost_ || g_io_error) {
    XFreeGC(dpy_, gc_);
    return;
  }
  for (auto& [win, x] : windows_)
    if (x.ic) XDestroyIC(x.ic);
  if (im_) XCloseIM(im_);
  for (auto& [h, c] : cursors_) XFreeCursor(dpy_, c);
  if (blank_cursor_) XFreeCursor(dpy_, blank_cursor_);
  XFreeGC(dpy_, gc_);
  XCloseDisplay(dpy_);
}

bool X11Backend::alive() {
  if (g_io_error) lost_ = true;
  return !lost_;
}

XWin* X11Backend::find(DisplayWindowId id) {
  auto it = windows_.find(::Window(id));
  return it == windows_.end() ? nullptr : &it->second;
}

DisplayWindowId X11Backend::create_window(const DisplayWindowInfo& info) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!alive()) return next_detached_++;
  bool captioned = (info.style & WS_CAPTION) == WS_CAPTION;
  bool override_redirect = !captioned && (info.style & (WS_POPUP | WS_CHILD));
  XSetWindowAttributes a{};
  a.background_pixmap = None;
  a.border_pixel = 0;
  a.override_redirect = override_redirect ? True : False;
  a.event_mask = kEventMask;
  int width = std::max<int>(1, info.rect.right - info.rect.left);
  int height = std::max<int>(1, info.rect.bottom - info.rect.top);
  ::Window win =
      XCreateWindow(dpy_, root_, info.rect.left, info.rect.top, unsigned(width), unsigned(height), 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWBackPixmap | CWBorderPixel | CWOverrideRedirect | CWEventMask, &a);
  if (!alive() || !win) return next_detached_++;
  XSetWMProtocols(dpy_, win, &wm_delete_, 1);
  MotifHints hints{kMotifHintsDecorations, 0, 0, 0, 0};
  XChangeProperty(dpy_, win, motif_hints_, motif_hints_, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints),
                  5);
  // How an owned window stands to its owner comes with set_relations, before it is shown.
  Atom type = override_redirect ? type_popup_menu_ : type_normal_;
  XChangeProperty(dpy_, win, net_wm_type_, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
  long pid = getpid();
  XChangeProperty(dpy_, win, net_wm_pid_, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
  XClassHint class_hint{const_cast<char*>("quorvel"), const_cast<char*>("Quorvel")};
  XSetClassHint(dpy_, win, &class_hint);
  if (XSizeHints* size = XAllocSizeHints()) {
    // The program places its windows itself.
    size->flags = USPosition | USSize | PPosition | PSize;
    size->x = info.rect.left;
    size->y = info.rect.top;
    size->width = width;
    size->height = height;
    XSetWMNormalHints(dpy_, win, size);
    XFree(size);
  }
  set_title_locked(win, info.title);

  XWin x;
  x.window = win;
  x.hwnd = info.hwnd;
  x.rect = info.rect;
  x.override_redirect = override_redirect;
  if (im_) {
    x.ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, win, XNFocusWindow, win,
                     nullptr);
    long filter = 0;
    if (x.ic && !XGetICValues(x.ic, XNFilterEvents, &filter, nullptr)) XSelectInput(dpy_, win, kEventMask | filter);
  }
  if (cursor_known_) XDefineCursor(dpy_, win, cursor_for(shown_cursor_));
  windows_[win] = std::move(x);
  return DisplayWindowId(win);
}

void X11Backend::destroy_window(DisplayWindowId id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  XWin* x = find(id);
  if (!x) return;
  if (x->hwnd == grab_hwnd_ || (grab_hwnd_ && !IsWindow(grab_hwnd_))) grab_hwnd_ = HWND{};
  if (x->hwnd == focus_hwnd_) focus_hwnd_ = HWND{};
  if (alive()) {
    if (x->ic) XDestroyIC(x->ic);
    XDestroyWindow(dpy_, ::Window(id));
    XFlush(dpy_);
  }
  windows_.erase(::Window(id));
}

void X11Backend::show_window(DisplayWindowId id, bool visible) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  XWin* x = find(id);
  if (!x || !alive()) return;
  x->shown = visible;
  apply_visibility(*x);
}

void X11Backend::set_iconic(DisplayWindowId id, bool iconic) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  XWin* x = find(id);
  if (!x || !alive() || x->override_redirect || x->iconic == iconic) return;
  x->iconic = iconic;
  if (!iconic) x->iconify_asked = false;
  apply_visibility(*x);
}

// Maps, iconifies or unmaps the X window as the program's state says. A window the window
// manager keeps iconic is asked of it (XIconifyWindow), or mapped in that state at first;
// mapping it again is how it comes back.
void X11Backend::apply_visibility(XWin& x) {
  if (!x.shown) {
    if (x.mapped) XUnmapWindow(dpy_, x.window);
    x.mapped = false;
    x.iconify_asked = false;
    XFlush(dpy_);
    return;
  }
  XWMHints* hints = XAllocWMHints();
  if (hints) {
    hints->flags = StateHint | InputHint;
    hints->input = True;
    hints->initial_state = x.iconic ? IconicState : NormalState;
    if (!x.mapped) XSetWMHints(dpy_, x.window, hints);
    XFree(hints);
  }
  // What the window manager weighs when it decides whether a new window takes the keyboard.
  if (!x.mapped && user_time_ != CurrentTime) note_user_time(x, user_time_);
  if (x.iconic) {
    if (!x.mapped) XMapWindow(dpy_, x.window);
    else if (!x.iconify_asked) XIconifyWindow(dpy_, x.window, screen_number_);
    x.mapped = true;
    x.iconify_asked = true;
    XFlush(dpy_);
    return;
  }
  XMapRaised(dpy_, x.window);
  x.mapped = true;
  XFlush(dpy_);
  if (!x.viewable) wait_mapped(x);
}

bool X11Backend::keeps_minimized_windows() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return alive() && window_manager_present();
}

// A window manager holds the screen's WM_Sn selection while it runs.
bool X11Backend::window_manager_present() { return XGetSelectionOwner(dpy_, wm_selection_) != None; }

void X11Backend::set_net_wm_state(XWin& x, Atom state, bool on, bool was_on) {
  if (on == was_on || !x.mapped || !window_manager_present()) return;
  // A mapped window's states belong to the window manager: it is asked to change them.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = x.window;
  ev.xclient.message_type = net_wm_state_;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = on ? kNetWmStateAdd : kNetWmStateRemove;
  ev.xclient.data.l[1] = long(state);
  ev.xclient.data.l[3] = kSourceApplication;
  XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

void X11Backend::set_relations(DisplayWindowId id, const user::DisplayRelations& relations) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  XWin* x = find(id);
  if (!x || !alive() || x->override_redirect || x->relations == relations) return;
  const user::DisplayRelations before = x->relations;
  x->relations = relations;
  if (relations.transient_for && find(relations.transient_for))
    XSetTransientForHint(dpy_, x->window, ::Window(relations.transient_for));
  else XDeleteProperty(dpy_, x->window, XA_WM_TRANSIENT_FOR);
  Atom type = relations.transient_for ? type_dialog_ : type_normal_;
  XChangeProperty(dpy_, x->window, net_wm_type_, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type),
                  1);
  if (x->mapped && window_manager_present()) {
    set_net_wm_state(*x, state_modal_, relations.modal, before.modal);
    set_net_wm_state(*x, state_skip_taskbar_, relations.skip_taskbar, before.skip_taskbar);
  } else {
    // Read by a window manager when it maps the window.
    std::vector<Atom> states;
    if (relations.modal) states.push_back(state_modal_);
    if (relations.skip_taskbar) states.push_back(state_skip_taskbar_);
    XChangeProperty(dpy_, x->window, net_wm_state_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()), int(states.size()));
  }
  XFlush(dpy_);
}

// A window shown while the program is busy (a splash during the load) must take its pixels at
// once: until the server has mapped it, they would wait for an Expose that nobody reads. The
// other events stay queued for the message loop.
void X11Backend::wait_mapped(XWin& x) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMapWaitMs);
  XEvent ev;
  while (!XCheckTypedWindowEvent(dpy_, x.window, MapNotify, &ev)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !alive()) return;
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
  x.viewable = true;
  if (!x.pixels.empty()) put_image(x, RECT{0, 0, x.width, x.height});
  XFlush(dpy_);
}

void X11Backend::move_window(DisplayWindowId id, const RECT& rect) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  XWin* x = find(id);
  if (!x || !alive() || same_rect(x->rect, rect)) return;
  x->rect = rect;
  x->requested.push_back(rect);
  if (x->requested.size() > kMaxPendingConfigures) x->requested.pop_front();
  x->move_serial = NextRequest(dpy_);
  XMoveResizeWindow(dpy_, ::Window(id), rect.left, rect.top, unsigned(std::max<LONG>(1, rect.right - rect.left)),
                    unsigned(std::max<LONG>(1, rect.bottom - rect.top)));
  XFlush(dpy_);
}

void X11Backend::set_title_locked(::Window win, std::string_view title) {
  std::string text(title);
  XChangeProperty(dpy_, win, net_wm_name_, utf8_string_, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  Xutf8SetWMProperties(dpy_, win, text.c_str(), text.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
}

void X11Backend::set_title(DisplayWindowId id, std::string_view title) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!find(id) || !alive()) return;
  set_title_locked(::Window(id), title);
  XFlush(dpy_);
}

void X11Backend::set_icon(DisplayWindowId id, const std::vector<IconImage>& images) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!find(id) || !alive()) return;
  if (images.empty()) {
    XDeleteProperty(dpy_, ::Window(id), net_wm_icon_);
  } else {
    // Each image as its width, its height and its pixels, in CARDINALs (longs to Xlib).
    std::vector<long> data;
    for (const IconImage& image : images) {
      data.push_back(image.size);
      data.push_back(image.size);
      for (uint32_t pixel : image.argb) data.push_back(long(pixel));
    }
    XChangeProperty(dpy_, ::Window(id), net_wm_icon_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), int(data.size()));
  }
  XFlush(dpy_);
}

void X11Backend::refocus(DisplayWindowId id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  XWin* x = find(id);
  if (!x || !alive()) return;
  XRaiseWindow(dpy_, x->window);
  // The next sync asks for the input focus again, once the window is viewable.
  focus_hwnd_ = HWND{};
  sync_focus();
  XFlush(dpy_);
}

void X11Backend::restack(DisplayWindowId id, DisplayWindowId below) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!find(id) || !alive()) return;
  if (!below || !find(below)) {
    XRaiseWindow(dpy_, ::Window(id));
  } else {
    XWindowChanges changes{};
    changes.sibling = ::Window(below);
    changes.stack_mode = Below;
    XConfigureWindow(dpy_, ::Window(id), CWSibling | CWStackMode, &changes);
  }
  XFlush(dpy_);
}

void X11Backend::put_image(XWin& x, RECT part) {
  RECT bounds{0, 0, x.width, x.height};
  if (!IntersectRect(&part, &part, &bounds)) return;
  int w = part.right - part.left, h = part.bottom - part.top;
  XImage* image = nullptr;
  if (direct_pixels_) {
    image = XCreateImage(dpy_, visual_, unsigned(depth_), ZPixmap, 0, reinterpret_cast<char*>(x.pixels.data()),
                         unsigned(x.width), unsigned(x.height), 32, x.width * 4);
    if (!image) return;
    image->byte_order = LSBFirst;  // the pixels are 32-bit words in this machine's order
    XPutImage(dpy_, x.window, gc_, image, part.left, part.top, part.left, part.top, unsigned(w), unsigned(h));
    image->data = nullptr;  // ours, not Xlib's
    XDestroyImage(image);
    return;
  }
  // Other visuals take the pixels one by one.
  image = XCreateImage(dpy_, visual_, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(w), unsigned(h), 32, 0);
  if (!image) return;
  image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * size_t(h)));
  if (!image->data) {
    XDestroyImage(image);
    return;
  }
  struct Channel {
    int shift, bits;
  } r{mask_shift(visual_->red_mask), mask_bits(visual_->red_mask)},
      g{mask_shift(visual_->green_mask), mask_bits(visual_->green_mask)},
      b{mask_shift(visual_->blue_mask), mask_bits(visual_->blue_mask)};
  auto scale = [](uint32_t value8, Channel c) {
    return (unsigned long)(value8 >> (8 - std::min(c.bits, 8))) << c.shift;
  };
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      uint32_t p = x.pixels[size_t(part.top + yy) * size_t(x.width) + size_t(part.left + xx)];
      XPutPixel(image, xx, yy, scale((p >> 16) & 0xFF, r) | scale((p >> 8) & 0xFF, g) | scale(p & 0xFF, b));
    }
  XPutImage(dpy_, x.window, gc_, image, 0, 0, part.left, part.top, unsigned(w), unsigned(h));
  XDestroyImage(image);
}

void X11Backend::present(DisplayWindowId id, const uint32_t* pixels, int width, int height, int stride,
                         const RECT& dirty) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  XWin* x = find(id);
  if (!x || !pixels || width <= 0 || height <= 0 || !alive()) return;
  if (x->width != width || x->height != height) {
    x->pixels.assign(size_t(width) * size_t(height), 0);
    x->width = width;
    x->height = height;
  }
  RECT part;
  RECT bounds{0, 0, width, height};
  if (!IntersectRect(&part, &dirty, &bounds)) return;
  size_t row_bytes = size_t(part.right - part.left) * 4;
  for (LONG y = part.top; y < part.bottom; ++y)
    std::memcpy(&x->pixels[size_t(y) * size_t(width) + size_t(part.left)],
                reinterpret_cast<const unsigned char*>(pixels) + size_t(y) * size_t(stride) + size_t(part.left) * 4,
                row_bytes);
  if (x->viewable) {
    put_image(*x, part);
    XFlush(dpy_);
  }
}

void X11Backend::warp_cursor(POINT screen) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!alive()) return;
  XWarpPointer(dpy_, None, root_, 0, 0, 0, 0, screen.x, screen.y);
  XFlush(dpy_);
}

// The modifier and lock keys as the X server has them at a key press: they may have changed
// while another program had the keyboard. Modifiers that differ go to the program as key
// transitions before the key (`changes`), so that its messages stay in order; the lock toggles
// are set at once. `state` gets the key state the press will be read with.
void sync_modifiers(unsigned x_state, UINT pressed, std::vector<std::pair<UINT, bool>>& changes, BYTE* state) {
  struct Modifier {
    UINT generic, left, right;
    unsigned mask;
  };
  for (Modifier m :
       {Modifier{VK_SHIFT, VK_LSHIFT, VK_RSHIFT, ShiftMask},
        Modifier{VK_CONTROL, VK_LCONTROL, VK_RCONTROL, ControlMask}, Modifier{VK_MENU, VK_LMENU, VK_RMENU, Mod1Mask}}) {
    state[m.generic] = user::async_key(m.generic);
    if (pressed == m.generic) continue;  // its own event tells the state before it
    bool x_down = x_state & m.mask;
    if (bool(state[m.generic] & user::kKeyDown) == x_down) continue;
    if (x_down) {
      changes.emplace_back(m.left, true);
    } else {
      if (user::async_key(m.left) & user::kKeyDown) changes.emplace_back(m.left, false);
      if (user::async_key(m.right) & user::kKeyDown) changes.emplace_back(m.right, false);
    }
    state[m.generic] = x_down ? user::kKeyDown : 0;
  }
  struct Lock {
    UINT vk;
    unsigned mask;
  };
  user::ThreadState* t = user::existing_thread_state();
  for (Lock l : {Lock{VK_CAPITAL, LockMask}, Lock{VK_NUMLOCK, Mod2Mask}}) {
    if (pressed != l.vk && bool(user::async_key(l.vk) & user::kKeyToggled) != bool(x_state & l.mask)) {
      user::set_async_key(l.vk, BYTE(user::async_key(l.vk) ^ user::kKeyToggled));
      if (t) t->key_state[l.vk] ^= user::kKeyToggled;
    }
    state[l.vk] = user::async_key(l.vk);
  }
}

Action X11Backend::on_key(XKeyEvent& key, XWin& win) {
  const bool sent = key.send_event;
  if (key.type == KeyPress) {
    Action a = key_press(key, win);
    if (!a.vk) return a;
    switch (keys_.press(key.keycode, sent, a.vk)) {
      case KeyPresses::Verdict::Press: a.fresh = !keys_.held_elsewhere(a.vk, key.keycode); break;
      case KeyPresses::Verdict::Repeat: break;
      default:
        // The modifiers the server reports still count.
        a.vk = 0;
        a.text.clear();
        break;
    }
    return a;
  }
  UINT vk = 0;
  switch (keys_.release(key.keycode, sent, &vk)) {
    case KeyPresses::Verdict::Release: {
      Action a;
      a.kind = Action::Kind::Key;
      a.hwnd = win.hwnd;
      a.vk = vk;
      return a;
    }
    case KeyPresses::Verdict::PressAndRelease: {
      XKeyEvent press = key;
      press.type = KeyPress;
      Action a = key_press(press, win);
      a.fresh = !keys_.held_elsewhere(a.vk, key.keycode);
      a.release_after = true;
      return a;
    }
    default: return Action{};
  }
}

// A key press as the program takes it: its virtual key, the text it types that TranslateMessage
// would not, and the modifier transitions that go before it.
Action X11Backend::key_press(XKeyEvent& key, XWin& win) {
  Action a;
  a.kind = Action::Kind::Key;
  a.hwnd = win.hwnd;
  a.down = true;
  a.point = POINT{key.x_root, key.y_root};
  KeySym typed = NoSymbol;
  char buffer[64];
  int n = 0;
  if (win.ic) {
    Status status = 0;
    n = Xutf8LookupString(win.ic, &key, buffer, sizeof buffer - 1, &typed, &status);
    if (status == XBufferOverflow || status == XLookupNone) n = 0;
    if (status == XLookupChars) typed = NoSymbol;
    a.text.assign(buffer, size_t(std::max(n, 0)));
  } else {
    n = XLookupString(&key, buffer, sizeof buffer - 1, &typed, nullptr);
    // Latin-1 bytes: control characters stay, the rest goes through the key symbol.
    if (n == 1 && static_cast<unsigned char>(buffer[0]) < 0x20) a.text.push_back(buffer[0]);
    else if (unsigned cp = code_point_of(typed)) {
      std::string typed_text = utf8_of(cp);
      a.text.swap(typed_text);
    }
  }
  a.vk = virtual_key_of(key, typed);
  // The character the US layout gives this key is what TranslateMessage will make of it.
  BYTE state[256] = {};
  sync_modifiers(key.state, user::generic_key(a.vk), a.modifiers, state);
  UINT us = a.vk ? user::key_character(user::generic_key(a.vk), false, state) : 0;
  bool by_translate = a.text.empty() || a.text == (us ? utf8_of(us) : std::string()) || !printable(a.text);
  if (by_translate) a.text.clear();
  else if (us || !a.vk) a.vk = VK_PACKET;  // the key itself must type nothing more
  return a;
}

Action X11Backend::on_configure(XConfigureEvent& ev, XWin& win) {
  // An iconic window keeps its minimised place in the program, wherever the X window is.
  if (win.override_redirect || win.iconic) return Action{};
  // A notice the server sent before it took the program's newest move tells of a place the
  // window has left (a minimised strip after the restore, say): the notice of that move follows.
  if (ev.serial < win.move_serial) return Action{};
  int x = ev.x, y = ev.y;
  if (!ev.send_event) {
    ::Window child;
    XTranslateCoordinates(dpy_, ev.window, root_, 0, 0, &x, &y, &child);
  }
  RECT rect{x, y, x + ev.width, y + ev.height};
  // Notices of moves the program asked for come back; only the newest one counts.
  for (auto it = win.requested.begin(); it != win.requested.end(); ++it) {
    if (!same_rect(*it, rect)) continue;
    bool newest = std::next(it) == win.requested.end();
    win.requested.erase(win.requested.begin(), std::next(it));
    if (newest || !win.requested.empty()) return Action{};
  }
  if (same_rect(rect, win.rect)) return Action{};
  win.rect = rect;
  Action a;
  a.kind = Action::Kind::Move;
  a.hwnd = win.hwnd;
  a.rect = rect;
  return a;
}

Action X11Backend::translate(XEvent& ev) {
  XWin* win = find(ev.xany.window);
  if (!win) return Action{};
  Action a;
  a.hwnd = win->hwnd;
  switch (ev.type) {
    case Expose:
      if (!win->pixels.empty())
        put_image(*win,
                  RECT{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height});
      return Action{};
    case MapNotify: win->viewable = true; return Action{};
    case UnmapNotify: win->viewable = false; return Action{};
    case ConfigureNotify: return on_configure(ev.xconfigure, *win);
    case PropertyNotify: return on_property(ev.xproperty, *win);
    case ClientMessage:
      if (ev.xclient.message_type == wm_protocols_ && Atom(ev.xclient.data.l[0]) == wm_delete_) {
        a.kind = Action::Kind::Close;
        return a;
      }
      return Action{};
    case KeyPress:
    case KeyRelease:
      if (ev.type == KeyPress && !ev.xkey.send_event) note_user_time(*win, ev.xkey.time);
      return on_key(ev.xkey, *win);
    case ButtonPress:
    case ButtonRelease: {
      if (ev.type == ButtonPress && !ev.xbutton.send_event) note_user_time(*win, ev.xbutton.time);
      a.point = POINT{ev.xbutton.x_root, ev.xbutton.y_root};
      a.down = ev.type == ButtonPress;
      switch (ev.xbutton.button) {
        case Button1:
          a.kind = Action::Kind::Button;
          a.button = 0;
          return a;
        case Button2:
          a.kind = Action::Kind::Button;
          a.button = 2;
          return a;
        case Button3:
          a.kind = Action::Kind::Button;
          a.button = 1;
          return a;
        case Button4:
        case Button5:
          if (!a.down) return Action{};
          a.kind = Action::Kind::Wheel;
          a.button = ev.xbutton.button == Button4 ? kWheelDelta : -kWheelDelta;
          return a;
      }
      return Action{};
    }
    case MotionNotify: {
      // Only where the pointer ends up matters.
      XEvent later;
      while (XCheckTypedWindowEvent(dpy_, ev.xmotion.window, MotionNotify, &later)) ev = later;
      a.kind = Action::Kind::Motion;
      a.point = POINT{ev.xmotion.x_root, ev.xmotion.y_root};
      return a;
    }
    case LeaveNotify:
      // The pointer left the window for another program's or the desktop; into a window of
      // ours, the motion there follows. Grabs move no pointer.
      if (ev.xcrossing.mode != NotifyNormal || ev.xcrossing.detail == NotifyInferior) return Action{};
      a.kind = Action::Kind::Leave;
      a.point = POINT{ev.xcrossing.x_root, ev.xcrossing.y_root};
      return a;
    case FocusIn: {
      // Keys released while the keyboard was elsewhere (another program, a grab, a window of
      // ours that went away) are up now.
      char keymap[32] = {};
      XQueryKeymap(dpy_, keymap);
      a.released = keys_.focus_in(keymap);
      if (ev.xfocus.detail == NotifyPointer || ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) {
        Action sync;
        sync.released = std::move(a.released);
        return sync;
      }
      if (win->ic) XSetICFocus(win->ic);
      focus_hwnd_ = win->hwnd;
      a.kind = Action::Kind::Activate;
      return a;
    }
    case FocusOut:
      if (ev.xfocus.detail == NotifyPointer || ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab)
        return Action{};
      if (win->ic) XUnsetICFocus(win->ic);
      if (focus_hwnd_ == win->hwnd) focus_hwnd_ = HWND{};
      focus_check_ = true;
      return Action{};
  }
  return Action{};
}

// The window manager reports its state of the window in WM_STATE: iconic after the user
// minimised it there, normal after the task bar brought it back.
Action X11Backend::on_property(XPropertyEvent& ev, XWin& win) {
  if (ev.atom != wm_state_ || ev.state != PropertyNewValue || win.override_redirect) return Action{};
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long state = -1;
  if (XGetWindowProperty(dpy_, win.window, wm_state_, 0, 2, False, wm_state_, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count >= 1)
    state = reinterpret_cast<long*>(data)[0];
  if (data) XFree(data);
  if (state != IconicState && state != NormalState) return Action{};
  const bool iconic = state == IconicState;
  if (iconic == win.iconic) return Action{};
  Action a;
  a.kind = Action::Kind::Iconic;
  a.hwnd = win.hwnd;
  a.down = iconic;
  return a;
}

void X11Backend::deliver_key_press(const Action& a) {
  for (auto [vk, down] : a.modifiers) user::deliver_key(vk, down);
  if (a.vk) {
    // The program may still hold the key down from a press whose release went elsewhere.
    if (a.fresh && (user::async_key(a.vk) & user::kKeyDown)) user::forget_key_down(a.vk);
    user::deliver_key(a.vk, true);
  }
  for (char c : a.text) user::deliver_char(static_cast<unsigned char>(c));
  if (a.vk && a.release_after) user::deliver_key(a.vk, false);
}

void X11Backend::perform(Action& a) {
  for (UINT vk : a.released) user::forget_key_down(vk);
  user::Window* w = user::find_window(a.hwnd);
  if (!w) return;
  bool own_thread = w->thread_id == GetCurrentThreadId();
  switch (a.kind) {
    case Action::Kind::Nothing: break;
    case Action::Kind::Move:
      if (own_thread) user::deliver_window_moved(a.hwnd, a.rect);
      break;
    case Action::Kind::Close: user::deliver_close_request(a.hwnd); break;
    case Action::Kind::Key:
      if (a.down) deliver_key_press(a);
      else if (a.vk) user::deliver_key(a.vk, false);
      break;
    case Action::Kind::Button: user::deliver_mouse_button(a.button, a.down, a.point); break;
    case Action::Kind::Wheel: user::deliver_mouse_wheel(a.button, a.point); break;
    case Action::Kind::Motion: user::deliver_mouse_move(a.point); break;
    case Action::Kind::Leave: user::deliver_mouse_left(a.point); break;
    case Action::Kind::Activate:
      if (!own_thread || !(w->style & WS_VISIBLE)) break;
      if (w->style & WS_DISABLED) {
        // The window manager gave the keyboard to a window under a modal one: that one comes forward.
        if (HWND popup = user::enabled_popup_of(a.hwnd)) SetForegroundWindow(popup);
      } else if (GetActiveWindow() != a.hwnd) {
        SetActiveWindow(a.hwnd);
      }
      break;
    case Action::Kind::Iconic:
      if (own_thread) user::deliver_iconic(a.hwnd, a.down);
      break;
  }
}

Cursor X11Backend::cursor_for(HCURSOR cursor) {
  if (!cursor) {
    if (!blank_cursor_) {
      char bits[1] = {0};
      Pixmap empty = XCreateBitmapFromData(dpy_, root_, bits, 1, 1);
      XColor black{};
      blank_cursor_ = XCreatePixmapCursor(dpy_, empty, empty, &black, &black, 0, 0);
      XFreePixmap(dpy_, empty);
    }
    return blank_cursor_;
  }
  if (auto it = cursors_.find(cursor); it != cursors_.end()) return it->second;
  struct Shape {
    LPCSTR id;
    unsigned shape;
  };
  const Shape shapes[] = {{IDC_ARROW, XC_left_ptr},
                          {IDC_IBEAM, XC_xterm},
                          {IDC_WAIT, XC_watch},
                          {IDC_CROSS, XC_crosshair},
                          {IDC_UPARROW, XC_center_ptr},
                          {IDC_SIZE, XC_fleur},
                          {IDC_SIZEALL, XC_fleur},
                          {IDC_SIZENWSE, XC_bottom_right_corner},
                          {IDC_SIZENESW, XC_bottom_left_corner},
                          {IDC_SIZEWE, XC_sb_h_double_arrow},
                          {IDC_SIZENS, XC_sb_v_double_arrow},
                          {IDC_NO, XC_X_cursor},
                          {IDC_HAND, XC_hand2},
                          {IDC_APPSTARTING, XC_watch},
                          {IDC_HELP, XC_question_arrow}};
  // The system's cursors are shared handles; a cursor of the program's own shows as the arrow.
  unsigned shape = XC_left_ptr;
  for (const Shape& s : shapes)
    if (LoadCursorA(nullptr, s.id) == cursor) {
      shape = s.shape;
      break;
    }
  Cursor c = XCreateFontCursor(dpy_, shape);
  cursors_[cursor] = c;
  return c;
}

void X11Backend::sync_cursor() {
  HCURSOR now = GetCursor();
  if (cursor_known_ && now == shown_cursor_) return;
  shown_cursor_ = now;
  cursor_known_ = true;
  Cursor c = cursor_for(now);
  for (auto& [win, x] : windows_) XDefineCursor(dpy_, win, c);
}

void X11Backend::sync_capture() {
  HWND capture = user::capture_window();
  if (capture == grab_hwnd_) return;
  if (grab_hwnd_) XUngrabPointer(dpy_, CurrentTime);
  grab_hwnd_ = HWND{};
  if (!capture) return;
  HWND top = GetAncestor(capture, GA_ROOT);
  user::Window* w = user::find_window(top);
  XWin* x = w ? find(w->display_id) : nullptr;
  if (!x || !x->viewable) return;
  if (XGrabPointer(dpy_, x->window, True, kPointerGrabMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
      GrabSuccess)
    grab_hwnd_ = capture;
}

void X11Backend::sync_focus() {
  HWND foreground = GetForegroundWindow();
  if (!foreground || foreground == focus_hwnd_) return;
  user::Window* w = user::find_window(foreground);
  XWin* x = w ? find(w->display_id) : nullptr;
  if (!x || !x->viewable) return;
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  const bool ours = windows_.count(focus) != 0;
  const bool managed = !x->override_redirect && window_manager_present();
  // A window manager decides which of its windows has the keyboard; the program moves it among
  // its own windows at once, and gives it itself where no window manager takes part.
  if (managed) ask_activation(*x, ours ? focus : None);
  if (ours || !managed) XSetInputFocus(dpy_, x->window, RevertToParent, CurrentTime);
  focus_hwnd_ = foreground;
}

// Asks the window manager to activate the window, for the program (not for the user's pager),
// at the time of the user's last press in the program, or now when the user has pressed nothing
// here yet (the program's first window, a box at start).
void X11Backend::ask_activation(XWin& x, ::Window current) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = x.window;
  ev.xclient.message_type = net_active_window_;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = kSourceApplication;
  ev.xclient.data.l[1] = long(user_time_ != CurrentTime ? user_time_ : server_time(x.window));
  ev.xclient.data.l[2] = long(current);
  XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

// The server's time now: the time stamp of the notice of an empty change to a property of ours.
Time X11Backend::server_time(::Window win) {
  struct Wanted {
    ::Window win;
    Atom atom;
  } wanted{win, timestamp_};
  auto is_notice = [](Display*, XEvent* ev, XPointer arg) -> Bool {
    auto* w = reinterpret_cast<Wanted*>(arg);
    return ev->type == PropertyNotify && ev->xproperty.window == w->win && ev->xproperty.atom == w->atom;
  };
  XChangeProperty(dpy_, win, timestamp_, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
  XFlush(dpy_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMapWaitMs);
  XEvent ev;
  while (!XCheckIfEvent(dpy_, &ev, is_notice, reinterpret_cast<XPointer>(&wanted))) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !alive()) return CurrentTime;
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
  return ev.xproperty.time;
}

// A press of the user's: the time the window manager's focus-stealing rules weigh, on the window
// it went to.
void X11Backend::note_user_time(XWin& x, Time time) {
  if (time == CurrentTime) return;
  user_time_ = time;
  if (x.override_redirect) return;
  long value = long(time);
  XChangeProperty(dpy_, x.window, net_wm_user_time_, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
}

// The window a window manager names as its own (_NET_SUPPORTING_WM_CHECK); some keep the
// keyboard there while no window has it.
bool X11Backend::is_window_manager_window(::Window win) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window check = None;
  if (XGetWindowProperty(dpy_, root_, net_supporting_wm_check_, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32 && count == 1)
    check = reinterpret_cast<::Window*>(data)[0];
  if (data) XFree(data);
  return check != None && check == win;
}

void X11Backend::check_focus_left() {
  ::Window focus = None;
  int revert = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    focus_check_ = false;
    if (!alive()) return;
    XGetInputFocus(dpy_, &focus, &revert);
    if (!alive() || windows_.count(focus)) return;
    // A focus that fell back to the root, or that the window manager keeps for no window, went
    // to no other program: a window of ours that had it was unmapped (the splash stepping
    // aside), and the active window asks for it in the next sync.
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(dpy_) || is_window_manager_window(focus))
      return;
  }
  // The user went to a window of another program.
  HWND active = GetActiveWindow();
  user::Window* w = user::find_window(active);
  if (w && w->display_id) SetActiveWindow(HWND{});
}

void X11Backend::end_message_loops() {
  std::set<DWORD> threads{GetCurrentThreadId()};
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (quit_posted_) return;
    quit_posted_ = true;
    for (auto& [win, x] : windows_)
      if (user::Window* w = user::find_window(x.hwnd)) threads.insert(w->thread_id);
  }
  for (DWORD id : threads)
    if (auto queue = user::queue_of_thread(id)) queue->post_quit(kLostDisplayExitCode);
}

void X11Backend::process_events() {
  bool clipboard_lost = false, primary_lost = false;
  for (int i = 0; i < kMaxEventsPerCall; ++i) {
    Action action;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if (!alive() || XPending(dpy_) == 0 || !alive()) break;
      XEvent ev;
      XNextEvent(dpy_, &ev);
      if (XFilterEvent(&ev, None)) continue;
      if (clipboard_->handles(ev)) {
        clipboard_lost = clipboard_->on_event(ev) || clipboard_lost;
        continue;
      }
      if (primary_->handles(ev)) {
        primary_lost = primary_->on_event(ev) || primary_lost;
        continue;
      }
      action = translate(ev);
    }
    perform(action);
  }
  if (clipboard_lost) user::clipboard_lost_to_display();
  if (primary_lost) user::primary_selection_lost_to_display();
  // Whether the keyboard went to another program is settled first: the focus is asked for only
  // for a window that is still the foreground after that, never taken back from the program the
  // user went to.
  bool check = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    check = focus_check_;
  }
  if (check) check_focus_left();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (alive()) {
      sync_cursor();
      sync_capture();
      sync_focus();
      XFlush(dpy_);
    }
  }
  if (!alive()) end_message_loops();
}

void X11Backend::wait_events(int wake_fd, int timeout_ms) {
  int x_fd = -1;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (alive()) {
      XFlush(dpy_);
      if (alive() && XPending(dpy_) > 0) return;
      x_fd = ConnectionNumber(dpy_);
    }
  }
  if (!alive()) {
    end_message_loops();
    if (wake_fd < 0) return;
  }
  pollfd fds[2];
  int n = 0;
  if (x_fd >= 0 && alive()) fds[n++] = pollfd{x_fd, POLLIN, 0};
  if (wake_fd >= 0) fds[n++] = pollfd{wake_fd, POLLIN, 0};
  poll(fds, nfds_t(n), timeout_ms);
}

void X11Backend::sync() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (alive()) XSync(dpy_, False);
}

void X11Backend::claim_clipboard() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (alive()) clipboard_->claim();
}

bool X11Backend::foreign_clipboard_present() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return alive() && clipboard_->foreign_owner_present();
}

std::optional<std::string> X11Backend::read_foreign_clipboard() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!alive()) return std::nullopt;
  return clipboard_->read_foreign();
}

void X11Backend::claim_primary() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (alive()) primary_->claim();
}

std::optional<std::string> X11Backend::read_foreign_primary() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!alive()) return std::nullopt;
  return primary_->read_foreign();
}

bool X11Backend::begin_move_size(DisplayWindowId id, int hit, POINT screen) {
  // The window manager's directions: the corners and sides clockwise from the top left, 8 moves.
  struct Direction {
    int hit;
    long direction;
  };
  const Direction directions[] = {{HTTOPLEFT, 0}, {HTTOP, 1},        {HTTOPRIGHT, 2}, {HTRIGHT, 3},  {HTBOTTOMRIGHT, 4},
                                  {HTBOTTOM, 5},  {HTBOTTOMLEFT, 6}, {HTLEFT, 7},     {HTCAPTION, 8}};
  long direction = -1;
  for (const Direction& d : directions)
    if (d.hit == hit) direction = d.direction;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    XWin* x = find(id);
    if (!x || x->override_redirect || direction < 0 || net_wm_moveresize_ == None || !alive()) return false;
    XUngrabPointer(dpy_, CurrentTime);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = x->window;
    ev.xclient.message_type = net_wm_moveresize_;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = screen.x;
    ev.xclient.data.l[1] = screen.y;
    ev.xclient.data.l[2] = direction;
    ev.xclient.data.l[3] = Button1;
    ev.xclient.data.l[4] = 1;  // asked by an application
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy_);
  }
  // The window manager keeps the button's release to itself.
  user::deliver_mouse_button(0, false, screen);
  return true;
}

// Tried before the headless display whenever DISPLAY names an X server.
const bool kRegistered = [] {
  user::register_display_backend([]() -> std::unique_ptr<user::DisplayBackend> {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    return X11Backend::open(name);
  });
  return true;
}();

}  // namespace
}  // namespace platform::display
