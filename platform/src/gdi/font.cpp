/*
 * Turns LOGFONTA requests into shared FontFace objects built on pango font descriptions, maps
 * common face names onto installed families, and fills a TEXTMETRICA from a few measured sample
 * layouts. TextLine lays out one line through a single process-wide pango context, showing invalid
 * bytes and control characters in ways that still give every source byte an x range for carets and
 * underlines. dc_face realises a DC's font on first use and keeps it on the Font, and
 * draw_text_line and draw_text_underline then paint a line's mask or bar in the DC's text colour,
 * cut to a limit rectangle. CreateFontA packs its arguments into a LOGFONTA for
 * CreateFontIndirectA, which only stores a copy as an object; no face is realised until a DC draws
 * with it.
 */
#include "gdi/font.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <strings.h>

#include "gdi/dc.h"
#include "gdi/error.h"
#include "winerror.h"

namespace platform::gdi {

namespace {

// The em size used when lfHeight is zero.
constexpr int kDefaultEm = 12;
// Caps the em size reached from either a negative or a positive lfHeight.
constexpr int kMaxEm = 2000;
constexpr char kSans[] = "DejaVu Sans";
constexpr char kMono[] = "DejaVu Sans Mono";
constexpr char kSerif[] = "DejaVu Serif";
// Forms laid out for Arial need its widths: the metric-compatible faces first, where installed.
constexpr char kArialMetric[] = "Liberation Sans,Nimbus Sans,Arimo,DejaVu Sans";
constexpr char kZeroWidthSpace[] = "\xE2\x80\x8B";
constexpr char kReplacement[] = "\xEF\xBF\xBD";
// The measured height and baseline of this sample become tmHeight and tmAscent.
constexpr char kMetricsSample[] = "Xg";
// Its 52 letters are the divisor of the average-width rounding in measure.
constexpr char kAverageSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The one pango context every font and line uses. It lives until the process ends: objects of
// other modules may still hold fonts while static destructors run, so the font caches of pango,
// cairo and fontconfig are never torn down (the sanitizer build suppresses what they keep).
class TextContext {
 public:
  // One context for every layout: no antialiasing, full hinting with hinted metrics, and 96 dpi.
  TextContext() {
    PangoFontMap* map = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps its own reference
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 96);
    pango_context_set_language(context_, pango_language_from_string("en-us"));
  }
  TextContext(const TextContext&) = delete;
  TextContext& operator=(const TextContext&) = delete;
  PangoContext* get() const { return context_; }

 private:
  PangoContext* context_;
};

PangoContext* text_context() {
  static TextContext context;
  return context.get();
}

// Length of the valid UTF-8 sequence at data[i], 0 when the byte does not start one.
size_t utf8_sequence(std::string_view s, size_t i, uint32_t& cp) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  size_t len;
  uint32_t min;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    cp = b & 0x1F;
    min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    cp = b & 0x0F;
    min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    cp = b & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the view fails instead of reading past it.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // The minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800, so it is rejected.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// In 64 bits: a line of a few hundred thousand characters passes 2^31 pango units.
int pango_to_pixels(int64_t v) {
  // PANGO_SCALE is 1024, so the shift divides by it and adding half first rounds to the nearest
  // pixel: 1536 gives 2. The result is clamped into int.
  const int64_t pixels = (v + PANGO_SCALE / 2) >> 10;
  return int(std::clamp<int64_t>(pixels, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct LayoutMeasure {
  int height = 0;
  int baseline = 0;
  int width = 0;
};

// Lays out the text in one paragraph; the width includes the logical x offset, so a left offset
// counts toward it.
LayoutMeasure measure_sample(PangoFontDescription* desc, const char* text) {
  PangoLayout* layout = pango_layout_new(text_context());
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, text, -1);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  LayoutMeasure m;
  m.height = pango_to_pixels(logical.height);
  m.width = pango_to_pixels(int64_t{logical.x} + logical.width);
  m.baseline = pango_to_pixels(pango_layout_get_baseline(layout));
  g_object_unref(layout);
  return m;
}

// Only the exact mono family counts, so a passed-through name such as "X,DejaVu Sans" is never
// reported as fixed pitch.
bool is_mono_family(const std::string& family) { return family == kMono; }

}  // namespace

// Matches case-insensitively against the known names. Example: "Courier New" gives the mono
// family, while an unknown "Foo" gives "Foo,DejaVu Sans" so pango falls back to sans when Foo is
// missing.
std::string mapped_family(std::string_view face) {
  static const char* const kSansNames[] = {
      "",         "tahoma", "ms sans serif", "microsoft sans serif", "ms shell dlg", "ms shell dlg 2", "verdana",
      "segoe ui", "system", "small fonts",   "trebuchet ms",         "dejavu sans",  "sans",           "sans-serif"};
  static const char* const kMonoNames[] = {"courier",  "courier new", "lucida console", "fixedsys",
                                           "terminal", "consolas",    "monospace",      "dejavu sans mono"};
  static const char* const kSerifNames[] = {"times new roman", "times", "ms serif", "georgia", "serif", "dejavu serif"};
  // Only the text before the first NUL is the name.
  std::string name(face.substr(0, face.find('\0')));
  if (strcasecmp(name.c_str(), "arial") == 0 || strcasecmp(name.c_str(), "helvetica") == 0) return kArialMetric;
  for (const char* n : kSansNames)
    if (strcasecmp(name.c_str(), n) == 0) return kSans;
  for (const char* n : kMonoNames)
    if (strcasecmp(name.c_str(), n) == 0) return kMono;
  for (const char* n : kSerifNames)
    if (strcasecmp(name.c_str(), n) == 0) return kSerif;
  // Commas would make pango read several families; a name with one is not a face name.
  if (name.find(',') != std::string::npos) return kSans;
  return name + "," + kSans;
}

// ---- FontFace ----

FontFace::FontFace(Key, PangoFontDescription* description, std::string family, bool underline, bool strike_out)
    : description_(description), family_(std::move(family)), underline_(underline), strike_out_(strike_out) {}

// The face owns its description and frees it here.
FontFace::~FontFace() { pango_font_description_free(description_); }

std::shared_ptr<FontFace> FontFace::realise(const LOGFONTA& lf) {
  // One byte longer than lfFaceName and zeroed, so a name that fills all LF_FACESIZE bytes still
  // ends in a NUL.
  char face_name[LF_FACESIZE + 1] = {};
  std::memcpy(face_name, lf.lfFaceName, LF_FACESIZE);
  std::string family = mapped_family(face_name);
  // Zero or negative means normal; other weights are clamped, so 50 becomes 100 and 1200 becomes
  // 1000.
  int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 1000);
  bool italic = lf.lfItalic != 0;

  auto describe = [&](int em) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_absolute_size(d, double(em) * PANGO_SCALE);
    pango_font_description_set_weight(d, PangoWeight(weight));
    pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
  };

  int em = kDefaultEm;
  // A negative height is the em size itself: -16 gives 16, and anything below -2000 gives 2000.
  if (lf.lfHeight < 0) {
    em = lf.lfHeight < -kMaxEm ? kMaxEm : -lf.lfHeight;
  } else if (lf.lfHeight > 0) {
    int cell = std::min<LONG>(lf.lfHeight, kMaxEm);
    // The size for a cell height depends only on the family, weight and style: found once.
    static std::map<std::string, int> em_for_cell;
    const std::string cell_key =
        family + "|" + std::to_string(weight) + "|" + std::to_string(italic) + "|" + std::to_string(cell);
    if (auto known = em_for_cell.find(cell_key); known != em_for_cell.end()) {
      em = known->second;
    } else {
      PangoFontDescription* probe = describe(100);
      // At least 1 so the division below never divides by zero.
      int cell100 = std::max(1, measure_sample(probe, kMetricsSample).height);
      pango_font_description_free(probe);
      em = std::max(1, int(std::lround(cell * 100.0 / cell100)));
      // Hinting rounds the cell; step down until it is no taller than asked.
      for (int tries = 0; tries < 3 && em > 1; ++tries) {
        PangoFontDescription* d = describe(em);
        int h = measure_sample(d, kMetricsSample).height;
        pango_font_description_free(d);
        if (h <= cell) break;
        --em;
      }
      em_for_cell[cell_key] = em;
    }
  }

  // A face stays for the process once realised: it never changes, measuring one costs several
  // layouts, and the same few fonts are made again and again (each control, each paint).
  static std::map<std::string, std::shared_ptr<FontFace>> cache;
  // The key uses the derived em rather than lfHeight, so heights that resolve to the same em share
  // one face.
  std::string key = family + "|" + std::to_string(em) + "|" + std::to_string(weight) + "|" + std::to_string(italic) +
                    std::to_string(lf.lfUnderline != 0) + std::to_string(lf.lfStrikeOut != 0) + "|" +
                    std::to_string(lf.lfCharSet);
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  auto face = std::make_shared<FontFace>(Key{}, describe(em), family, lf.lfUnderline != 0, lf.lfStrikeOut != 0);
  // Metrics are filled before the face enters the cache; tmInternalLeading is the cell height
  // above the em, never negative.
  face->measure(lf);
  TEXTMETRICA& tm = face->metrics_;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - em);
  cache[key] = face;
  return face;
}

void FontFace::measure(const LOGFONTA& lf) {
  LayoutMeasure sample = measure_sample(description_, kMetricsSample);
  LayoutMeasure average = measure_sample(description_, kAverageSample);
  LayoutMeasure wide = measure_sample(description_, "W");
  LayoutMeasure em_wide = measure_sample(description_, "M");
  TEXTMETRICA& tm = metrics_;
  tm.tmHeight = sample.height;
  tm.tmAscent = sample.baseline;
  tm.tmDescent = sample.height - sample.baseline;
  tm.tmExternalLeading = 0;
  // Rounded average over the 52 sample letters: a total width of 364 gives (364 + 26) / 52 = 7.
  tm.tmAveCharWidth = (average.width + 26) / 52;
  // The wider of "W" and "M".
  tm.tmMaxCharWidth = std::max(wide.width, em_wide.width);
  tm.tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  bool mono = is_mono_family(family_);
  // The pitch bit is set for variable-pitch fonts.
  tm.tmPitchAndFamily = BYTE((mono ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                             (mono                ? FF_MODERN
                              : family_ == kSerif ? FF_ROMAN
                                                  : FF_SWISS));
  // DEFAULT_CHARSET is reported as ANSI_CHARSET; any other value is passed through.
  tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  // For the mono family both widths become the width of one "W".
  if (mono) tm.tmAveCharWidth = tm.tmMaxCharWidth = wide.width;
}

// ---- TextLine ----

TextLine::TextLine(const FontFace& face, std::string_view source) : face_(face) {
  // display is the text pango lays out; char_at maps each source byte to the display offset of the
  // character it belongs to.
  std::string display;
  std::vector<size_t> char_at(source.size());
  for (size_t i = 0; i < source.size();) {
    uint32_t cp = 0;
    size_t len = utf8_sequence(source, i, cp);
    size_t at = display.size();
    // A bad byte shows one replacement character and advances by one byte, so the next byte is
    // decoded afresh.
    if (len == 0) {
      display += kReplacement;
      len = 1;
    } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      display += kZeroWidthSpace;
    } else {
      display.append(source.substr(i, len));
    }
    // Every byte of a sequence maps to the same display offset, so lookups by any of its bytes
    // give the whole character's range.
    for (size_t k = 0; k < len; ++k) char_at[i + k] = at;
    i += len;
  }
  layout_ = pango_layout_new(text_context());
  pango_layout_set_font_description(layout_, face.description());
  pango_layout_set_single_paragraph_mode(layout_, TRUE);
  pango_layout_set_text(layout_, display.data(), int(display.size()));
  if (face.underline() || face.strike_out()) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (face.underline()) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (face.strike_out()) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout_, attrs);
    pango_attr_list_unref(attrs);
  }
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  width_ = std::max(0, pango_to_pixels(int64_t{logical.x} + logical.width));
  baseline_ = pango_to_pixels(pango_layout_get_baseline(layout_));
  // Each character's place, run by run in one pass (asking pango for one index at a time walks
  // the line from its start each time, which a long line cannot afford).
  std::vector<int> first(display.size() + 1, 0), last(display.size() + 1, 0);
  PangoLayoutIter* iter = pango_layout_get_iter(layout_);
  std::vector<int> widths;
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    if (!run) continue;
    PangoRectangle extents;
    pango_layout_iter_get_run_extents(iter, nullptr, &extents);
    const PangoItem* item = run->item;
    // One logical width per character of this run, in pango units.
    widths.assign(size_t(std::max(0, item->num_chars)), 0);
    pango_glyph_item_get_logical_widths(run, display.data(), widths.data());
    // An odd embedding level is right-to-left: x starts at the run's right edge and moves left,
    // and min/max below keep first at or before last either way.
    const bool rtl = item->analysis.level % 2 != 0;
    int64_t x = rtl ? int64_t{extents.x} + extents.width : extents.x;
    const char* p = display.data() + item->offset;
    for (int w : widths) {
      const size_t at = size_t(p - display.data());
      const int64_t next = rtl ? x - w : x + w;
      first[at] = std::min(pango_to_pixels(x), pango_to_pixels(next));
      last[at] = std::max(pango_to_pixels(x), pango_to_pixels(next));
      x = next;
      p = g_utf8_next_char(p);
    }
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  // Pango's own width of the line is a 32-bit sum of units; the places counted here are not.
  for (int end : last) width_ = std::max(width_, end);
  // A character that is no cursor place (a combining mark) shares the cell of its grapheme.
  int attr_count = 0;
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout_, &attr_count);
  std::vector<size_t> grapheme;
  auto close_grapheme = [&] {
    if (grapheme.empty()) return;
    int lo = first[grapheme[0]], hi = last[grapheme[0]];
    for (size_t at : grapheme) lo = std::min(lo, first[at]), hi = std::max(hi, last[at]);
    for (size_t at : grapheme) first[at] = lo, last[at] = hi;
    grapheme.clear();
  };
  // Log attributes go one per character; each cursor position closes the grapheme collected so
  // far, whose characters all receive the union of their ranges.
  int c = 0;
  for (const char* p = display.data(); p < display.data() + display.size(); p = g_utf8_next_char(p), ++c) {
    if (c >= attr_count || attrs[c].is_cursor_position) close_grapheme();
    grapheme.push_back(size_t(p - display.data()));
  }
  close_grapheme();
  // The final tables are indexed by source byte, read through char_at.
  start_x_.resize(source.size());
  end_x_.resize(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    start_x_[i] = first[char_at[i]];
    end_x_[i] = last[char_at[i]];
  }
}

TextLine::~TextLine() {
  if (layout_) g_object_unref(layout_);
}

void TextLine::draw(cairo_t* cr, double x, double baseline) const {
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  // Moves up by the layout's baseline so its baseline lands on the given y.
  cairo_move_to(cr, x, baseline - baseline_);
  pango_cairo_show_layout(cr, layout_);
}

// ---- Drawing in a DC ----

const FontFace& dc_face(Dc& dc) {
  Font* font = dc_font(dc);
  // Realised once and kept on the Font, so later calls reuse the same face.
  if (!font->face) font->face = FontFace::realise(font->lf);
  return *font->face;
}

void draw_text_line(const Target& t, Dc& dc, const TextLine& line, int x, int top, const RECT& limit, bool opaque) {
  if (!t.ok()) return;
  const TEXTMETRICA& tm = dc_face(dc).metrics();
  // The background is the logical cell (line width by tmHeight), cut to the limit, and is painted
  // even for an empty line.
  if (opaque) {
    RECT cell{x, top, x + line.width(), top + tm.tmHeight};
    Pixel bk = pixel_from_colorref(dc.at.bk_color);
    paint_rect(t, rect_intersection(cell, limit), BrushPaint::solid(t.mono() ? mono_of(bk) : bk), 0xF0);
  }
  if (line.size() == 0) return;
  // The mask reaches half a cell plus two pixels past the logical box, so ink drawn outside that
  // box is still kept.
  int pad = tm.tmHeight / 2 + 2;
  RECT bounds{x - pad, top - pad, x + line.width() + pad, top + tm.tmHeight + pad};
  bounds = rect_intersection(rect_intersection(bounds, limit), t.clip().box());
  if (rect_empty(bounds)) return;
  // The text baseline sits tmAscent below the cell top.
  Mask mask = make_mask(bounds, [&](cairo_t* cr) { line.draw(cr, x, top + tm.tmAscent); });
  Pixel text = pixel_from_colorref(dc.at.text_color);
  paint_mask(t, mask, BrushPaint::solid(t.mono() ? mono_of(text) : text), 0xF0);
}

void draw_text_underline(const Target& t, Dc& dc, const TextLine& line, size_t from, size_t to, int x, int top,
                         const RECT& limit) {
  // An empty range or one ending past the line draws nothing.
  if (from >= to || to > line.size()) return;
  const TEXTMETRICA& tm = dc_face(dc).metrics();
  // The bar sits one pixel below the baseline when the descent is at least 2, otherwise on the
  // baseline.
  int y = top + tm.tmAscent + (tm.tmDescent >= 2 ? 1 : 0);
  // Spans from the left of the first byte's character to the right of the last byte's character.
  RECT bar{x + line.start_x(from), y, x + line.end_x(to - 1), y + 1};
  Pixel text = pixel_from_colorref(dc.at.text_color);
  paint_rect(t, rect_intersection(bar, limit), BrushPaint::solid(t.mono() ? mono_of(text) : text), 0xF0);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HFONT CreateFontIndirectA(const LOGFONTA* lplf) {
  if (!lplf) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto font = std::make_unique<Font>();
  font->lf = *lplf;
  // Forces the stored face name to end within the array.
  font->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  HFONT h = static_cast<HFONT>(add_object(std::move(font)));
  // A null handle from add_object is reported as out of memory.
  if (!h) set_error(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONTA lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = BYTE(bItalic);
  lf.lfUnderline = BYTE(bUnderline);
  lf.lfStrikeOut = BYTE(bStrikeOut);
  lf.lfCharSet = BYTE(iCharSet);
  lf.lfOutPrecision = BYTE(iOutPrecision);
  lf.lfClipPrecision = BYTE(iClipPrecision);
  lf.lfQuality = BYTE(iQuality);
  lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
  // Copies at most LF_FACESIZE - 1 bytes; lf is zeroed, so the name stays terminated.
  if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}
