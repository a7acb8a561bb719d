// Caption seam: DrawCaption asks the window manager for a window's text and small icon through
// these functions, which the window manager installs with set_caption_source. Until then a
// window has no text and no icon (DrawCaptionTempA's own text and icon still draw).
#pragma once

#include <string>

#include "wintypes.h"

namespace platform::gdi {

struct CaptionSource {
  std::string (*text)(HWND hwnd) = nullptr;
  HICON (*small_icon)(HWND hwnd) = nullptr;
};

void set_caption_source(CaptionSource source);

}  // namespace platform::gdi
