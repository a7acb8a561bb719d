#include "ControlFont.h"

#include "platform/screen.h"

#include <cmath>

LOGFONTA ControlLogFont(runtime::forms::UserControl& control, const runtime::forms::Font& font) {
  platform::FontDescription description = runtime::forms::description_of(font);
  // Unlike the forms runtime's fonts, the controls have always made theirs from the whole point
  // size (7.5 points draws at 8); kept, so that what they measure with it does not change.
  description.size_cy = LONGLONG{std::lround(font.Size)} * 10000;
  description.charset = ANSI_CHARSET;
  return platform::logfont_for_screen(description);
}
