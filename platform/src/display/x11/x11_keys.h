// Keys of the X keyboard as virtual keys, and the text a key types.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "winuser.h"

namespace platform::display {

// The side-specific virtual key of a key event (VK_LSHIFT, 'A', VK_NUMPAD1...), or 0 when the
// key has none: the key's plain (unshifted) symbol decides, except on the keypad, where Num Lock
// chooses between digits and movement keys as the X server says.
UINT virtual_key_of(XKeyEvent& event, KeySym typed);
// UTF-8 of a Unicode code point.
std::string utf8_of(unsigned code_point);
// The code point an X key symbol types, 0 for none (function and modifier keys).
unsigned code_point_of(KeySym keysym);

}  // namespace platform::display
