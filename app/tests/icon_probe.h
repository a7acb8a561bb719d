// Pixel probes for icons: how an icon draws, and where a window's frame shows it.
#pragma once

#include "windows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// The icon drawn at size x size over a plain colour, as COLORREFs row by row.
std::vector<COLORREF> DrawnIcon(HICON icon, int size, COLORREF background);
// Whether two icons draw alike at the size, over black and over white.
bool IconsDrawAlike(HICON a, HICON b, int size);
// Where the window (frame included) shows the icon at small-icon size: the icon's top-left
// corner in window coordinates, searched near the window's top-left corner. Only the pixels the
// icon covers fully are compared, and they must all match.
std::optional<POINT> IconPlaceInFrame(HWND hwnd, HICON icon);
// Checks that the window's small icon draws as `small` at 16 pixels, its big icon as `big` at 32,
// and that its caption shows the small one. Returns the window's small icon, null after a failure.
HICON ExpectIcons(HWND hwnd, HICON small, HICON big);
// The same with the Tango icon `file` (under 16x16/ and 32x32/ of the theme).
HICON ExpectTangoIcons(HWND hwnd, const std::string& file);
// An icon of the program's resources at a size.
HICON ProgramIcon(int id, int size);
// A Tango icon from its file (a path under the theme's folder).
HICON TangoIcon(const std::string& file);

}  // namespace apptest
