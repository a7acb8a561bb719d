// Test control of the window manager (platform/testing_window.h).
#include "platform/testing_window.h"

#include "user/display_backend.h"
#include "user/message_loop.h"
#include "user/paint_state.h"
#include "user/window.h"

using namespace platform::user;

namespace {
// A cap, so a handler that keeps posting cannot make the pump run forever.
constexpr int kMaxPumpedMessages = 100000;
}

// Returns the number of messages dispatched.
PLATFORM_API int ptest_pump_messages(void) {
  int count = 0;
  MSG msg;
  while (count < kMaxPumpedMessages && peek_message(&msg, HWND{}, 0, 0, PM_REMOVE)) {
    // WM_QUIT is posted again so the caller's own loop still sees it. It is not counted.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++count;
  }
  return count;
}

PLATFORM_API int ptest_window_count(void) { return window_count(); }

PLATFORM_API BOOL ptest_window_needs_paint(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && window_wants_paint(*w);
}

PLATFORM_API const char* ptest_display_backend_name(void) { return display().name(); }
