// The font description the controls give their windows, made from the user control's font.
#pragma once

#include "runtime/forms/user_control.h"

#include <wingdi.h>

// Height from the point size rounded to whole points at the device's vertical resolution
// (the control's own DC once it has a window, the screen's before), weight, italic, underline,
// strike-out and face name; every other field 0, so the character set is ANSI.
LOGFONTA ControlLogFont(runtime::forms::UserControl& control, const runtime::forms::Font& font);
