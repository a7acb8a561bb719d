// Frame controls: caption buttons, menu marks, check boxes, radio buttons, push buttons and
// scroll-bar buttons, drawn in the classic system colours.
#include <algorithm>
#include <cmath>

#include "gdi/edge.h"
#include "gdi/glyph.h"
#include "gdi/syscolors.h"
#include "winuser_draw.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The kind of control (DFCS_BUTTONRADIO, DFCS_SCROLLUP, DFCS_CAPTIONCLOSE and so on) is read from
// the low byte of the state, while flags such as pushed, checked, flat and inactive are tested as
// separate bits.
constexpr UINT kButtonStyleMask = 0x00FF;

// A glyph centred in a rectangle, shifted for a pushed button, embossed when inactive.
void draw_centred(const Target& t, const Glyph& g, const RECT& r, bool pushed, bool inactive, COLORREF colour) {
  // Integer halving puts an odd leftover pixel on the right or bottom: a 7-wide glyph in a 16-wide
  // rectangle starts 4 pixels in ((16 - 7) / 2), and pushed moves it one more pixel right and
  // down.
  int x = r.left + (r.right - r.left - g.width()) / 2 + (pushed ? 1 : 0);
  int y = r.top + (r.bottom - r.top - g.height()) / 2 + (pushed ? 1 : 0);
  // The inactive look paints the glyph twice: a highlight copy one pixel down and right, then the
  // shadow copy over it, so only the highlight's lower-right fringe stays visible.
  if (inactive) {
    paint_glyph(t, g, x + 1, y + 1, sys_color(COLOR_3DHILIGHT));
    paint_glyph(t, g, x, y, sys_color(COLOR_3DSHADOW));
  } else {
    paint_glyph(t, g, x, y, colour);
  }
}

UINT button_edge_flags(UINT state) {
  UINT flags = BF_RECT | BF_MIDDLE;
  if (state & DFCS_FLAT) flags |= BF_FLAT;
  if (state & DFCS_MONO) flags |= BF_MONO;
  return flags;
}

// A push-button frame; returns the inside.
RECT draw_button_frame(const Target& t, RECT r, UINT state, bool soft) {
  // Checked counts as down, so a latched button is drawn sunken like a pressed one; BF_SOFT is
  // added only to a raised frame.
  bool down = state & (DFCS_PUSHED | DFCS_CHECKED);
  UINT flags = button_edge_flags(state) | (soft && !down ? BF_SOFT : 0);
  draw_edge(t, r, down ? EDGE_SUNKEN : EDGE_RAISED, flags);
  // The checker covers the r that draw_edge leaves, not the edges. Pixels where x + y is odd get
  // the highlight colour and the others keep the middle fill, so a 4 x 4 inside gets 8 highlight
  // pixels. Pushed, flat and mono buttons skip it.
  if ((state & DFCS_CHECKED) && !(state & DFCS_PUSHED) && !(state & (DFCS_FLAT | DFCS_MONO))) {
    // A latched button shows a 50 % pattern of highlight and face.
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x)
        if ((x + y) & 1) fill_solid(t, RECT{x, y, x + 1, y + 1}, sys_color(COLOR_3DHILIGHT));
  }
  return r;
}

// The largest square centred in r: for 20 x 13, s = 13 and the square starts 3 pixels in from the
// left ((20 - 13) / 2).
RECT square_in(const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top, s = std::min(w, h);
  int x = r.left + (w - s) / 2, y = r.top + (h - s) / 2;
  return RECT{x, y, x + s, y + s};
}

BOOL draw_caption_button(const Target& t, RECT& r, UINT state) {
  RECT inside = draw_button_frame(t, r, state, true);
  // The glyph is sized from the whole rectangle, not the inside; caption_glyph ignores the width
  // and works from the height alone.
  Glyph g = caption_glyph(r.right - r.left, r.bottom - r.top, state & kButtonStyleMask);
  draw_centred(t, g, inside, state & DFCS_PUSHED, state & DFCS_INACTIVE, sys_color(COLOR_BTNTEXT));
  return TRUE;
}

// Menu marks are black on white so they can serve as masks.
BOOL draw_menu_mark(const Target& t, RECT& r, UINT state) {
  // The white fill happens before the kind is checked, so an unknown mark kind still blanks the
  // rectangle and then returns FALSE.
  fill_solid(t, r, RGB(255, 255, 255));
  int box = std::min(r.right - r.left, r.bottom - r.top);
  switch (state & kButtonStyleMask) {
    case DFCS_MENUCHECK: draw_centred(t, check_mark_glyph(box), r, false, false, RGB(0, 0, 0)); break;
    case DFCS_MENUBULLET: draw_centred(t, bullet_glyph(box), r, false, false, RGB(0, 0, 0)); break;
    // Direction 3 points right and 2 points left, so DFCS_MENUARROW gives a right-pointing arrow
    // and DFCS_MENUARROWRIGHT a left-pointing one.
    case DFCS_MENUARROW: draw_centred(t, arrow_glyph(box, 3), r, false, false, RGB(0, 0, 0)); break;
    case DFCS_MENUARROWRIGHT: draw_centred(t, arrow_glyph(box, 2), r, false, false, RGB(0, 0, 0)); break;
    default: return FALSE;
  }
  return TRUE;
}

void draw_check_box(const Target& t, const RECT& r, UINT state) {
  RECT box = square_in(r);
  bool inactive = state & DFCS_INACTIVE;
  RECT inside = box;
  if (state & DFCS_MONO) {
    draw_edge(t, inside, BDR_OUTER, BF_RECT | BF_MONO);
  } else if (state & DFCS_FLAT) {
    draw_edge(t, inside, BDR_OUTER, BF_RECT | BF_FLAT);
  } else {
    draw_edge(t, inside, EDGE_SUNKEN, BF_RECT);
  }
  // A checked three-state box is drawn as indeterminate: face-coloured fill and a grey tick, the
  // same as an inactive box.
  bool third = (state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED);
  fill_solid(t, inside, sys_color((state & DFCS_PUSHED) || inactive || third ? COLOR_3DFACE : COLOR_WINDOW));
  if (state & DFCS_CHECKED) {
    COLORREF mark = sys_color(inactive || third ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    draw_centred(t, check_mark_glyph(box.right - box.left), inside, false, false, mark);
  }
}

// A ring of pixels between radii, split along the rising diagonal into two colours.
void radio_ring(const Target& t, const RECT& box, double outer, double inner, COLORREF top_left,
                COLORREF bottom_right) {
  double c = (box.right - box.left) / 2.0;
  for (LONG y = box.top; y < box.bottom; ++y)
    for (LONG x = box.left; x < box.right; ++x) {
      // Distances run from each pixel's centre to the box centre. c comes from the width alone,
      // which works because square_in made the box square.
      double dx = x + 0.5 - box.left - c, dy = y + 0.5 - box.top - c;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d > outer || d <= inner) continue;
      // dx + dy < 0 is the half above and left of the diagonal from bottom-left to top-right, so
      // the upper-left arc takes top_left.
      fill_solid(t, RECT{x, y, x + 1, y + 1}, dx + dy < 0 ? top_left : bottom_right);
    }
}

void radio_disc(const Target& t, const RECT& box, double radius, COLORREF colour) {
  double c = (box.right - box.left) / 2.0;
  for (LONG y = box.top; y < box.bottom; ++y)
    for (LONG x = box.left; x < box.right; ++x) {
      double dx = x + 0.5 - box.left - c, dy = y + 0.5 - box.top - c;
      if (dx * dx + dy * dy <= radius * radius) fill_solid(t, RECT{x, y, x + 1, y + 1}, colour);
    }
}

void draw_radio(const Target& t, const RECT& r, UINT state) {
  RECT box = square_in(r);
  double radius = (box.right - box.left) / 2.0;
  bool inactive = state & DFCS_INACTIVE;
  UINT kind = state & kButtonStyleMask;
  // The mask kind is only a black disc on white, with no ring or check state, so it can serve as a
  // mask.
  if (kind == DFCS_BUTTONRADIOMASK) {
    fill_solid(t, box, RGB(255, 255, 255));
    radio_disc(t, box, radius, RGB(0, 0, 0));
    return;
  }
  if (state & (DFCS_MONO | DFCS_FLAT)) {
    COLORREF ring = sys_color((state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_3DSHADOW);
    radio_ring(t, box, radius, radius - 1, ring, ring);
  } else {
    // For a 13-pixel box the radius is 6.5. The outer ring covers 5.5 < d <= 6.5, the inner ring
    // 4.5 < d <= 5.5, the fill disc d <= 4.5, and a check dot has radius max(1.5, 2.17).
    radio_ring(t, box, radius, radius - 1, sys_color(COLOR_3DSHADOW), sys_color(COLOR_3DHILIGHT));
    radio_ring(t, box, radius - 1, radius - 2, sys_color(COLOR_3DDKSHADOW), sys_color(COLOR_3DLIGHT));
  }
  radio_disc(t, box, radius - 2, sys_color((state & DFCS_PUSHED) || inactive ? COLOR_3DFACE : COLOR_WINDOW));
  if (state & DFCS_CHECKED)
    radio_disc(t, box, std::max(1.5, radius / 3.0), sys_color(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
}

BOOL draw_button(const Target& t, RECT& r, UINT state) {
  UINT kind = state & kButtonStyleMask;
  // DFCS_BUTTONPUSH is tested as a bit and the radio kinds by equality; every other kind is drawn
  // as a check box. Only push buttons shrink r for DFCS_ADJUSTRECT.
  if (kind & DFCS_BUTTONPUSH) {
    RECT inside = draw_button_frame(t, r, state, true);
    if (state & DFCS_ADJUSTRECT) r = inside;
    return TRUE;
  }
  if (kind == DFCS_BUTTONRADIO || kind == DFCS_BUTTONRADIOIMAGE || kind == DFCS_BUTTONRADIOMASK) {
    draw_radio(t, r, state);
    return TRUE;
  }
  draw_check_box(t, r, state);  // DFCS_BUTTONCHECK and DFCS_BUTTON3STATE
  return TRUE;
}

BOOL draw_scroll_button(const Target& t, RECT& r, UINT state) {
  UINT kind = state & kButtonStyleMask;
  if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
    fill_solid(t, r, sys_color(COLOR_3DFACE));
    // Three grooves across the corner: a highlight line and two shadow lines each.
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) {
        // i is the diagonal distance from the bottom-right corner (or bottom-left for the
        // right-handed grip). Values 1 to 12 form three runs of four: highlight, shadow, shadow,
        // gap. So i = 5 is a highlight and i = 8 is left as face.
        LONG i = (kind == DFCS_SCROLLSIZEGRIP ? r.right - 1 - x : x - r.left) + (r.bottom - 1 - y);
        if (i < 1 || i > 12) continue;
        int phase = int((i - 1) % 4);
        if (phase == 3) continue;
        fill_solid(t, RECT{x, y, x + 1, y + 1}, sys_color(phase == 0 ? COLOR_3DHILIGHT : COLOR_3DSHADOW));
      }
    return TRUE;
  }
  int direction;
  switch (kind) {
    case DFCS_SCROLLUP: direction = 0; break;
    case DFCS_SCROLLDOWN:
    case DFCS_SCROLLCOMBOBOX: direction = 1; break;
    case DFCS_SCROLLLEFT: direction = 2; break;
    case DFCS_SCROLLRIGHT: direction = 3; break;
    default: return FALSE;
  }
  UINT frame_state = state;
  // DFCS_PUSHED is taken off the frame state so the frame stays raised but flat; the glyph below
  // still gets the pushed offset.
  if (state & DFCS_PUSHED) frame_state |= DFCS_FLAT;  // a pressed scroll arrow goes flat, not sunken
  RECT inside = draw_button_frame(t, r, frame_state & ~DFCS_PUSHED, false);
  int box = std::min(r.right - r.left, r.bottom - r.top);
  draw_centred(t, arrow_glyph(box, direction), inside, state & DFCS_PUSHED, state & DFCS_INACTIVE,
               sys_color(COLOR_BTNTEXT));
  return TRUE;
}

}  // namespace

// A missing DC, a null rectangle or an unknown type returns FALSE. Otherwise the rectangle is
// converted to surface pixels before drawing.
BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
  Dc* dc = find_dc(hdc);
  if (!dc || !lprc) return FALSE;
  Target t(*dc);
  RECT r = t.to_surface(*lprc);
  BOOL ok;
  switch (uType) {
    case DFC_CAPTION: ok = draw_caption_button(t, r, uState); break;
    case DFC_MENU:
    case DFC_POPUPMENU: ok = draw_menu_mark(t, r, uState); break;
    case DFC_BUTTON: ok = draw_button(t, r, uState); break;
    case DFC_SCROLL: ok = draw_scroll_button(t, r, uState); break;
    default: return FALSE;
  }
  // The rectangle is written back by undoing the target offset. It is written even when drawing
  // returned FALSE, and only push buttons actually change it.
  if (uState & DFCS_ADJUSTRECT) *lprc = RECT{r.left - t.dx(), r.top - t.dy(), r.right - t.dx(), r.bottom - t.dy()};
  return ok;
}
