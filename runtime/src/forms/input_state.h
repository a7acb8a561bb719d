// Small helpers of the runtime's keyboard and mouse events.
#pragma once

#include <winuser.h>

namespace runtime::forms::internal {

// The Shift argument of key and mouse events: rtShiftMask, rtCtrlMask, rtAltMask.
inline int shift_state() {
  int shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= 1;
  if (GetKeyState(VK_CONTROL) < 0) shift |= 2;
  if (GetKeyState(VK_MENU) < 0) shift |= 4;
  return shift;
}

// The Button argument of a mouse message: the button the message is about (down and up), or the
// buttons held (move).
inline int mouse_button(UINT msg, WPARAM wParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return 4;
    default: break;
  }
  int held = 0;
  if (wParam & MK_LBUTTON) held |= 1;
  if (wParam & MK_RBUTTON) held |= 2;
  if (wParam & MK_MBUTTON) held |= 4;
  return held;
}

// The window property that leads from a window to its runtime object.
inline constexpr char kControlProperty[] = "Quorvel.Control";
inline constexpr char kFormProperty[] = "Quorvel.Form";

}  // namespace runtime::forms::internal
