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

// A toolbar button's face; answers the inside, where the image and text go. A flat button shows
// an edge only while hot (raised) or pushed or checked (sunk); a checked button that is not hot
// shows the checked pattern.
struct ToolButtonLook {
  bool flat = false;
  bool hot = false;
  bool pushed = false;
  bool checked = false;
  bool disabled = false;
};
RECT draw_tool_button(HDC hdc, RECT r, const ToolButtonLook& look);
// The etched line of a flat toolbar's separator, down the middle of `r`.
void draw_tool_separator(HDC hdc, const RECT& r);
// The small down arrow of a drop-down button, centred in `r`.
void draw_drop_arrow(HDC hdc, const RECT& r, bool disabled);
// An image of a list in the embossed grey of a disabled control.
void draw_disabled_image(HDC hdc, HIMAGELIST list, int index, int x, int y);
// A rebar band's gripper: a thin raised bar along the band's thickness.
void draw_band_gripper(HDC hdc, const RECT& r, bool vertical);
// A rebar band's chevron: two small arrows pointing along the bar, to the rest of the band.
void draw_chevron(HDC hdc, const RECT& r, bool vertical);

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
  // The look (FSB_REGULAR_MODE, FSB_ENCARTA_MODE, FSB_FLAT_MODE) and, for the flat looks, the
  // part under the mouse and the thumb held by it.
  int mode = 0;
  bool first_hot = false, last_hot = false, thumb_hot = false, thumb_pushed = false;
};
void draw_scroll_bar(HDC hdc, const ScrollBarLook& look);

// Text in a control: `format` is DrawTextA's; a disabled control shows it embossed in grey.
// Prefix characters ("&x") underline the next character unless DT_NOPREFIX is given.
void draw_control_text(HDC hdc, std::string_view text, RECT r, UINT format, bool disabled);
// The extent DrawTextA gives the text with DT_CALCRECT in the width of `r`.
RECT measure_control_text(HDC hdc, std::string_view text, RECT r, UINT format);

// The tab control. `side` is where the tabs stand against the body (the display area's frame).
enum class TabSide { Top, Bottom, Left, Right };
// The body: a raised frame around the display area.
void draw_tab_body(HDC hdc, const RECT& body);
// One tab: the face and the three edges away from the body, rounded at the corners. A selected
// tab (`r` already enlarged) also covers the body's edge where it meets it, so that it opens
// into the body.
void draw_tab(HDC hdc, const RECT& r, TabSide side, bool selected);
// A tab in the look of a button: raised, or sunk when selected. A flat button shows its edge
// only when selected (sunk) or hot (raised).
void draw_tab_button(HDC hdc, const RECT& r, bool selected, bool hot, bool flat);
// The etched line between two flat buttons, in the gap `r`.
void draw_tab_separator(HDC hdc, const RECT& r);
// A tab's label, centred: the hot-track colour while the mouse is over it.
void draw_tab_text(HDC hdc, std::string_view text, RECT r, bool hot, bool disabled);

// The background brush of a control: WM_CTLCOLORxxx goes to the parent (which may also set the
// DC's colours); the default answer of DefWindowProcA when the parent gives none.
HBRUSH control_brush(HWND control, HDC hdc, UINT ctlcolor_message);
// DefWindowProcA's answer to WM_CTLCOLORxxx: sets the DC's text and background colours and
// answers the system brush for that kind of control.
HBRUSH default_control_brush(HDC hdc, UINT ctlcolor_message);

// The font a control draws with: the one WM_SETFONT gave it, else the system's GUI font.
HFONT control_font(HFONT set_font);
// The height of a line of that font's text (at least 1), measured on the screen's DC.
int control_text_height(HFONT set_font);

// An item of a list (a list box's row, a combo box's field): the highlight when selected, the
// text two pixels in from the left, the focus rectangle when focused.
void draw_list_item(HDC hdc, RECT r, std::string_view text, UINT format, bool selected, bool focused, bool disabled);

// Asks the parent of the item's window to draw an owner-drawn item (WM_DRAWITEM).
void send_draw_item(DRAWITEMSTRUCT dis);

}  // namespace platform::controls
