/*
 * Draws the parts of the standard controls with system colours through DrawFrameControl, DrawEdge,
 * FillRect and DrawTextA, and answers the background brush and font a control should use. Each
 * function takes its DC and rectangles from the caller and keeps no state between calls.
 * draw_scroll_bar and draw_list_item are built from the smaller helpers. The text helpers restore
 * the DC's background mode and text colour they change, while default_control_brush leaves the
 * colours it sets on the DC.
 */
#include "controls/control_paint.h"

#include <algorithm>
#include <string>

namespace platform::controls {
namespace {

constexpr int kMarkSize = 13;  // the classic check box and radio button square

// A rectangle with zero or negative width or height counts as empty, so inverted rectangles are
// skipped too.
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void fill_sys(HDC hdc, const RECT& r, int colour) {
  if (!empty(r)) FillRect(hdc, &r, GetSysColorBrush(colour));
}

RECT draw_push_face(HDC hdc, RECT r, bool pushed, bool is_default, bool latched, bool flat) {
  if (is_default) {
    // The default button wears one more dark frame around the usual edges.
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // Everything after this draws inside the one-pixel frame.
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
  // DFCS_ADJUSTRECT makes DrawFrameControl shrink r to the area inside the edges, which is the
  // rectangle returned for the text.
  UINT state = DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (latched ? DFCS_CHECKED : 0) | (flat ? DFCS_FLAT : 0) |
               DFCS_ADJUSTRECT;
  DrawFrameControl(hdc, &r, DFC_BUTTON, state);
  return r;
}

int mark_size() { return kMarkSize; }

void draw_mark(HDC hdc, const RECT& box, MarkKind kind, UINT state, bool pushed, bool disabled, bool flat) {
  // The mark is always kMarkSize square at the top-left of box, whatever the size of box.
  RECT r{box.left, box.top, box.left + kMarkSize, box.top + kMarkSize};
  UINT s = 0;
  switch (kind) {
    case MarkKind::Check: s = DFCS_BUTTONCHECK; break;
    case MarkKind::Radio: s = DFCS_BUTTONRADIO; break;
    // A three-state box uses the three-state pattern only when indeterminate; checked and
    // unchecked states draw as a plain check box.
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
  // DrawFrameControl takes a non-const rectangle, so a copy keeps the caller's r intact.
  RECT copy = r;
  DrawFrameControl(hdc, &copy, DFC_SCROLL, s);
}

void draw_combo_button(HDC hdc, const RECT& r, bool pushed, bool disabled) {
  if (empty(r)) return;
  RECT copy = r;
  DrawFrameControl(hdc, &copy, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
}

void draw_scroll_bar(HDC hdc, const ScrollBarLook& look) {
  draw_arrow_button(hdc, look.first_arrow, look.vertical ? ArrowDirection::Up : ArrowDirection::Left,
                    look.first_pushed, look.first_disabled);
  draw_arrow_button(hdc, look.last_arrow, look.vertical ? ArrowDirection::Down : ArrowDirection::Right,
                    look.last_pushed, look.last_disabled);
  if (empty(look.track)) return;
  HBRUSH ground = look.track_brush ? look.track_brush : GetSysColorBrush(COLOR_SCROLLBAR);
  RECT before = look.track, after = look.track;
  // The track is split at the thumb into the page areas before and after it; for a vertical track
  // from 16 to 200 with the thumb at 50..80, the fills cover 16..50 and 80..200.
  if (!empty(look.thumb)) {
    if (look.vertical) {
      before.bottom = look.thumb.top;
      after.top = look.thumb.bottom;
    } else {
      before.right = look.thumb.left;
      after.left = look.thumb.right;
    }
  } else {
    // With no thumb, the whole track counts as the page before it, so only a pressed_page of 1 can
    // darken it.
    after = RECT{};
  }
  // A held page area shows dark, the way the classic bar inverts it.
  auto ground_of = [&](int page) { return look.pressed_page == page ? GetSysColorBrush(COLOR_3DDKSHADOW) : ground; };
  if (!empty(before)) FillRect(hdc, &before, ground_of(1));
  if (!empty(after)) FillRect(hdc, &after, ground_of(2));
  if (!empty(look.thumb)) {
    RECT thumb = look.thumb;
    // A raised edge with BF_MIDDLE also fills the thumb's face.
    DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
}

void draw_control_text(HDC hdc, std::string_view text, RECT r, UINT format, bool disabled) {
  if (text.empty()) return;
  // DrawTextA gets a terminated copy, which a string_view does not promise.
  std::string copy(text);
  // Transparent mode lets the control's background show between glyphs; the old mode is restored
  // at the end.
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
    DrawTextA(hdc, copy.c_str(), static_cast<int>(copy.size()), &r, format);
  }
  SetBkMode(hdc, old_mode);
}

RECT measure_control_text(HDC hdc, std::string_view text, RECT r, UINT format) {
  // Empty text is measured as one space so the height is a line's; its width is then collapsed to
  // zero.
  std::string copy(text.empty() ? std::string_view(" ") : text);
  DrawTextA(hdc, copy.c_str(), static_cast<int>(copy.size()), &r, format | DT_CALCRECT);
  if (text.empty()) r.right = r.left;
  return r;
}

HBRUSH default_control_brush(HDC hdc, UINT ctlcolor_message) {
  switch (ctlcolor_message) {
    case WM_CTLCOLORSCROLLBAR:
      SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      // Scroll bars set window colours on the DC but answer the scroll bar brush.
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
  return set_font ? set_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void draw_list_item(HDC hdc, RECT r, std::string_view text, UINT format, bool selected, bool focused,
                    bool disabled) {
  constexpr int kTextIndent = 2;
  // The caller's text colour is saved because a selected item switches it to the highlight text
  // colour.
  COLORREF old = GetTextColor(hdc);
  if (selected) {
    fill_sys(hdc, r, COLOR_HIGHLIGHT);
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  RECT t = r;
  t.left += kTextIndent;
  draw_control_text(hdc, text, t, format, disabled);
  SetTextColor(hdc, old);
  // The focus rectangle covers the whole row, not just the indented text.
  if (focused) draw_focus(hdc, r);
}

void send_draw_item(DRAWITEMSTRUCT dis) {
  // SendMessageA waits for the parent to finish, so the address of the local copy stays valid for
  // the call; without a parent nothing is drawn.
  if (HWND parent = GetParent(dis.hwndItem)) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

}  // namespace platform::controls
