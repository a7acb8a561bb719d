// The "SCROLLBAR" control: a child window that is one scroll bar.
#pragma once

#include "system_controls/scroll_bar.h"

namespace platform::controls {

// The bar state of a "SCROLLBAR" window, nullptr for any other window.
ScrollBarData* scroll_control_data(HWND hwnd);

}  // namespace platform::controls
