// A font as forms and controls hold it: a value, turned into a GDI font when a window needs it.
//
//   txtAuthor.SetFont({.Name = "Tahoma", .Size = 8.25});
//   lblAuthor.SetFont({.Name = "Arial", .Size = 9.75, .Bold = true});
#pragma once

#include <olectl.h>
#include <wingdi.h>

#include "platform/screen.h"
#include "runtime/com/com_ptr.h"

#include <string>

namespace runtime::forms {

struct Font {
  std::string Name = "MS Sans Serif";
  double Size = 8.25;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  int Charset = 0;

  bool operator==(const Font&) const = default;
};

// The font as the platform describes it (the name stays the font's own), and its LOGFONT for the
// screen.
platform::FontDescription description_of(const Font& font);
LOGFONTA logfont_of(const Font& font);
// The GDI font for the screen; the runtime keeps it for the life of the program (fonts are few
// and shared by every window that uses the same one).
HFONT font_handle(const Font& font);
// The font as a standard font object (StdFont), for user controls and late-bound callers.
com::ComPtr<IFontDisp> make_std_font(const Font& font);
// The font a standard font object describes.
Font font_from_object(IUnknown* font);

}  // namespace runtime::forms
