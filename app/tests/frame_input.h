// Driving a window's frame as a user does: where a part of the frame is (as the frame
// hit-tests it), how it is drawn, and input for the modal loop a press or a window-menu command
// starts (the move loop follows the mouse or the keys until the release, Return or Esc).
#pragma once

#include "windows.h"

#include <functional>
#include <vector>

namespace apptest {

// The middle of the part of the window's frame that answers `hit`, on the screen; (-1, -1) when
// no point of the window answers it.
POINT FramePartMiddle(HWND hwnd, LRESULT hit);
// The rectangle of that part in window coordinates; empty when there is none.
RECT FramePartRect(HWND hwnd, LRESULT hit);
// The frame's pixels inside `part` (window coordinates), row by row.
std::vector<COLORREF> FramePixels(HWND hwnd, RECT part);
// A caption button's face as DrawFrameControl draws it (DFCS_CAPTIONRESTORE, ...) at that size.
std::vector<COLORREF> DrawnCaptionButton(UINT state, int width, int height);

// Input for a modal loop, one step each time its queue runs dry; once the steps are done the
// last resort runs (it ends the loop, so that a test is never left hanging).
struct LoopInput {
  std::vector<std::function<void()>> steps;
  std::function<void()> last_resort;
  size_t next = 0;
  // Installs the input as the modal loops' idle procedure until the object goes.
  void Install();
  ~LoopInput();
};

// Presses the left button at `from` (screen), moves halfway and then to `to`, and releases
// there, pumping the messages: the caption drag of a user.
void DragOnScreen(POINT from, POINT to);
// The keys pressed one by one while the loop that `start` enters runs (Esc as the last resort).
void KeysInLoop(const std::vector<UINT>& keys, const std::function<void()>& start);

}  // namespace apptest
