// The fonts that font objects hand out through get_hFont, with a count of holders each: the
// object that made it holds one until its properties change or it goes, and every AddRefHfont
// holds one more. The font is deleted when the last holder lets go. Kept per process, so a font
// AddRef'ed through one font object can be released through another, as on Windows.
#pragma once

#include "wingdi.h"

namespace platform::ole {

// A new font with one holder; null when CreateFontIndirectA fails.
HFONT create_held_font(const LOGFONTA& lf);
// False for a font that was not made by create_held_font (or is already gone).
bool hold_font(HFONT font);
// Lets go of one hold, unless only `keep` holds are left; false when nothing was let go.
bool release_font(HFONT font, unsigned keep);

}  // namespace platform::ole
