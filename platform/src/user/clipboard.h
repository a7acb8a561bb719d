// What the rest of the platform tells the clipboard.
#pragma once

#include <optional>
#include <string>

#include "winuser.h"

namespace platform::user {

// Another program of the display took its clipboard: what this process held goes
// (WM_DESTROYCLIPBOARD to the owner), and later reads take the other program's text.
void clipboard_lost_to_display();
// The clipboard's text for another program of the display (rendered by the owner first when it
// was set for rendering on demand); nullopt when it holds no text.
std::optional<std::string> clipboard_text_for_display();
// The window is going away: it no longer owns the clipboard nor has it open, and the formats it
// was to render on demand are dropped.
void clipboard_window_destroyed(HWND hwnd);

}  // namespace platform::user
