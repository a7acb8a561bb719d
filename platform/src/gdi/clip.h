// The application's clip region of a DC.
#pragma once

#include "gdi/dc.h"

namespace platform::gdi {

// Combines the DC's clip with `rgn` (device pixels; nullptr with RGN_COPY removes the clip) and
// returns the kind of the resulting visible clip, or ERROR.
int select_clip(Dc& dc, const Region* rgn, int mode);

}  // namespace platform::gdi
