// The classic system palette and its brushes.
#pragma once

#include "gdi/objects.h"

namespace platform::gdi {

constexpr int kSysColorCount = 31;

COLORREF sys_color(int index);
// A brush handle, or a system colour index plus one as FillRect and window classes accept.
Brush* resolve_brush(HBRUSH hbr);

}  // namespace platform::gdi
