// A top-level frame for control tests: a class of its own whose procedure (the test's) hears
// what the controls inside tell their parent (WM_NOTIFY, WM_COMMAND, WM_DRAWITEM...).
#pragma once

#include <gtest/gtest.h>

#include "windows.h"

namespace testsupport {

// Registers `class_name` with `proc` on the first call (window-coloured background) and makes a
// visible overlapped frame of it at (100, 100).
inline HWND make_notify_parent(const char* class_name, WNDPROC proc, const char* title, int cx, int cy) {
  WNDCLASSA wc{};
  bool registered = GetClassInfoA(nullptr, class_name, &wc) != FALSE;
  if (!registered) {
    wc = WNDCLASSA{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = class_name;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    registered = RegisterClassA(&wc) != 0;
  }
  EXPECT_TRUE(registered);
  return CreateWindowExA(0, class_name, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, cx, cy, nullptr, nullptr,
                         nullptr, nullptr);
}

}  // namespace testsupport
