#include "ControlFont.h"

#include <winbase.h>
#include <winuser.h>

#include <cmath>
#include <cstring>

LOGFONTA ControlLogFont(runtime::forms::UserControl& control, const runtime::forms::Font& font) {
  // Setting a font does not load the form, so before the window the screen measures.
  HDC screen = control.window() ? nullptr : GetDC(nullptr);
  int dpi = GetDeviceCaps(screen ? screen : control.hDC(), LOGPIXELSY);
  if (screen) ReleaseDC(nullptr, screen);
  LOGFONTA lf{};
  lf.lfHeight = -MulDiv(static_cast<int>(std::lround(font.Size)), dpi, 72);
  lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.Italic ? 1 : 0;
  lf.lfUnderline = font.Underline ? 1 : 0;
  lf.lfStrikeOut = font.Strikethrough ? 1 : 0;
  std::strncpy(lf.lfFaceName, font.Name.c_str(), LF_FACESIZE - 1);
  return lf;
}
