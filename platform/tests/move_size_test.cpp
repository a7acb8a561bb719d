// Moving and sizing a window by its caption and borders with the platform's own loop (there is
// no window manager here): the dragged edges follow the mouse within the tracking sizes, Esc puts
// the window back, a child stays inside its parent's client area, the window menu's Move
// follows the arrow keys, and the window hears the loop begin, go on and end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

// The input steps the loop takes, one each time its queue runs dry; once they are done, the
// last resort ends the loop so that a test is never left hanging.
struct Script {
  std::vector<std::function<void()>> steps;
  std::function<void()> last_resort = [] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, 0, 0); };
  size_t next = 0;
};

void run_step(HWND, UINT, void* context) {
  auto* script = static_cast<Script*>(context);
  if (script->next < script->steps.size()) script->steps[script->next++]();
  else script->last_resort();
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

// The window menu's Move, the keys pressed one by one while its loop runs.
void keyboard_move(HWND hwnd, const std::vector<UINT>& keys) {
  Script script;
  for (UINT vk : keys) script.steps.push_back([vk] { ptest_inject_key_press(vk); });
  script.last_resort = [] { ptest_inject_key_press(VK_ESCAPE); };
  ptest_set_modal_idle_proc(run_step, &script);
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE, 0);
  ptest_set_modal_idle_proc(nullptr, nullptr);
  EXPECT_EQ(script.next, keys.size()) << "the loop ended before its keys";
  EXPECT_EQ(GetCapture(), nullptr);
}

RECT rect_in_parent(HWND hwnd) {
  RECT r = rect_of(hwnd);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

constexpr DWORD kChildWithCaption = WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

TEST(MoveSize, AChildMovesByItsCaptionAndStaysInsideItsParentsClientArea) {
  HWND parent = make_top_level("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
  RECT client{};
  GetClientRect(parent, &client);
  const POINT from{60, GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  constexpr LONG kWidth = 150, kHeight = 100;
  struct Case {
    const char* name;
    POINT by;
    // Where the child's top left corner ends, in the parent's client area `client`.
    POINT (*place)(POINT by, RECT client);
  };
  const Case cases[] = {
      {"inside",
       {30, 20},
       [](POINT by, RECT) {
         return POINT{20 + by.x, 20 + by.y};
       }},
      {"past the right edge",
       {1000, 5},
       [](POINT by, RECT client) {
         return POINT{client.right - kWidth, 20 + by.y};
       }},
      {"past the top left corner",
       {-1000, -1000},
       [](POINT, RECT) {
         return POINT{0, 0};
       }},
      {"past the bottom right corner",
       {1000, 1000},
       [](POINT, RECT client) {
         return POINT{client.right - kWidth, client.bottom - kHeight};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND child = make_child(parent, 1, kChildWithCaption, 20, 20, kWidth, kHeight);
    ptest_pump_messages();
    const RECT on_screen = rect_of(child);
    ASSERT_EQ(SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(on_screen.left + from.x, on_screen.top + from.y)),
              HTCAPTION);
    clear_log();
    drag(child, from, c.by);
    const RECT after = rect_in_parent(child);
    const POINT place = c.place(c.by, client);
    EXPECT_EQ(after.left, place.x);
    EXPECT_EQ(after.top, place.y);
    EXPECT_EQ(after.right - after.left, kWidth);
    EXPECT_EQ(after.bottom - after.top, kHeight);
    auto loop = logged_among({WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE});
    ASSERT_GE(loop.size(), 3u);
    EXPECT_EQ(loop.front().second, UINT{WM_ENTERSIZEMOVE});
    EXPECT_EQ(loop.back().second, UINT{WM_EXITSIZEMOVE});
    DestroyWindow(child);
  }
  DestroyWindow(parent);
}

TEST(MoveSize, TheWindowMenusMoveFollowsTheArrowKeysUntilReturnOrEsc) {
  constexpr int kStep = 8;
  struct Case {
    const char* name;
    bool child;
    std::vector<UINT> keys;
    POINT change;
  };
  const Case cases[] = {
      {"top-level, kept by Return", false, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {2 * kStep, kStep}},
      {"top-level, put back by Esc", false, {VK_LEFT, VK_UP, VK_ESCAPE}, {0, 0}},
      {"child, kept by Return", true, {VK_LEFT, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, {-kStep, 3 * kStep}},
      {"child, put back by Esc", true, {VK_RIGHT, VK_ESCAPE}, {0, 0}},
      // Other keys do nothing while the loop has the keyboard.
      {"child, a letter in between", true, {VK_UP, 'A', VK_RETURN}, {0, -kStep}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND top = make_top_level("moved by keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    HWND moved = c.child ? make_child(top, 1, kChildWithCaption, 100, 100, 150, 100) : top;
    SetActiveWindow(top);
    SetFocus(top);
    ptest_pump_messages();
    const RECT before = c.child ? rect_in_parent(moved) : rect_of(moved);
    clear_log();
    keyboard_move(moved, c.keys);
    const RECT after = c.child ? rect_in_parent(moved) : rect_of(moved);
    EXPECT_EQ(after.left - before.left, c.change.x);
    EXPECT_EQ(after.top - before.top, c.change.y);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    auto loop = logged_among({WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE});
    ASSERT_GE(loop.size(), 3u);
    EXPECT_EQ(loop.front(), std::make_pair(moved, UINT{WM_ENTERSIZEMOVE}));
    EXPECT_EQ(loop[1], std::make_pair(moved, UINT{WM_MOVING}));
    EXPECT_EQ(loop.back(), std::make_pair(moved, UINT{WM_EXITSIZEMOVE}));
    // The keys were the loop's: none reached the window.
    EXPECT_TRUE(logged_among({WM_KEYDOWN, WM_CHAR}).empty());
    DestroyWindow(top);
  }
}

TEST(MoveSize, KeysMoveAChildNoFurtherThanItsParentsClientArea) {
  HWND top = make_top_level("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
  HWND child = make_child(top, 1, kChildWithCaption, 100, 100, 150, 100);
  SetActiveWindow(top);
  SetFocus(top);
  ptest_pump_messages();
  // Far to the left it stops at the edge, and one step back right comes off it at once.
  std::vector<UINT> keys(40, VK_LEFT);
  keys.push_back(VK_RIGHT);
  keys.push_back(VK_RETURN);
  keyboard_move(child, keys);
  const RECT after = rect_in_parent(child);
  EXPECT_EQ(after.left, 8);
  EXPECT_EQ(after.top, 100);
  DestroyWindow(top);
}

TEST(MoveSize, AMaximisedWindowDoesNotMoveByKeys) {
  HWND zoomed = make_top_level("zoomed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  ShowWindow(zoomed, SW_MAXIMIZE);
  SetFocus(zoomed);
  ptest_pump_messages();
  const RECT full = rect_of(zoomed);
  Script script;
  script.steps.push_back([] { ptest_inject_key_press(VK_RIGHT); });
  ptest_set_modal_idle_proc(run_step, &script);
  SendMessageA(zoomed, WM_SYSCOMMAND, SC_MOVE, 0);
  ptest_set_modal_idle_proc(nullptr, nullptr);
  EXPECT_EQ(script.next, 0u) << "no loop ran";
  ptest_pump_messages();
  const RECT after = rect_of(zoomed);
  EXPECT_TRUE(EqualRect(&full, &after));
  DestroyWindow(zoomed);
}

}  // namespace
