// The message boxes the common dialogs put up over themselves: a name that must exist, the
// replace prompt, a size out of range, no printer.
#pragma once

#include <string_view>

#include "wintypes.h"

namespace platform::dialogs {

enum class PromptKind { Warning, Question };

// Shows the text over the dialog window and records it for the test-control interface.
// A question answers true for Yes; a warning always answers true once dismissed.
bool prompt(HWND over, std::string_view caption, std::string_view text, PromptKind kind);

}  // namespace platform::dialogs
