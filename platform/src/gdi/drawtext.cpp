// Formatted text: lines, word breaks, tabs, access-key prefixes, ellipses and alignment.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/dc.h"
#include "gdi/font.h"
#include "winuser_draw.h"

using namespace platform;
using namespace platform::gdi;

namespace {

constexpr int kDefaultTabChars = 8;
constexpr char kEllipsis[] = "...";
constexpr UINT kTabStopBits = 0xFF00;

struct Options {
  UINT flags = 0;
  int tab_width = 0;
  bool expand_tabs = false;
};

struct VisualLine {
  std::string text;
  int underline = -1;  // byte index of the access-key character, -1 when none
};

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The start of the character before byte position i.
size_t previous_char(std::string_view s, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && is_utf8_continuation(s[i])) --i;
  return i;
}

// Calls fn(segment, x) for each tab-separated segment of a line.
template <class Fn>
int for_each_segment(const FontFace& face, std::string_view s, const Options& o, Fn&& fn) {
  if (!o.expand_tabs || o.tab_width <= 0) {
    TextLine line(face, s);
    fn(s, 0, line);
    return line.width();
  }
  int x = 0;
  size_t start = 0;
  while (true) {
    size_t tab = s.find('\t', start);
    std::string_view seg = s.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    TextLine line(face, seg);
    fn(seg, x, line);
    x += line.width();
    if (tab == std::string_view::npos) break;
    x = (x / o.tab_width + 1) * o.tab_width;
    start = tab + 1;
  }
  return x;
}

int measure(const FontFace& face, std::string_view s, const Options& o) {
  return for_each_segment(face, s, o, [](std::string_view, int, const TextLine&) {});
}

// Removes access-key prefixes: "&x" shows x underlined (the last such character wins), "&&"
// shows one "&", and a lone "&" at the end shows nothing.
VisualLine strip_prefixes(std::string_view s) {
  VisualLine out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out.text += '&';
        ++i;
        continue;
      }
      if (i + 1 < s.size()) out.underline = int(out.text.size());
      continue;
    }
    out.text += s[i];
  }
  return out;
}

std::vector<std::string_view> split_lines(std::string_view s) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      lines.push_back(s.substr(start, i - start));
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  lines.push_back(s.substr(start));
  return lines;
}

// Breaks a line between words so each piece fits `width`; a word wider than the width keeps a
// line of its own.
std::vector<VisualLine> wrap(const FontFace& face, const VisualLine& line, int width, const Options& o) {
  std::vector<VisualLine> out;
  const std::string& s = line.text;
  size_t start = 0;
  while (true) {
    size_t end = start;  // the best break found so far (exclusive end of the kept text)
    size_t next = start;
    size_t pos = start;
    bool first_word = true;
    while (pos < s.size()) {
      size_t word_end = pos;
      while (word_end < s.size() && s[word_end] != ' ' && s[word_end] != '\t') ++word_end;
      size_t space_end = word_end;
      while (space_end < s.size() && (s[space_end] == ' ' || s[space_end] == '\t')) ++space_end;
      // A tab belongs to the text before the next word when tabs expand.
      if (!first_word && measure(face, std::string_view(s).substr(start, word_end - start), o) > width) break;
      end = word_end;
      next = space_end;
      first_word = false;
      pos = space_end;
    }
    if (pos >= s.size() && end < s.size()) {
      end = s.size();
      while (end > start && s[end - 1] == ' ') --end;
      next = s.size();
    }
    VisualLine piece;
    piece.text = s.substr(start, end - start);
    if (line.underline >= int(start) && line.underline < int(end)) piece.underline = line.underline - int(start);
    out.push_back(std::move(piece));
    if (next >= s.size()) break;
    start = next;
  }
  return out;
}

// The x position of each byte boundary of s, tabs expanded (index s.size() is the width).
std::vector<int> boundary_x(const FontFace& face, std::string_view s, const Options& o) {
  std::vector<int> xs(s.size() + 1, 0);
  for_each_segment(face, s, o, [&](std::string_view seg, int x, const TextLine& line) {
    const size_t offset = size_t(seg.data() - s.data());
    for (size_t i = 0; i < seg.size(); ++i) xs[offset + i] = x + line.x_before(i);
    xs[offset + seg.size()] = x + line.width();
  });
  return xs;
}

// The longest start of s, cut at a character boundary, that is at most `limit` wide: s.size()
// when all of it fits. Lays out a growing start of the text instead of the whole of it, so a
// megabyte of text costs what the part that can show costs (and at most twice the whole).
size_t fit_prefix(const FontFace& face, std::string_view s, const Options& o, int limit) {
  if (limit < 0) return 0;
  constexpr size_t kFirstWindow = 256;
  for (size_t window = kFirstWindow;; window *= 2) {
    size_t n = std::min(window, s.size());
    while (n < s.size() && is_utf8_continuation(s[n])) ++n;
    const std::vector<int> xs = boundary_x(face, s.substr(0, n), o);
    if (n == s.size() && xs[n] <= limit) return n;
    if (xs[n] > limit || n == s.size()) {
      size_t cut = previous_char(s, n);
      while (cut > 0 && xs[cut] > limit) cut = previous_char(s, cut);
      return xs[cut] <= limit ? cut : 0;
    }
  }
}

void apply_end_ellipsis(const FontFace& face, VisualLine& line, int width, const Options& o, bool words) {
  std::string_view s = line.text;
  const size_t fits = fit_prefix(face, s, o, width - measure(face, kEllipsis, o));
  size_t cut = std::string_view::npos;
  if (words) {
    // Cut after the last whole word that leaves room for the ellipsis.
    for (size_t i = std::min(fits, s.size() - 1); i > 0; --i) {
      if (s[i] == ' ' && s[i - 1] != ' ') {
        cut = i;
        break;
      }
    }
  }
  if (cut == std::string_view::npos) cut = std::min(fits, previous_char(s, s.size()));
  if (line.underline >= int(cut)) line.underline = -1;
  line.text = std::string(s.substr(0, cut)) + kEllipsis;
}

void apply_path_ellipsis(const FontFace& face, VisualLine& line, int width, const Options& o) {
  std::string_view s = line.text;
  size_t sep = s.find_last_of("\\/");
  if (sep == std::string_view::npos) {
    apply_end_ellipsis(face, line, width, o, false);
    return;
  }
  std::string tail(s.substr(sep));
  size_t cut = fit_prefix(face, s.substr(0, sep), o, width - measure(face, kEllipsis + tail, o));
  if (line.underline >= int(cut) && line.underline < int(sep)) line.underline = -1;
  else if (line.underline >= int(sep)) line.underline = line.underline - int(sep) + int(cut) + 3;
  line.text = std::string(s.substr(0, cut)) + kEllipsis + tail;
}

}  // namespace

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  Dc* dc = find_dc(hdc);
  if (!dc || !lprc || (!lpchText && cchText != 0)) return 0;
  std::string_view text = !lpchText     ? std::string_view()
                          : cchText < 0 ? std::string_view(lpchText)
                                        : std::string_view(lpchText, size_t(cchText));
  const FontFace& face = dc_face(*dc);
  const TEXTMETRICA& tm = face.metrics();
  Options o;
  o.flags = format;
  int tab_chars = kDefaultTabChars;
  if (format & DT_TABSTOP) {
    // The tab size takes the second byte of the flags, so those flags are not in effect.
    tab_chars = int((format & kTabStopBits) >> 8);
    o.flags &= ~kTabStopBits;
  }
  UINT f = o.flags;
  o.expand_tabs = (f & DT_EXPANDTABS) != 0;
  o.tab_width = tab_chars * tm.tmAveCharWidth;
  int line_height = tm.tmHeight + ((f & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  int width = lprc->right - lprc->left;
  bool single = (f & DT_SINGLELINE) != 0;

  std::vector<VisualLine> lines;
  std::vector<std::string_view> logical = single ? std::vector<std::string_view>{text} : split_lines(text);
  for (std::string_view l : logical) {
    VisualLine v = (f & DT_NOPREFIX) ? VisualLine{std::string(l), -1} : strip_prefixes(l);
    if ((f & DT_WORDBREAK) && !single) {
      for (VisualLine& piece : wrap(face, v, width, o)) lines.push_back(std::move(piece));
    } else {
      lines.push_back(std::move(v));
    }
  }

  if (f & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    for (VisualLine& l : lines) {
      if (fit_prefix(face, l.text, o, width) == l.text.size()) continue;
      if (f & DT_PATH_ELLIPSIS) apply_path_ellipsis(face, l, width, o);
      else apply_end_ellipsis(face, l, width, o, (f & DT_WORD_ELLIPSIS) && !(f & DT_END_ELLIPSIS));
    }
    if ((f & DT_MODIFYSTRING) && lpchText && lines.size() == 1 && !(f & DT_CALCRECT)) {
      // The caller's buffer takes the shortened text; it must have room for the ellipsis.
      char* buffer = const_cast<char*>(lpchText);
      size_t room = text.size() + 4;
      std::strncpy(buffer, lines[0].text.c_str(), room);
      buffer[std::min(lines[0].text.size(), room - 1)] = '\0';
    }
  }

  int total_height = int(lines.size()) * line_height;
  int y_offset = 0;
  if (single && (f & DT_VCENTER)) y_offset = (lprc->bottom - lprc->top - line_height) / 2;
  else if (single && (f & DT_BOTTOM)) y_offset = lprc->bottom - lprc->top - line_height;
  int result = (single && (f & (DT_VCENTER | DT_BOTTOM))) ? y_offset + total_height : total_height;

  if (f & DT_CALCRECT) {
    int widest = 0;
    for (const VisualLine& l : lines) widest = std::max(widest, measure(face, l.text, o));
    lprc->right = lprc->left + widest;
    lprc->bottom = lprc->top + total_height;
    return result;
  }

  Target t(*dc);
  if (!t.ok()) return result;
  RECT limit = (f & DT_NOCLIP) ? RECT{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30} : t.to_surface(*lprc);
  bool opaque = dc->at.bk_mode == OPAQUE;
  bool underline = !(f & DT_HIDEPREFIX) && !(f & DT_NOPREFIX);
  bool text_shown = !(f & DT_PREFIXONLY);
  for (size_t i = 0; i < lines.size(); ++i) {
    const VisualLine& l = lines[i];
    int top = lprc->top + y_offset + int(i) * line_height;
    if ((f & DT_EDITCONTROL) && i > 0 && top + line_height > lprc->bottom) break;
    int lw = measure(face, l.text, o);
    int left = lprc->left;
    if (f & DT_CENTER) left += (width - lw) / 2;
    else if (f & DT_RIGHT) left = lprc->right - lw;
    POINT s = t.to_surface(left, top);
    size_t seg_start = 0;
    for_each_segment(face, l.text, o, [&](std::string_view seg, int x, const TextLine& line) {
      if (text_shown) draw_text_line(t, *dc, line, s.x + x, s.y, limit, opaque);
      if (underline && l.underline >= 0) {
        size_t at = size_t(l.underline);
        if (at >= seg_start && at < seg_start + seg.size()) {
          size_t end = at + 1;
          while (end < seg_start + seg.size() && is_utf8_continuation(l.text[end])) ++end;
          draw_text_underline(t, *dc, line, at - seg_start, end - seg_start, s.x + x, s.y, limit);
        }
      }
      seg_start += seg.size() + 1;
    });
  }
  return result;
}
