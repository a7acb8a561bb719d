// What other parts of the controls (dialog navigation, message boxes) ask of buttons.
#pragma once

#include "windows.h"

namespace platform::controls {

// Whether the window is a "BUTTON" of this thread.
bool is_button_window(HWND hwnd);
// Whether the window is an automatic radio button (WM_GETDLGCODE says radio, style says auto).
bool is_auto_radio_button(HWND hwnd);

}  // namespace platform::controls
