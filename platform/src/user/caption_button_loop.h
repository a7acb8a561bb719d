// Pressing a caption button of a window (minimise, maximise or restore, close) with the mouse,
// as the system's default procedure runs it: the button shows pressed while the mouse is over
// it and acts only when the button is released there.
#pragma once

#include "windows.h"

namespace platform::user {

// Follows the mouse after the left button went down on the caption button `hit` (HTMINBUTTON,
// HTMAXBUTTON or HTCLOSE) until it is released. True when it was released over the button;
// false when it was released elsewhere, Esc was pressed or the capture went.
bool track_caption_button(HWND hwnd, int hit);

}  // namespace platform::user
