// A path as a message shows it: always valid text, and short enough to read.
#pragma once

#include <string>
#include <string_view>

// Bytes that are not UTF-8 text, and control bytes, as \xNN (as the shell shows them); a path
// of more than 243 bytes cut in the middle, with its length in bytes.
std::string ShownPath(std::string_view path);
