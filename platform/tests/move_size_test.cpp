// Moving and sizing a top-level window by its caption and borders with the platform's own loop
// (there is no window manager here): the dragged edges follow the mouse within the tracking
// sizes, Esc puts the window back, and the window hears the loop begin, go on and end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

// The mouse steps the loop takes, one each time its queue runs dry.
struct Script {
  std::vector<std::function<void()>> steps;
  size_t next = 0;
};

void run_step(HWND, UINT, void* context) {
  auto* script = static_cast<Script*>(context);
  if (script->next < script->steps.size()) script->steps[script->next++]();
  else ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, 0, 0);  // never left hanging
}

RECT rect_of(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return r;
}

// Presses the left button at (x, y) of the window's corner, moves by (dx, dy), then releases
// there, or presses Esc instead of releasing.
void drag(HWND hwnd, POINT from, POINT by, bool escape = false) {
  const RECT r = rect_of(hwnd);
  const int x = r.left + from.x, y = r.top + from.y;
  Script script;
  script.steps.push_back([=] { ptest_inject_mouse_move(x + by.x / 2, y + by.y / 2); });
  script.steps.push_back([=] { ptest_inject_mouse_move(x + by.x, y + by.y); });
  if (escape) script.steps.push_back([] { ptest_inject_key_press(VK_ESCAPE); });
  script.steps.push_back([=] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, x + by.x, y + by.y); });
  ptest_set_modal_idle_proc(run_step, &script);
  ptest_advance_clock(2000);  // no double click with an earlier press
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, x, y);
  ptest_pump_messages();
  ptest_set_modal_idle_proc(nullptr, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(MoveSize, CaptionAndBordersMoveAndSizeTheWindow) {
  const int frame = GetSystemMetrics(SM_CXFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int min_x = GetSystemMetrics(SM_CXMINTRACK);
  struct Case {
    const char* part;
    POINT from;  // from the window's corner; the window is 300 x 200
    POINT by;
    RECT change;  // what each edge moved by
  };
  const Case cases[] = {
      {"caption", {100, frame + caption / 2}, {40, 25}, {40, 25, 40, 25}},
      {"bottom right corner", {299, 199}, {30, 20}, {0, 0, 30, 20}},
      {"left border", {1, 100}, {-50, 7}, {-50, 0, 0, 0}},
      {"top border", {150, 1}, {3, 30}, {0, 30, 0, 0}},
      // Narrower than the smallest tracking width: the right edge stays where it was.
      {"left border past the minimum", {1, 100}, {400, 0}, {300 - min_x, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    HWND hwnd = make_top_level("moved", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    ptest_pump_messages();
    const RECT before = rect_of(hwnd);
    clear_log();
    drag(hwnd, c.from, c.by);
    const RECT after = rect_of(hwnd);
    EXPECT_EQ(after.left - before.left, c.change.left);
    EXPECT_EQ(after.top - before.top, c.change.top);
    EXPECT_EQ(after.right - before.right, c.change.right);
    EXPECT_EQ(after.bottom - before.bottom, c.change.bottom);
    auto loop = logged_among({WM_ENTERSIZEMOVE, WM_MOVING, WM_SIZING, WM_EXITSIZEMOVE});
    ASSERT_GE(loop.size(), 3u);
    EXPECT_EQ(loop.front().second, UINT{WM_ENTERSIZEMOVE});
    EXPECT_EQ(loop[1].second,
              UINT(c.change.left == c.change.right && c.change.top == c.change.bottom ? WM_MOVING : WM_SIZING));
    EXPECT_EQ(loop.back().second, UINT{WM_EXITSIZEMOVE});
    DestroyWindow(hwnd);
  }
}

TEST(MoveSize, EscapePutsTheWindowBack) {
  HWND hwnd = make_top_level("moved", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  ptest_pump_messages();
  const RECT before = rect_of(hwnd);
  drag(hwnd, {299, 199}, {60, 60}, true);
  const RECT after = rect_of(hwnd);
  EXPECT_TRUE(EqualRect(&before, &after));
  DestroyWindow(hwnd);
}

TEST(MoveSize, AFixedBorderDoesNotSizeAndAMaximisedWindowDoesNotMove) {
  HWND fixed = make_top_level("fixed", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 300, 200);
  ptest_pump_messages();
  const RECT before = rect_of(fixed);
  ptest_advance_clock(2000);
  ptest_inject_click(PTEST_BUTTON_LEFT, before.right - 1, before.bottom - 1);
  ptest_pump_messages();
  RECT after = rect_of(fixed);
  EXPECT_TRUE(EqualRect(&before, &after));
  DestroyWindow(fixed);

  HWND zoomed = make_top_level("zoomed", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE, 100, 100, 300, 200);
  ptest_pump_messages();
  ShowWindow(zoomed, SW_MAXIMIZE);
  const RECT full = rect_of(zoomed);
  drag(zoomed, {100, GetSystemMetrics(SM_CYCAPTION) / 2 + GetSystemMetrics(SM_CYFRAME)}, {40, 40});
  after = rect_of(zoomed);
  EXPECT_TRUE(EqualRect(&full, &after));
  DestroyWindow(zoomed);
}

}  // namespace
