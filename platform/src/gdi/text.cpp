// Text output and measuring.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "gdi/dc.h"
#include "gdi/font.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// A clip limit far larger than any surface, used when ETO_CLIPPED is not given.
constexpr RECT kUnlimited{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

// A negative count means the string runs to its terminator; a null string gives empty text.
std::string_view text_of(LPCSTR s, int c) {
  if (!s) return {};
  if (c < 0) return std::string_view(s);
  return std::string_view(s, size_t(c));
}

// The top-left corner of text drawn at (x, y) with the DC's alignment, in logical units.
POINT aligned_origin(Dc& dc, int x, int y, int width) {
  const TEXTMETRICA& tm = dc_face(dc).metrics();
  UINT align = dc.at.text_align;
  // With TA_UPDATECP the given x and y are ignored and the DC's current position is used.
  if (align & TA_UPDATECP) {
    x = dc.at.position.x;
    y = dc.at.position.y;
  }
  // TA_CENTER shares bits with TA_RIGHT, so it is tested whole first. Example: width 40 centred at
  // x 100 starts at 80; baseline alignment lifts y by the ascent so the baseline sits on y.
  if ((align & TA_CENTER) == TA_CENTER) x -= width / 2;
  else if (align & TA_RIGHT) x -= width;
  if ((align & TA_BASELINE) == TA_BASELINE) y -= tm.tmAscent;
  else if (align & TA_BOTTOM) y -= tm.tmHeight;
  return POINT{x, y};
}

void advance_position(Dc& dc, int width) {
  UINT align = dc.at.text_align;
  // The position moves only under TA_UPDATECP and not for centred text; right-aligned text moves
  // it left by the width.
  if (!(align & TA_UPDATECP)) return;
  if ((align & TA_CENTER) == TA_CENTER) return;
  dc.at.position.x += (align & TA_RIGHT) ? -width : width;
}

}  // namespace

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  // A negative count becomes 0, so TextOutA draws nothing rather than measuring to the terminator.
  return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, c < 0 ? 0 : UINT(c), nullptr);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c, const INT* lpDx) {
  Dc* dc = find_dc(hdc);
  if (!dc || (c > 0 && !lpString)) return FALSE;
  Target t(*dc);
  // The count is capped so the int stays non-negative and text_of always treats it as an explicit
  // length.
  std::string_view text = text_of(lpString, int(std::min<UINT>(c, 0x7FFFFFFF)));
  RECT limit = kUnlimited;
  if (lprect) {
    RECT r = t.to_surface(*lprect);
    // The opaque fill happens before the empty-text check, so ETO_OPAQUE paints the rect even with
    // no text.
    if (options & ETO_OPAQUE) {
      Pixel bk = pixel_from_colorref(dc->at.bk_color);
      paint_rect(t, r, BrushPaint::solid(t.mono() ? mono_of(bk) : bk), 0xF0);
    }
    if (options & ETO_CLIPPED) limit = r;
  }
  if (text.empty()) return TRUE;
  const FontFace& face = dc_face(*dc);
  bool opaque = dc->at.bk_mode == OPAQUE;
  if (!lpDx) {
    TextLine line(face, text);
    POINT o = aligned_origin(*dc, x, y, line.width());
    POINT s = t.to_surface(o.x, o.y);
    draw_text_line(t, *dc, line, s.x, s.y, limit, opaque);
    advance_position(*dc, line.width());
    return TRUE;
  }
  // Explicit advances: each character goes where the sum of the advances before it puts it.
  TextLine whole(face, text);
  int total = 0;
  // lpDx must hold one advance per character.
  for (size_t i = 0; i < text.size(); ++i) total += lpDx[i];
  POINT o = aligned_origin(*dc, x, y, total);
  POINT s = t.to_surface(o.x, o.y);
  // The background is filled once over the total advance width by tmHeight, clipped to the limit;
  // glyphs are then drawn with opaque false so none repaints over its neighbour.
  if (opaque) {
    const TEXTMETRICA& tm = face.metrics();
    Pixel bk = pixel_from_colorref(dc->at.bk_color);
    paint_rect(t, rect_intersection(RECT{s.x, s.y, s.x + total, s.y + tm.tmHeight}, limit),
               BrushPaint::solid(t.mono() ? mono_of(bk) : bk), 0xF0);
  }
  int pen = 0;
  for (size_t i = 0; i < text.size();) {
    size_t end = i + 1;
    while (end < text.size() && whole.start_x(end) == whole.start_x(i) && whole.end_x(end) == whole.end_x(i)) ++end;
    TextLine glyph(face, text.substr(i, end - i));
    draw_text_line(t, *dc, glyph, s.x + pen, s.y, limit, false);
    for (size_t k = i; k < end; ++k) pen += lpDx[k];
    i = end;
  }
  advance_position(*dc, total);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  Dc* dc = find_dc(hdc);
  if (!dc || !psizl || c < 0 || (c > 0 && !lpString)) return FALSE;
  const FontFace& face = dc_face(*dc);
  TextLine line(face, text_of(lpString, c));
  psizl->cx = line.width();
  // The height is always the font's tmHeight, whatever the text.
  psizl->cy = face.metrics().tmHeight;
  return TRUE;
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE lpsz) {
  return GetTextExtentPoint32A(hdc, lpString, c, lpsz);
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, INT* lpnFit, INT* lpnDx,
                           LPSIZE lpSize) {
  Dc* dc = find_dc(hdc);
  if (!dc || !lpSize || cchString < 0 || (cchString > 0 && !lpszString)) return FALSE;
  const FontFace& face = dc_face(*dc);
  std::string_view text = text_of(lpszString, cchString);
  TextLine line(face, text);
  int fit = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // end_x(i) is the extent through character i, so lpnDx gets cumulative extents. A negative
    // nMaxExtent means no limit, and the loop stops at the first character past the limit unless
    // lpnDx still needs every entry.
    int extent = line.end_x(i);
    if (lpnDx) lpnDx[i] = extent;
    if (nMaxExtent < 0 || extent <= nMaxExtent) fit = int(i) + 1;
    else if (!lpnDx) break;
  }
  if (lpnFit) {
    // Only whole characters fit: back off to the start of a character split by the limit.
    while (fit > 0 && size_t(fit) < text.size() && line.start_x(size_t(fit)) == line.start_x(size_t(fit) - 1) &&
           line.end_x(size_t(fit)) == line.end_x(size_t(fit) - 1))
      --fit;
    *lpnFit = fit;
  }
  // cx is the width of the whole string, not just the part that fits.
  lpSize->cx = line.width();
  lpSize->cy = face.metrics().tmHeight;
  return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
  Dc* dc = find_dc(hdc);
  if (!dc || !lptm) return FALSE;
  *lptm = dc_face(*dc).metrics();
  return TRUE;
}

int GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
  Dc* dc = find_dc(hdc);
  if (!dc) return 0;
  Font* font = dc_font(*dc);
  // The face name may fill LF_FACESIZE without a terminator, hence strnlen; an empty name falls
  // back to the face's family.
  std::string name(font->lf.lfFaceName, strnlen(font->lf.lfFaceName, LF_FACESIZE));
  if (name.empty()) name = dc_face(*dc).family();
  // A null buffer asks for the size including the terminator. Otherwise the name is cut to c - 1
  // characters: "Arial" with c 3 copies "Ar" and returns 3.
  if (!lpName) return int(name.size()) + 1;
  if (c <= 0) return 0;
  size_t n = std::min(name.size(), size_t(c - 1));
  std::memcpy(lpName, name.data(), n);
  lpName[n] = '\0';
  return int(n) + 1;
}

BOOL GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, INT* lpBuffer) {
  Dc* dc = find_dc(hdc);
  // Only single-byte codes up to 0xFF are measured, each as a one-character line.
  if (!dc || !lpBuffer || iLast < iFirst || iLast > 0xFF) return FALSE;
  const FontFace& face = dc_face(*dc);
  for (UINT ch = iFirst; ch <= iLast; ++ch) {
    char byte = char(ch);
    TextLine line(face, std::string_view(&byte, 1));
    lpBuffer[ch - iFirst] = line.width();
  }
  return TRUE;
}
