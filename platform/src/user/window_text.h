// Window text: what WM_SETTEXT's default stores and the display shows as a title.
#pragma once

#include "winuser.h"

namespace platform::user {

void store_window_text(HWND hwnd, LPCSTR text);
bool set_window_text_internal(HWND hwnd, LPCSTR text);

}  // namespace platform::user
