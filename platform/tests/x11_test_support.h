// What the tests of the X11 back end share: a fixture that starts a private Xvfb, points the
// back end at it and opens the test's own connection to it (the other program the back end
// talks to), and finding our windows among the root's children.
//
//   class PaintX11 : public xvfb::X11Test {};
//   TEST_F(PaintX11, ...) { ... XSync(dpy_, False); ... }
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/testing.h"
#include "xvfb_server.h"

namespace xvfb {

class X11Test : public ::testing::Test {
 protected:
  explicit X11Test(std::string screen = "800x600x24") : screen_(std::move(screen)) {}

  void SetUp() override {
    if (!installed()) GTEST_SKIP() << "Xvfb is not installed";
    server_ = std::make_unique<Server>(screen_);
    ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server_->display().c_str(), 1);
    unsetenv("QUORVEL_DISPLAY");
    ASSERT_STREQ(ptest_display_backend_name(), "x11");
    dpy_ = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(dpy_, nullptr);
  }
  void TearDown() override {
    if (dpy_) XCloseDisplay(dpy_);
  }

  // Rounds of the server, the back end and the program's messages, with `between` (a test's
  // own window manager, say) run before and after the program's part, until `done` holds;
  // false when it did not within `rounds`.
  template <class Between, class Done>
  bool settle_rounds(int rounds, Between&& between, Done&& done) {
    for (int i = 0; i < rounds; ++i) {
      XSync(dpy_, False);
      between();
      ptest_sync_display();
      ptest_pump_messages();
      between();
      if (done()) return true;
    }
    return false;
  }

  // The window that has the keyboard in the server.
  Window x_focus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    return focus;
  }

  std::string screen_;
  std::unique_ptr<Server> server_;
  Display* dpy_ = nullptr;
};

// What a test's own window manager answers: a configure request granted as asked, and the
// WM_STATE it gives a window it maps or iconifies.
inline void grant_configure_request(Display* dpy, const XConfigureRequestEvent& request) {
  XWindowChanges c{};
  c.x = request.x;
  c.y = request.y;
  c.width = request.width;
  c.height = request.height;
  XConfigureWindow(dpy, request.window, unsigned(request.value_mask & (CWX | CWY | CWWidth | CWHeight)), &c);
}
inline void set_wm_state(Display* dpy, Window win, long state) {
  long data[2] = {state, 0};
  const Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
  XChangeProperty(dpy, win, wm_state, wm_state, 32, PropModeReplace, reinterpret_cast<unsigned char*>(data), 2);
}

// Our window among the root's children, found by its name; 0 when there is none.
inline Window find_x_window(Display* dpy, const char* title) {
  Window root_return, parent_return, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root_return, &parent_return, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(dpy, children[i], &name) && name) {
      if (std::string(name) == title) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace xvfb
