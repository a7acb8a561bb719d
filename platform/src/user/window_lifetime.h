// What creation and destruction share.
#pragma once

#include "winuser.h"

namespace platform::user {

// WM_PARENTNOTIFY for a child's creation or destruction, up through the parents that take it.
void send_parent_notify(HWND hwnd, UINT event);
// Ends a window whose WM_NCCREATE refused creation: WM_NCDESTROY, then it is gone.
void destroy_without_notice(HWND hwnd);

}  // namespace platform::user
