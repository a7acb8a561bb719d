// The screen's resolution, and the one conversion of a font description to the LOGFONT that
// makes it on the screen. Every layer asks here: the standard font object, the forms runtime's
// fonts, the controls and the component library.
//
//   LOGFONTA lf = platform::logfont_for_screen({.name = "Tahoma", .size_cy = 82500});  // 8.25 pt
//   HFONT font = CreateFontIndirectA(&lf);
#pragma once

#include <wingdi.h>

#include <string_view>

namespace platform {

// The screen's logical pixels per inch along LOGPIXELSX or LOGPIXELSY; 96 when no display
// answers.
int screen_dpi(int axis);

struct FontDescription {
  std::string_view name;
  LONGLONG size_cy = 0;  // points times 10000, as a CY holds a font size
  LONG weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  BYTE charset = ANSI_CHARSET;
  // Logical pixels per inch as a fraction (a standard font's SetRatio scales it); the screen's
  // vertical resolution when the numerator is 0.
  LONGLONG pixels_per_inch_num = 0;
  LONGLONG pixels_per_inch_den = 1;
};

// The LOGFONT of a font: the character height is the size in logical pixels rounded half away
// from zero, at least 1 (a size too small for a pixel still asks for the smallest font, not the
// default one), given negative; the face name is cut to LF_FACESIZE - 1 bytes before a character
// that would not fit whole.
LOGFONTA logfont_for_screen(const FontDescription& font);

}  // namespace platform
