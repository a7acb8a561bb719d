// Fonts realised with pango on fontconfig faces, and lines of text laid out with them. Text is
// drawn without anti-aliasing, with hinted whole-pixel advances, so a glyph pixel is exactly the
// text colour and measuring agrees with drawing.
//
// Face names map to installed faces: Tahoma, MS Sans Serif, Arial, Verdana, System and the like
// to DejaVu Sans; Courier, Courier New, Lucida Console, Fixedsys and Terminal to DejaVu Sans
// Mono; Times New Roman and the like to DejaVu Serif. Other names are tried as they are, then
// DejaVu Sans.
//
// Heights follow LOGFONT: negative = character (em) height in pixels, positive = cell height
// (ascent plus descent), 0 = a default of 12 pixels em.
#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/pixels.h"
#include "gdi/raster.h"
#include "wingdi.h"

namespace platform::gdi {

class FontFace {
 public:
  static std::shared_ptr<FontFace> realise(const LOGFONTA& lf);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const TEXTMETRICA& metrics() const { return metrics_; }
  const std::string& family() const { return family_; }
  PangoFontDescription* description() const { return description_; }
  bool underline() const { return underline_; }
  bool strike_out() const { return strike_out_; }

  struct Key {};
  FontFace(Key, PangoFontDescription* description, std::string family, bool underline, bool strike_out);

 private:
  void measure(const LOGFONTA& lf);

  PangoFontDescription* description_;
  std::string family_;
  bool underline_;
  bool strike_out_;
  TEXTMETRICA metrics_{};
};

// The installed family a face name is drawn with.
std::string mapped_family(std::string_view face);

// One line of text (no line breaks) laid out in a font. Positions count bytes of the source
// text; bytes that are not valid UTF-8 show as U+FFFD, one each, and control characters take
// no room.
class TextLine {
 public:
  TextLine(const FontFace& face, std::string_view source);
  ~TextLine();
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;

  int width() const { return width_; }
  size_t size() const { return start_x_.size(); }
  // Where the character holding source byte i starts and ends.
  int start_x(size_t i) const { return start_x_[i]; }
  int end_x(size_t i) const { return end_x_[i]; }
  // The x position of the boundary before source byte i (i == size() gives the width).
  int x_before(size_t i) const { return i >= size() ? width_ : start_x_[i]; }
  // Draws the glyphs into a cairo context with the left end of the baseline at (x, baseline).
  void draw(cairo_t* cr, double x, double baseline) const;

 private:
  const FontFace& face_;
  PangoLayout* layout_ = nullptr;
  int width_ = 0;
  int baseline_ = 0;
  std::vector<int> start_x_;
  std::vector<int> end_x_;
};

// The font a DC has selected, realised.
const FontFace& dc_face(Dc& dc);

// Draws one line in a DC's text colour with its left end at (x, top) in surface pixels, the
// background filled first when `opaque`; nothing is drawn outside `limit` (surface pixels).
void draw_text_line(const Target& t, Dc& dc, const TextLine& line, int x, int top, const RECT& limit, bool opaque);
// Draws an underline under source bytes [from, to) of a line drawn at (x, top).
void draw_text_underline(const Target& t, Dc& dc, const TextLine& line, size_t from, size_t to, int x, int top,
                         const RECT& limit);

}  // namespace platform::gdi
