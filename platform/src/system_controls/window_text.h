// What the control classes read back from their own windows: the style bits and the text.
#pragma once

#include <algorithm>
#include <string>

#include "windows.h"

namespace platform::controls {

inline DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

inline std::string text_of(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  s.resize(static_cast<size_t>(std::max(GetWindowTextA(hwnd, s.data(), n + 1), 0)));
  return s;
}

}  // namespace platform::controls
