/*
 * Draws the classic look of the standard controls with GDI and USER calls: DrawEdge for 3D edges,
 * DrawFrameControl for push faces, marks and arrows, and fill_sys for shapes built pixel by pixel
 * (the checked pattern, drop arrow, chevron, tab edges). Helpers in the unnamed namespaces feed
 * the public functions: draw_scroll_bar draws through draw_bar_arrow and draw_bar_thumb, which
 * share draw_flat_frame, and draw_tool_button falls back on draw_push_face. System colours are
 * read at each call, and no state is kept between calls. control_brush asks a control's parent
 * with WM_CTLCOLORxxx and falls back on default_control_brush when the answer is null.
 */
#include "system_controls/control_paint.h"

#include <algorithm>
#include <string>

#include "commctrl.h"

namespace platform::controls {
namespace {

// draw_mark places the mark at this fixed size from the box's top-left, whatever the box's size;
// mark_size hands the same number to callers laying out the box.
constexpr int kMarkSize = 13;  // the classic check box and radio button square

// Zero or negative width or height counts as empty, e.g. {5,0,5,10}; every drawing guard below
// relies on this test.
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The checked pattern of a latched flat button: highlight and face pixels alternating.
void fill_checked_pattern(HDC hdc, const RECT& r) {
  if (empty(r)) return;
  // The pattern is keyed to DC coordinates, so (0,0) is highlight and (1,0) is face, and separate
  // fills line up.
  COLORREF light = GetSysColor(COLOR_3DHILIGHT), face = GetSysColor(COLOR_3DFACE);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) SetPixel(hdc, x, y, ((x + y) & 1) ? face : light);
}

}  // namespace

// Skipping empty rectangles lets callers pass computed rects, such as a zero-length line, without
// checking them first.
void fill_sys(HDC hdc, const RECT& r, int colour) {
  if (!empty(r)) FillRect(hdc, &r, GetSysColorBrush(colour));
}

// Trace for a pressed default button, r={0,0,80,24}: the dark frame shrinks r to {1,1,79,23}, the
// shadow frame goes there, the face fills {2,2,78,22}, and that is returned. `flat` counts only on
// the DrawFrameControl path.
RECT draw_push_face(HDC hdc, RECT r, bool pushed, bool is_default, bool latched, bool flat) {
  if (is_default) {
    // The default button wears one more dark frame around the usual edges.
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (pushed && is_default) {
    // A pressed default button is a flat shadow frame, as the classic look has it.
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_3DSHADOW));
    RECT inside = r;
    InflateRect(&inside, -1, -1);
    fill_sys(hdc, inside, COLOR_3DFACE);
    InflateRect(&r, -1, -1);
    return r;
  }
  // DFCS_ADJUSTRECT makes DrawFrameControl shrink r to the area inside the edges, which is what
  // the caller gets back.
  UINT state = DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (latched ? DFCS_CHECKED : 0) | (flat ? DFCS_FLAT : 0) |
               DFCS_ADJUSTRECT;
  DrawFrameControl(hdc, &r, DFC_BUTTON, state);
  return r;
}

int mark_size() { return kMarkSize; }

void draw_mark(HDC hdc, const RECT& box, MarkKind kind, UINT state, bool pushed, bool disabled, bool flat) {
  RECT r{box.left, box.top, box.left + kMarkSize, box.top + kMarkSize};
  UINT s = 0;
  switch (kind) {
    case MarkKind::Check: s = DFCS_BUTTONCHECK; break;
    case MarkKind::Radio: s = DFCS_BUTTONRADIO; break;
    // Three-state indeterminate uses DFCS_BUTTON3STATE plus DFCS_CHECKED (next line) for the
    // greyed check; its checked and unchecked states draw as a plain check box.
    case MarkKind::ThreeState: s = state == BST_INDETERMINATE ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK; break;
  }
  if (state == BST_CHECKED || (kind == MarkKind::ThreeState && state == BST_INDETERMINATE)) s |= DFCS_CHECKED;
  if (pushed) s |= DFCS_PUSHED;
  if (disabled) s |= DFCS_INACTIVE;
  if (flat) s |= DFCS_FLAT;
  DrawFrameControl(hdc, &r, DFC_BUTTON, s);
}

void draw_etched(HDC hdc, RECT r, UINT sides) { DrawEdge(hdc, &r, EDGE_ETCHED, sides); }

void draw_group_frame(HDC hdc, RECT frame, int caption_left, int caption_right) {
  draw_etched(hdc, frame, BF_RECT);
  if (caption_right > caption_left) {
    // The caption breaks the top line; the etched line is two pixels high.
    RECT gap{caption_left, frame.top, caption_right, frame.top + 2};
    fill_sys(hdc, gap, COLOR_3DFACE);
  }
}

// r is shrunk in place by the border's width (BF_ADJUST), so the caller is left with the area
// inside it.
void draw_sunken_border(HDC hdc, RECT& r) { DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST); }

void draw_focus(HDC hdc, const RECT& r) {
  if (!empty(r)) DrawFocusRect(hdc, &r);
}

void draw_arrow_button(HDC hdc, const RECT& r, ArrowDirection direction, bool pushed, bool disabled) {
  if (empty(r)) return;
  UINT s = 0;
  switch (direction) {
    case ArrowDirection::Up: s = DFCS_SCROLLUP; break;
    case ArrowDirection::Down: s = DFCS_SCROLLDOWN; break;
    case ArrowDirection::Left: s = DFCS_SCROLLLEFT; break;
    case ArrowDirection::Right: s = DFCS_SCROLLRIGHT; break;
  }
  if (pushed) s |= DFCS_PUSHED;
  if (disabled) s |= DFCS_INACTIVE;
  // DrawFrameControl takes a writable rectangle; the copy keeps the caller's const rect untouched.
  RECT copy = r;
  DrawFrameControl(hdc, &copy, DFC_SCROLL, s);
}

void draw_combo_button(HDC hdc, const RECT& r, bool pushed, bool disabled) {
  if (empty(r)) return;
  RECT copy = r;
  DrawFrameControl(hdc, &copy, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
}

namespace {

// A part of a bar in one of the flat looks: a face with a thin shadow frame; the pop-out look
// raises the part under the mouse, the flat look frames it in the highlight colour.
void draw_flat_frame(HDC hdc, const RECT& r, int mode, bool hot, bool pushed) {
  // Pop-out look, hot and not pushed: a raised edge replaces the frame. In every other case the
  // frame is the highlight colour only in the flat look while hot or pushed, else the shadow
  // colour.
  if (mode == FSB_ENCARTA_MODE && hot && !pushed) {
    RECT edge = r;
    DrawEdge(hdc, &edge, EDGE_RAISED, BF_RECT);
    return;
  }
  const int frame = mode == FSB_FLAT_MODE && (hot || pushed) ? COLOR_HIGHLIGHT : COLOR_3DSHADOW;
  FrameRect(hdc, &r, GetSysColorBrush(frame));
}

void draw_bar_arrow(HDC hdc, const RECT& r, ArrowDirection direction, bool pushed, bool disabled, bool hot, int mode) {
  if (empty(r)) return;
  if (mode == FSB_REGULAR_MODE) {
    draw_arrow_button(hdc, r, direction, pushed, disabled);
    return;
  }
  UINT s = DFCS_FLAT;
  switch (direction) {
    case ArrowDirection::Up: s |= DFCS_SCROLLUP; break;
    case ArrowDirection::Down: s |= DFCS_SCROLLDOWN; break;
    case ArrowDirection::Left: s |= DFCS_SCROLLLEFT; break;
    case ArrowDirection::Right: s |= DFCS_SCROLLRIGHT; break;
  }
  if (pushed) s |= DFCS_PUSHED;
  if (disabled) s |= DFCS_INACTIVE;
  // The copy goes to DrawFrameControl so the frame below is laid on the original outer rectangle.
  RECT copy = r;
  DrawFrameControl(hdc, &copy, DFC_SCROLL, s);
  draw_flat_frame(hdc, r, mode, hot, pushed);
}

void draw_bar_thumb(HDC hdc, const ScrollBarLook& look) {
  RECT thumb = look.thumb;
  if (look.mode == FSB_REGULAR_MODE) {
    // BF_MIDDLE fills the face inside the raised edge, so the regular thumb needs no separate
    // fill.
    DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    return;
  }
  fill_sys(hdc, thumb, COLOR_3DFACE);
  draw_flat_frame(hdc, thumb, look.mode, look.thumb_hot, look.thumb_pushed);
}

}  // namespace

// Non-flat: a checked button that is also pushed shows pushed, not latched, and a disabled one
// that is neither gets a plain face. Flat: sunk (pushed or checked) draws a one-pixel sunken edge,
// hot a raised one, and otherwise r is only shrunk by one so the returned inside keeps the same
// inset.
RECT draw_tool_button(HDC hdc, RECT r, const ToolButtonLook& look) {
  bool sunk = look.pushed || look.checked;
  if (!look.flat) {
    if (!look.disabled || sunk) return draw_push_face(hdc, r, look.pushed, false, look.checked && !look.pushed, false);
    return draw_push_face(hdc, r, false, false, false, false);
  }
  if (sunk) {
    DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    // The pattern fills the inside left by BF_ADJUST, so the sunken edge stays visible around it.
    if (look.checked && !look.hot && !look.pushed) fill_checked_pattern(hdc, r);
  } else if (look.hot) {
    DrawEdge(hdc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  } else {
    InflateRect(&r, -1, -1);
  }
  return r;
}

void draw_tool_separator(HDC hdc, const RECT& r) {
  // Example r={10,0,16,20}: mid is 13, and the etched left side goes on {12,1,14,19}, one pixel in
  // from top and bottom.
  int mid = (r.left + r.right) / 2;
  draw_etched(hdc, RECT{mid - 1, r.top + 1, mid + 1, r.bottom - 1}, BF_LEFT);
}

void draw_drop_arrow(HDC hdc, const RECT& r, bool disabled) {
  // A triangle of three rows, five pixels wide at the top.
  constexpr int kArrowWidth = 5;
  // Row i spans x+i to x+5-i, giving widths 5, 3, 1. For r={0,0,11,10}, x=3 and y=4, so the rows
  // are [3,8) at y 4, [4,7) at y 5 and [5,6) at y 6.
  int x = (r.left + r.right - kArrowWidth) / 2;
  int y = (r.top + r.bottom) / 2 - 1;
  auto rows = [&](int dx, int dy, int colour) {
    for (int i = 0; i < (kArrowWidth + 1) / 2; ++i) {
      RECT line{x + dx + i, y + dy + i, x + dx + kArrowWidth - i, y + dy + i + 1};
      fill_sys(hdc, line, colour);
    }
  };
  if (disabled) {
    // The highlight copy goes first, one pixel down and right, so the grey rows drawn on top leave
    // it showing as an emboss.
    rows(1, 1, COLOR_3DHILIGHT);
    rows(0, 0, COLOR_GRAYTEXT);
  } else {
    rows(0, 0, COLOR_BTNTEXT);
  }
}

void draw_disabled_image(HDC hdc, HIMAGELIST list, int index, int x, int y) {
  int cx = 0, cy = 0;
  // The list hands out a new icon; it is drawn greyed with DSS_DISABLED at the list's image size,
  // then destroyed.
  HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
  if (!icon || !ImageList_GetIconSize(list, &cx, &cy)) return;
  DrawStateA(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, cx, cy, DST_ICON | DSS_DISABLED);
  DestroyIcon(icon);
}

void draw_band_gripper(HDC hdc, const RECT& r, bool vertical) {
  RECT bar = r;
  DrawEdge(hdc, &bar, BDR_RAISEDINNER, BF_RECT);
  (void)vertical;  // the same raised bar, whichever way it runs
}

void draw_chevron(HDC hdc, const RECT& r, bool vertical) {
  // Two arrow heads one after the other, each three pixels deep, pointing along the bar.
  constexpr int kDepth = 3;
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // With kDepth 3, the first head's columns sit at offsets -3..0 and the second's at 1..4. Each
  // column is 2*half+1 long (7, 5, 3, 1), so both heads point toward larger x or y.
  for (int arrow = 0; arrow < 2; ++arrow)
    for (int i = 0; i <= kDepth; ++i) {
      int along = arrow * (kDepth + 1) + i - kDepth;  // the two heads sit either side of the centre
      int half = kDepth - i;
      RECT dot = vertical ? RECT{cx - half, cy + along, cx + half + 1, cy + along + 1}
                          : RECT{cx + along, cy - half, cx + along + 1, cy + half + 1};
      fill_sys(hdc, dot, COLOR_BTNTEXT);
    }
}

// Arrows are drawn first, then the track is split at the thumb so the two page areas and the thumb
// never overdraw each other. Vertical example: track {0,16,16,200} and thumb {0,50,16,80} give
// before {0,16,16,50} and after {0,80,16,200}.
void draw_scroll_bar(HDC hdc, const ScrollBarLook& look) {
  draw_bar_arrow(hdc, look.first_arrow, look.vertical ? ArrowDirection::Up : ArrowDirection::Left, look.first_pushed,
                 look.first_disabled, look.first_hot, look.mode);
  draw_bar_arrow(hdc, look.last_arrow, look.vertical ? ArrowDirection::Down : ArrowDirection::Right, look.last_pushed,
                 look.last_disabled, look.last_hot, look.mode);
  if (empty(look.track)) return;
  HBRUSH ground = look.track_brush ? look.track_brush : GetSysColorBrush(COLOR_SCROLLBAR);
  RECT before = look.track, after = look.track;
  if (!empty(look.thumb)) {
    if (look.vertical) {
      before.bottom = look.thumb.top;
      after.top = look.thumb.bottom;
    } else {
      before.right = look.thumb.left;
      after.left = look.thumb.right;
    }
  } else {
    // With no thumb, the whole track is the first page area, so pressed_page 1 darkens all of it.
    after = RECT{};
  }
  // A held page area shows dark, the way the classic bar inverts it.
  auto ground_of = [&](int page) { return look.pressed_page == page ? GetSysColorBrush(COLOR_3DDKSHADOW) : ground; };
  if (!empty(before)) FillRect(hdc, &before, ground_of(1));
  if (!empty(after)) FillRect(hdc, &after, ground_of(2));
  if (!empty(look.thumb)) draw_bar_thumb(hdc, look);
}

void draw_control_text(HDC hdc, std::string_view text, RECT r, UINT format, bool disabled) {
  // Empty text returns before the DC's background mode is touched.
  if (text.empty()) return;
  std::string copy(text);
  // Transparent mode draws only the glyphs over whatever face is already there; mode and colour
  // are put back before returning.
  int old_mode = SetBkMode(hdc, TRANSPARENT);
  if (disabled) {
    // Embossed: a highlight copy one pixel down and right, then the grey text.
    COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_3DHILIGHT));
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    DrawTextA(hdc, copy.c_str(), static_cast<int>(copy.size()), &shifted, format);
    SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(hdc, copy.c_str(), static_cast<int>(copy.size()), &r, format);
    SetTextColor(hdc, old);
  } else {
    // Enabled text keeps the DC's current colour, which is how draw_list_item and draw_tab_text
    // pass in their colours.
    DrawTextA(hdc, copy.c_str(), static_cast<int>(copy.size()), &r, format);
  }
  SetBkMode(hdc, old_mode);
}

RECT measure_control_text(HDC hdc, std::string_view text, RECT r, UINT format) {
  // Empty text is measured as one space so the result keeps a line's height, then its width
  // collapses to zero.
  std::string copy(text.empty() ? std::string_view(" ") : text);
  DrawTextA(hdc, copy.c_str(), static_cast<int>(copy.size()), &r, format | DT_CALCRECT);
  if (text.empty()) r.right = r.left;
  return r;
}

namespace {

// A one-pixel line of a system colour, from (x0, y0) to (x1, y1) exclusive, either across or down.
void tab_line(HDC hdc, int x0, int y0, int x1, int y1, int colour) {
  // max turns equal endpoints into one pixel, e.g. (5,7,5,7) fills {5,7,6,8}; the corner calls
  // below rely on it.
  RECT r{x0, y0, std::max(x1, x0 + 1), std::max(y1, y0 + 1)};
  fill_sys(hdc, r, colour);
}

}  // namespace

void draw_tab_body(HDC hdc, const RECT& body) {
  RECT r = body;
  // The face is filled before the edge; without BF_ADJUST the edge lands on the outer pixels of
  // the filled area.
  fill_sys(hdc, r, COLOR_3DFACE);
  DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_SOFT);
}

void draw_tab(HDC hdc, const RECT& r, TabSide side, bool selected) {
  if (empty(r)) return;
  // The face reaches one pixel past the tab into the body's edge when selected.
  RECT face = r;
  if (selected) {
    switch (side) {
      case TabSide::Top: face.bottom += 1; break;
      case TabSide::Bottom: face.top -= 1; break;
      case TabSide::Left: face.right += 1; break;
      case TabSide::Right: face.left -= 1; break;
    }
  }
  fill_sys(hdc, face, COLOR_3DFACE);
  // These are the last pixel row and column inside r (inclusive), while tab_line's ends are
  // exclusive.
  const int l = r.left, t = r.top, rt = r.right - 1, b = r.bottom - 1;
  switch (side) {
    case TabSide::Top:
      tab_line(hdc, l, t + 2, l, face.bottom, COLOR_3DHILIGHT);    // left
      tab_line(hdc, l + 1, t + 1, l + 1, t + 1, COLOR_3DHILIGHT);  // corner
      tab_line(hdc, l + 2, t, rt - 1, t, COLOR_3DHILIGHT);         // top
      tab_line(hdc, rt - 1, t + 1, rt - 1, face.bottom, COLOR_3DSHADOW);
      tab_line(hdc, rt, t + 2, rt, face.bottom, COLOR_3DDKSHADOW);    // right
      // This dark corner pixel overwrites the first shadow pixel drawn at (rt-1,t+1), so the order
      // of these two calls matters.
      tab_line(hdc, rt - 1, t + 1, rt - 1, t + 1, COLOR_3DDKSHADOW);  // corner
      break;
    case TabSide::Bottom:
      tab_line(hdc, l, face.top, l, b - 1, COLOR_3DHILIGHT);
      tab_line(hdc, l + 1, b - 1, l + 1, b - 1, COLOR_3DSHADOW);
      tab_line(hdc, l + 2, b, rt - 1, b, COLOR_3DDKSHADOW);
      tab_line(hdc, l + 2, b - 1, rt - 1, b - 1, COLOR_3DSHADOW);
      tab_line(hdc, rt, face.top, rt, b - 1, COLOR_3DDKSHADOW);
      tab_line(hdc, rt - 1, face.top, rt - 1, b - 1, COLOR_3DSHADOW);
      break;
    case TabSide::Left:
      tab_line(hdc, l + 2, t, face.right, t, COLOR_3DHILIGHT);
      tab_line(hdc, l + 1, t + 1, l + 1, t + 1, COLOR_3DHILIGHT);
      tab_line(hdc, l, t + 2, l, b - 1, COLOR_3DHILIGHT);
      tab_line(hdc, l + 1, b - 1, l + 1, b - 1, COLOR_3DSHADOW);
      tab_line(hdc, l + 2, b, face.right, b, COLOR_3DDKSHADOW);
      tab_line(hdc, l + 2, b - 1, face.right, b - 1, COLOR_3DSHADOW);
      break;
    case TabSide::Right:
      tab_line(hdc, face.left, t, rt - 1, t, COLOR_3DHILIGHT);
      tab_line(hdc, rt - 1, t + 1, rt - 1, t + 1, COLOR_3DDKSHADOW);
      tab_line(hdc, rt, t + 2, rt, b - 1, COLOR_3DDKSHADOW);
      tab_line(hdc, rt - 1, t + 2, rt - 1, b - 1, COLOR_3DSHADOW);
      tab_line(hdc, face.left, b, rt - 1, b, COLOR_3DDKSHADOW);
      tab_line(hdc, face.left, b - 1, rt - 1, b - 1, COLOR_3DSHADOW);
      break;
  }
}

// Selected: face, then a one-pixel sunken edge when flat or a two-pixel one otherwise. Unselected
// non-flat: a raised edge with BF_MIDDLE filling the face. Unselected flat: face only, plus a
// raised inner edge while hot.
void draw_tab_button(HDC hdc, const RECT& r, bool selected, bool hot, bool flat) {
  if (empty(r)) return;
  RECT copy = r;
  if (selected) {
    // A pressed button tab shows the checked pattern of a latched button.
    fill_sys(hdc, copy, COLOR_3DFACE);
    DrawEdge(hdc, &copy, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  } else if (!flat) {
    DrawEdge(hdc, &copy, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  } else {
    fill_sys(hdc, copy, COLOR_3DFACE);
    if (hot) DrawEdge(hdc, &copy, BDR_RAISEDINNER, BF_RECT);
  }
}

void draw_tab_separator(HDC hdc, const RECT& r) {
  if (empty(r)) return;
  // Example r={20,0,26,20}: x is 22, and etched left and right sides are drawn on the two-pixel
  // column {22,0,24,20}.
  int x = r.left + (r.right - r.left) / 2 - 1;
  RECT line{x, r.top, x + 2, r.bottom};
  draw_etched(hdc, line, BF_LEFT | BF_RIGHT);
}

void draw_tab_text(HDC hdc, std::string_view text, RECT r, bool hot, bool disabled) {
  // The hot colour applies only when enabled, since the disabled path in draw_control_text sets
  // its own colours; the old colour is put back afterwards.
  COLORREF old = SetTextColor(hdc, GetSysColor(hot && !disabled ? COLOR_HOTLIGHT : COLOR_BTNTEXT));
  draw_control_text(hdc, text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, disabled);
  SetTextColor(hdc, old);
}

HBRUSH default_control_brush(HDC hdc, UINT ctlcolor_message) {
  // The DC's colours are set and not restored, because the caller draws the control with them;
  // scroll bars get window colours but the scroll-bar brush.
  switch (ctlcolor_message) {
    case WM_CTLCOLORSCROLLBAR:
      SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      return GetSysColorBrush(COLOR_SCROLLBAR);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      return GetSysColorBrush(COLOR_WINDOW);
    default:  // buttons, statics, dialogs and message boxes
      SetBkColor(hdc, GetSysColor(COLOR_3DFACE));
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      return GetSysColorBrush(COLOR_3DFACE);
  }
}

HBRUSH control_brush(HWND control, HDC hdc, UINT ctlcolor_message) {
  HWND parent = GetParent(control);
  // A control without a parent sends the message to itself.
  if (!parent) parent = control;
  auto answer = reinterpret_cast<HBRUSH>(
      SendMessageA(parent, ctlcolor_message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(control)));
  // A parent that leaves the message to a procedure without an answer gets the default look.
  return answer ? answer : default_control_brush(hdc, ctlcolor_message);
}

HFONT control_font(HFONT set_font) {
  // The stock GUI font is used when WM_SETFONT gave none (null).
  return set_font ? set_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// max makes a zero or negative measured height come out as 1.
int control_text_height(HFONT set_font) { return std::max(1, FontDc(HWND{}, control_font(set_font)).text_height()); }

void draw_list_item(HDC hdc, RECT r, std::string_view text, UINT format, bool selected, bool focused, bool disabled) {
  constexpr int kTextIndent = 2;
  COLORREF old = GetTextColor(hdc);
  // An unselected row gets no fill, so its background is whatever the caller painted.
  if (selected) {
    fill_sys(hdc, r, COLOR_HIGHLIGHT);
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  RECT t = r;
  t.left += kTextIndent;
  draw_control_text(hdc, text, t, format, disabled);
  SetTextColor(hdc, old);
  // The focus rectangle covers the whole row, not the indented text rect, and is drawn last so
  // nothing paints over it.
  if (focused) draw_focus(hdc, r);
}

// dis is taken by value, and the parent gets a pointer to this copy, valid while SendMessageA
// runs; changes the parent makes to it do not reach the caller.
void send_draw_item(DRAWITEMSTRUCT dis) {
  if (HWND parent = GetParent(dis.hwndItem))
    SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

}  // namespace platform::controls
