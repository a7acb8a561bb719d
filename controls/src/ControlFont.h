// The font description the controls give their windows, made from the user control's font.
#pragma once

#include "runtime/forms/user_control.h"

#include <wingdi.h>

// platform::logfont_for_screen of the font with the point size rounded to whole points and the
// ANSI character set.
LOGFONTA ControlLogFont(runtime::forms::UserControl& control, const runtime::forms::Font& font);
