/*
 * Finds frame parts by hit-testing every pixel of a window, reads the frame's drawn pixels, draws
 * a reference caption button off screen, and feeds scripted input to modal loops. A LoopInput is
 * registered as the platform's modal idle procedure. Each time a modal loop's queue runs dry,
 * RunStep runs its next step, and once the steps are used up it runs the last resort, which ends
 * the loop. DragOnScreen and KeysInLoop build a LoopInput on the stack, install it, start the
 * loop, pump messages, and check that every step ran and no window kept the mouse capture. The
 * destructor removes the idle procedure when they return.
 */
#include "frame_input.h"

#include "platform/gdi_scope.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace apptest {
namespace {

// Advancing the virtual clock this far before the press keeps it from being taken as the second
// click of a double-click.
constexpr int kNoDoubleClickMs = 2000;

// One step per idle call, so each injected event is handled before the next one is injected; after
// the last step, every further idle call runs the last resort, if one is set.
void RunStep(HWND, UINT, void* context) {
  auto* input = static_cast<LoopInput*>(context);
  if (input->next < input->steps.size()) input->steps[input->next++]();
  else if (input->last_resort) input->last_resort();
}

}  // namespace

RECT FramePartRect(HWND hwnd, LRESULT hit) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // Starts inverted (left at the right edge, top at the bottom) so the first matching pixel sets
  // every side through min and max; with no match, left stays >= right and the empty RECT is
  // returned.
  RECT part{r.right, r.bottom, r.left, r.top};
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) {
        part.left = std::min<LONG>(part.left, x);
        part.top = std::min<LONG>(part.top, y);
        part.right = std::max<LONG>(part.right, x + 1);
        part.bottom = std::max<LONG>(part.bottom, y + 1);
      }
  if (part.left >= part.right) return RECT{};
  // To window coordinates: a part found at screen x 120..419 in a window whose left edge is at 100
  // becomes 20..319.
  OffsetRect(&part, -r.left, -r.top);
  return part;
}

POINT FramePartMiddle(HWND hwnd, LRESULT hit) {
  const RECT part = FramePartRect(hwnd, hit);
  if (IsRectEmpty(&part)) return POINT{-1, -1};
  RECT r{};
  GetWindowRect(hwnd, &r);
  // Back on the screen: the part's middle in window coordinates plus the window's top-left, with
  // integer division rounding down for these non-negative values.
  return POINT{r.left + (part.left + part.right) / 2, r.top + (part.top + part.bottom) / 2};
}

std::vector<COLORREF> FramePixels(HWND hwnd, RECT part) {
  std::vector<COLORREF> out;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x) out.push_back(ptest_window_frame_pixel(hwnd, x, y));
  return out;
}

std::vector<COLORREF> DrawnCaptionButton(UINT state, int width, int height) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Compatible with the screen DC, not the memory DC, whose initial bitmap is one-bit monochrome
  // and would lose the colours.
  platform::GdiHandle<HBITMAP> bitmap(CreateCompatibleBitmap(screen, width, height));
  ReleaseDC(nullptr, screen);
  std::vector<COLORREF> out;
  {
    // The selection is scoped, so the bitmap is deselected before the DC is deleted and the bitmap
    // handle is released.
    platform::SelectInDc selected(dc, bitmap.get());
    RECT face{0, 0, width, height};
    DrawFrameControl(dc, &face, DFC_CAPTION, state);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
  }
  DeleteDC(dc);
  return out;
}

void LoopInput::Install() { ptest_set_modal_idle_proc(RunStep, this); }

LoopInput::~LoopInput() { ptest_set_modal_idle_proc(nullptr, nullptr); }

void DragOnScreen(POINT from, POINT to) {
  LoopInput input;
  input.steps.push_back([=] { ptest_inject_mouse_move((from.x + to.x) / 2, (from.y + to.y) / 2); });
  input.steps.push_back([=] { ptest_inject_mouse_move(to.x, to.y); });
  input.steps.push_back([=] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, to.x, to.y); });
  input.last_resort = [=] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, to.x, to.y); };
  input.Install();
  ptest_advance_clock(kNoDoubleClickMs);
  // The press starts the modal move loop, and the pump below returns only after it ends, the steps
  // having been injected from inside it.
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, from.x, from.y);
  ptest_pump_messages();
  EXPECT_EQ(input.next, input.steps.size()) << "the drag ended before its steps";
  EXPECT_EQ(GetCapture(), nullptr);
}

void KeysInLoop(const std::vector<UINT>& keys, const std::function<void()>& start) {
  LoopInput input;
  for (UINT vk : keys) input.steps.push_back([vk] { ptest_inject_key_press(vk); });
  input.last_resort = [] { ptest_inject_key_press(VK_ESCAPE); };
  input.Install();
  start();
  ptest_pump_messages();
  EXPECT_EQ(input.next, input.steps.size()) << "the loop ended before its keys";
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace apptest
