// How a status bar part looks: its border (sunken, raised or none), an optional icon, and text
// that tabs split into a left, a centred and a right-aligned piece.
#pragma once

#include <string_view>

#include "winuser.h"

namespace platform::controls {

// Draws the part's border into `r` and returns the rectangle inside it.
RECT draw_status_border(HDC hdc, RECT r, UINT type);
// Draws the icon and the text of a part inside its border.
void draw_status_contents(HDC hdc, RECT inside, std::string_view text, UINT type, HICON icon);

}  // namespace platform::controls
