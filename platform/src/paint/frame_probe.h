// A line for the program that started this one, written when a top-level window shows its first
// painted frame: QUORVEL_FRAME_PROBE names an open file descriptor (a pipe the starter reads),
// and each window's first frame writes "frame\t<class>\t<title>\n" to it. Start-up
// measurements and start loops learn from it when a window is on screen, headless or not.
#pragma once

#include "user/window.h"

namespace platform::paint {

void report_first_frame(const user::Window& top);
// Forgets a destroyed window, so that a new window with the same handle reports again.
void forget_frame(HWND hwnd);

}  // namespace platform::paint
