// The system's cursors (IDC_*) and icons (IDI_*), made once and shared.
#pragma once

#include "wintypes.h"

namespace platform::gdi {

HICON system_cursor(int id);
HICON system_icon(int id, int size);
bool is_system_cursor_id(int id);
bool is_system_icon_id(int id);

}  // namespace platform::gdi
