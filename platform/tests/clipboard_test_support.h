// Plain text on the clipboard for the tests: put it there as CF_TEXT, read CF_TEXT back.
#pragma once

#include <string>

#include "windows.h"

namespace clipboard_test {

// Empties the clipboard for `owner` and puts the text there; false when it could not be opened.
bool put_clipboard_text(const char* text, HWND owner = nullptr);
// The CF_TEXT on the clipboard, empty when there is none.
std::string clipboard_text();

}  // namespace clipboard_test
