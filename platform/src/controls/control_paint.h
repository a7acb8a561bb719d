// The classic look of the standard controls, in one place: 3D edges, push-button faces, check
// and radio marks, arrow buttons, scroll bars, focus rectangles, grey text and the colours a
// control asks its parent for. Every control draws through these functions, so no control names
// a colour or draws an edge of its own.
#pragma once

#include <string_view>

#include "platform/gdi_scope.h"
#include "windows.h"

namespace platform::controls {

// Fills with a system colour (COLOR_ index).
void fill_sys(HDC hdc, const RECT& r, int colour);

// A push button's face and edges; answers the inside, where the text goes. `pushed` sinks the
// face, `is_default` adds the dark outer frame of the default button, `latched` shows the
// checked pattern of a push-like check box.
RECT draw_push_face(HDC hdc, RECT r, bool pushed, bool is_default, bool latched, bool flat);

enum class MarkKind { Check, Radio, ThreeState };
// The box of a check box or the circle of a radio button, `size` pixels square at the top-left
// of `box`; `state` is BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void draw_mark(HDC hdc, const RECT& box, MarkKind kind, UINT state, bool pushed, bool disabled, bool flat);
// The side of the square of a check or radio mark.
int mark_size();

// A group box frame: an etched rectangle whose top line is broken by the caption.
void draw_group_frame(HDC hdc, RECT frame, int caption_left, int caption_right);
void draw_etched(HDC hdc, RECT r, UINT sides);
void draw_sunken_border(HDC hdc, RECT& r);
void draw_focus(HDC hdc, const RECT& r);

enum class ArrowDirection { Up, Down, Left, Right };
void draw_arrow_button(HDC hdc, const RECT& r, ArrowDirection direction, bool pushed, bool disabled);
// The arrow button at the right of a drop-down combo box.
void draw_combo_button(HDC hdc, const RECT& r, bool pushed, bool disabled);

// A scroll bar in its parts; empty rectangles are not drawn.
struct ScrollBarLook {
  bool vertical = true;
  RECT first_arrow{};  // up or left
  RECT last_arrow{};   // down or right
  RECT track{};        // between the arrows
  RECT thumb{};        // empty when there is none
  bool first_pushed = false, last_pushed = false;
  bool first_disabled = false, last_disabled = false;
  int pressed_page = 0;  // 1: the track before the thumb is held down, 2: the track after it
  HBRUSH track_brush{};  // from WM_CTLCOLORSCROLLBAR; null for the system colour
};
void draw_scroll_bar(HDC hdc, const ScrollBarLook& look);

// Text in a control: `format` is DrawTextA's; a disabled control shows it embossed in grey.
// Prefix characters ("&x") underline the next character unless DT_NOPREFIX is given.
void draw_control_text(HDC hdc, std::string_view text, RECT r, UINT format, bool disabled);
// The extent DrawTextA gives the text with DT_CALCRECT in the width of `r`.
RECT measure_control_text(HDC hdc, std::string_view text, RECT r, UINT format);

// The background brush of a control: WM_CTLCOLORxxx goes to the parent (which may also set the
// DC's colours); the default answer of DefWindowProcA when the parent gives none.
HBRUSH control_brush(HWND control, HDC hdc, UINT ctlcolor_message);
// DefWindowProcA's answer to WM_CTLCOLORxxx: sets the DC's text and background colours and
// answers the system brush for that kind of control.
HBRUSH default_control_brush(HDC hdc, UINT ctlcolor_message);

// The font a control draws with: the one WM_SETFONT gave it, else the system's GUI font.
HFONT control_font(HFONT set_font);

// An item of a list (a list box's row, a combo box's field): the highlight when selected, the
// text two pixels in from the left, the focus rectangle when focused.
void draw_list_item(HDC hdc, RECT r, std::string_view text, UINT format, bool selected, bool focused,
                    bool disabled);

// Asks the parent of the item's window to draw an owner-drawn item (WM_DRAWITEM).
void send_draw_item(DRAWITEMSTRUCT dis);

}  // namespace platform::controls
