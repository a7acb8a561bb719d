// The "BUTTON" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons. A press takes the capture and clicks only when the button goes up inside; Space does
// the same from the keyboard. Auto check boxes and auto radio buttons change their own state
// (an auto radio button unchecks the others of its group) before BN_CLICKED goes to the parent.
#include <algorithm>
#include <string>

#include "system_controls/button_internal.h"
#include "system_controls/control_paint.h"
#include "system_controls/control_state.h"
#include "system_controls/system_classes.h"
#include "system_controls/window_text.h"

namespace platform::controls {
namespace {

constexpr int kMarkTextGap = 4;      // between a check mark and its text
constexpr int kGroupTextIndent = 8;  // where a group box caption starts
constexpr int kFocusInset = 3;       // focus rectangle inside a push button

// Per-window state, created on WM_NCCREATE and erased on WM_NCDESTROY by button_proc. The low two
// bits of state hold the check value (BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE), which is
// why the code masks with 3 throughout; BST_PUSHED and BST_FOCUS sit above them.
struct ButtonState {
  UINT state = BST_UNCHECKED;  // check bits, BST_PUSHED, BST_FOCUS
  HFONT font{};
  // Set by BM_SETIMAGE and never deleted here; shown only while the style also has BS_BITMAP, or
  // BS_ICON for the icon.
  HBITMAP bitmap{};
  HICON icon{};
  // True from a left press until release, capture loss or focus loss; only a release while it is
  // set can click.
  bool mouse_tracking = false;
  // Set only by a first Space press, so a key-up whose press went elsewhere does not click.
  bool space_down = false;
  // Checked only on mouse release, not for Space.
  bool dont_click = false;
  // Set by repaint and reset by paint_owner_drawn, so a WM_PAINT that no state change caused
  // reports ODA_DRAWENTIRE.
  UINT next_action = ODA_DRAWENTIRE;  // what the next owner-drawn paint reports
};

ControlStates<ButtonState>& states() { return control_states<ButtonState>(); }

// The six types that carry a check value; BM_GETCHECK answers 0 and BM_SETCHECK does nothing for
// any other type.
bool is_check_type(UINT type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE: return true;
  }
  return false;
}

bool is_radio_type(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool is_three_state(UINT type) { return type == BS_3STATE || type == BS_AUTO3STATE; }
bool is_push_type(UINT type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON; }

// WM_COMMAND carries the control ID in the low word and the code in the high word of wParam, with
// the button as lParam; a button without a parent notifies no one.
void notify(HWND hwnd, int code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// The action is stored before the synchronous UpdateWindow so the owner-drawn paint it triggers
// reports why it happened.
void repaint(HWND hwnd, ButtonState& s, UINT action) {
  s.next_action = action;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// --- painting ---

UINT text_format(DWORD style, bool push) {
  // BS_CENTER is BS_LEFT|BS_RIGHT and BS_VCENTER is BS_TOP|BS_BOTTOM, so each masked switch sees
  // one of four values; with neither horizontal bit a push button centres and the others go left.
  // Vertical placement is added only for single-line text, where DrawText honours it.
  UINT f = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  switch (style & BS_CENTER) {
    case BS_LEFT: f |= DT_LEFT; break;
    case BS_RIGHT: f |= DT_RIGHT; break;
    case BS_CENTER: f |= DT_CENTER; break;
    default: f |= push ? DT_CENTER : DT_LEFT; break;
  }
  if (!(style & BS_MULTILINE)) {
    switch (style & BS_VCENTER) {
      case BS_TOP: f |= DT_TOP; break;
      case BS_BOTTOM: f |= DT_BOTTOM; break;
      default: f |= DT_VCENTER; break;
    }
  }
  return f;
}

// Where text of the format lands inside `r`, for the focus rectangle.
RECT text_box(HDC hdc, const std::string& text, RECT r, UINT format) {
  // Alignment flags are dropped for the measurement so m gives only the text's size, and the
  // position is worked out by hand: r from 10 to 110 and text 40 wide with DT_CENTER gives x = 10
  // + (100 - 40) / 2 = 40.
  RECT m = measure_control_text(hdc, text, r, format & ~(DT_VCENTER | DT_BOTTOM | DT_CENTER | DT_RIGHT));
  int w = m.right - m.left, h = m.bottom - m.top;
  int x = r.left, y = r.top;
  if (format & DT_CENTER) x = r.left + (r.right - r.left - w) / 2;
  if (format & DT_RIGHT) x = r.right - w;
  if (format & DT_VCENTER) y = r.top + (r.bottom - r.top - h) / 2;
  if (format & DT_BOTTOM) y = r.bottom - h;
  return RECT{x, y, x + w, y + h};
}

void draw_image_or_text(HDC hdc, HWND hwnd, const ButtonState& s, RECT r, UINT format, bool disabled) {
  DWORD style = style_of(hwnd);
  // An icon wins over a bitmap, and either wins over text; each needs both its style bit and a
  // handle.
  if ((style & BS_ICON) && s.icon) {
    int size = GetSystemMetrics(SM_CXICON);
    ICONINFO ii{};
    // GetIconInfo hands back bitmaps the caller must delete; the colour bitmap's width sizes the
    // icon, else SM_CXICON is used.
    if (GetIconInfo(s.icon, &ii)) {
      BITMAP bm{};
      if (ii.hbmColor && GetObjectA(ii.hbmColor, sizeof bm, &bm)) size = bm.bmWidth;
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
      if (ii.hbmMask) DeleteObject(ii.hbmMask);
    }
    DrawIconEx(hdc, r.left + (r.right - r.left - size) / 2, r.top + (r.bottom - r.top - size) / 2, s.icon, size, size,
               0, nullptr, DI_NORMAL);
    return;
  }
  if ((style & BS_BITMAP) && s.bitmap) {
    BITMAP bm{};
    if (GetObjectA(s.bitmap, sizeof bm, &bm)) {
      HDC mem = CreateCompatibleDC(hdc);
      HGDIOBJ old = SelectObject(mem, s.bitmap);
      // The image is centred; one larger than r gets a negative offset and overhangs on both
      // sides.
      BitBlt(hdc, r.left + (r.right - r.left - bm.bmWidth) / 2, r.top + (r.bottom - r.top - bm.bmHeight) / 2,
             bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
    }
    return;
  }
  draw_control_text(hdc, text_of(hwnd), r, format, disabled);
}

// latched is set for a push-like check box that is checked or indeterminate: the face looks
// pressed and the content shifts one pixel right and down, as for a real press.
void paint_push(HWND hwnd, HDC hdc, const ButtonState& s, RECT client, bool latched) {
  DWORD style = style_of(hwnd);
  UINT type = style & BS_TYPEMASK;
  bool pushed = s.state & BST_PUSHED;
  bool disabled = !IsWindowEnabled(hwnd);
  RECT inside = draw_push_face(hdc, client, pushed, type == BS_DEFPUSHBUTTON, latched && !pushed, style & BS_FLAT);
  RECT text = inside;
  if (pushed || latched) OffsetRect(&text, 1, 1);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  draw_image_or_text(hdc, hwnd, s, text, text_format(style, true), disabled);
  if (s.state & BST_FOCUS) {
    RECT focus = client;
    // The focus rectangle sits 3 pixels in, 4 for a default push button: a 75x23 client gives
    // 69x17, or 67x15.
    InflateRect(&focus, -kFocusInset - (type == BS_DEFPUSHBUTTON ? 1 : 0),
                -kFocusInset - (type == BS_DEFPUSHBUTTON ? 1 : 0));
    draw_focus(hdc, focus);
  }
}

void paint_check(HWND hwnd, HDC hdc, const ButtonState& s, RECT client) {
  DWORD style = style_of(hwnd);
  UINT type = style & BS_TYPEMASK;
  bool disabled = !IsWindowEnabled(hwnd);
  int size = mark_size();
  bool mark_right = style & BS_LEFTTEXT;
  // The mark is centred vertically unless BS_TOP or BS_BOTTOM is the whole vertical setting;
  // BS_LEFTTEXT puts it at the right with the text to its left.
  int top = client.top + (client.bottom - client.top - size) / 2;
  if ((style & BS_VCENTER) == BS_TOP) top = client.top;
  if ((style & BS_VCENTER) == BS_BOTTOM) top = client.bottom - size;
  RECT box{mark_right ? client.right - size : client.left, top, 0, 0};
  MarkKind kind = is_radio_type(type) ? MarkKind::Radio : is_three_state(type) ? MarkKind::ThreeState : MarkKind::Check;
  draw_mark(hdc, box, kind, s.state & 3, s.state & BST_PUSHED, disabled, style & BS_FLAT);
  RECT text = client;
  // Text starts past the mark and the gap: a 13-pixel mark at client.left 0 leaves text from 17.
  if (mark_right) text.right -= size + kMarkTextGap;
  else text.left += size + kMarkTextGap;
  UINT format = text_format(style, false);
  std::string t = text_of(hwnd);
  draw_image_or_text(hdc, hwnd, s, text, format, disabled);
  // The focus rectangle hugs the measured text, one pixel wider each way and clipped to the
  // client; with no text none is drawn.
  if ((s.state & BST_FOCUS) && !t.empty()) {
    RECT focus = text_box(hdc, t, text, format);
    InflateRect(&focus, 1, 1);
    IntersectRect(&focus, &focus, &client);
    draw_focus(hdc, focus);
  }
}

void paint_group(HWND hwnd, HDC hdc, RECT client) {
  std::string t = text_of(hwnd);
  bool disabled = !IsWindowEnabled(hwnd);
  TEXTMETRICA tm{};
  GetTextMetricsA(hdc, &tm);
  RECT frame = client;
  // The frame's top line runs through the caption's middle: with a 16-pixel font it starts 8
  // pixels down. The frame leaves a gap from 2 pixels before the caption to 2 after its measured
  // end; with no caption both ends are equal and there is no gap.
  frame.top += tm.tmHeight / 2;
  RECT caption{client.left + kGroupTextIndent, client.top, client.right - kGroupTextIndent, client.top + tm.tmHeight};
  RECT measured = t.empty() ? RECT{} : measure_control_text(hdc, t, caption, DT_SINGLELINE | DT_LEFT);
  draw_group_frame(hdc, frame, caption.left - 2, t.empty() ? caption.left - 2 : measured.right + 2);
  draw_control_text(hdc, t, caption, DT_SINGLELINE | DT_LEFT | DT_TOP, disabled);
}

void paint_owner_drawn(HWND hwnd, HDC hdc, ButtonState& s, RECT client) {
  // Pushed, focused and disabled map onto ODS_SELECTED, ODS_FOCUS and ODS_DISABLED; the check
  // value is not passed to the owner.
  const UINT state = ((s.state & BST_PUSHED) ? ODS_SELECTED : 0) | ((s.state & BST_FOCUS) ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  const DRAWITEMSTRUCT dis{
      ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, s.next_action, state, hwnd, hdc, client, 0};
  s.next_action = ODA_DRAWENTIRE;
  send_draw_item(dis);
}

LRESULT on_paint(HWND hwnd, ButtonState& s) {
  PaintScope paint(hwnd, control_font(s.font));
  if (!paint) return 0;
  HDC hdc = paint.dc();
  RECT client = paint.client();
  DWORD style = style_of(hwnd);
  UINT type = style & BS_TYPEMASK;
  // Push buttons ask for the button colours, the others paint on their parent's ground.
  bool push_look = is_push_type(type) || type == BS_OWNERDRAW || (is_check_type(type) && (style & BS_PUSHLIKE));
  HBRUSH ground = control_brush(hwnd, hdc, push_look ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
  FillRect(hdc, &client, ground);
  // Push-like check types are drawn as push buttons that stay pressed while not unchecked.
  if (type == BS_OWNERDRAW) paint_owner_drawn(hwnd, hdc, s, client);
  else if (type == BS_GROUPBOX) paint_group(hwnd, hdc, client);
  else if (is_check_type(type) && (style & BS_PUSHLIKE))
    paint_push(hwnd, hdc, s, client, (s.state & 3) != BST_UNCHECKED);
  else if (is_check_type(type)) paint_check(hwnd, hdc, s, client);
  else paint_push(hwnd, hdc, s, client, false);
  return 0;
}

// --- state ---

LRESULT set_check(HWND hwnd, ButtonState& s, WPARAM value) {
  // Only check types take a check; BST_INDETERMINATE sent to a BS_CHECKBOX becomes BST_CHECKED.
  UINT type = style_of(hwnd) & BS_TYPEMASK;
  if (!is_check_type(type)) return 0;
  UINT check = static_cast<UINT>(value) & 3;
  if (check == BST_INDETERMINATE && !is_three_state(type)) check = BST_CHECKED;
  if (check > BST_INDETERMINATE) check = BST_INDETERMINATE;
  if (is_radio_type(type)) {
    // The checked radio button of a group is the one Tab reaches.
    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    LONG wanted = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    if (wanted != style) SetWindowLongA(hwnd, GWL_STYLE, wanted);
  }
  // The tab stop above is set even when the value is unchanged; an unchanged value causes no
  // repaint.
  if ((s.state & 3) == check) return 0;
  s.state = (s.state & ~3u) | check;
  repaint(hwnd, s, ODA_SELECT);
  return 0;
}

LRESULT set_pushed(HWND hwnd, ButtonState& s, bool pushed) {
  // No change means no repaint, so mouse moves that stay on one side of the edge cost nothing.
  bool now = s.state & BST_PUSHED;
  if (now == pushed) return 0;
  s.state = pushed ? (s.state | BST_PUSHED) : (s.state & ~static_cast<UINT>(BST_PUSHED));
  repaint(hwnd, s, ODA_SELECT);
  return 0;
}

void uncheck_group_siblings(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  // GetNextDlgGroupItem wraps round the group, so the walk ends on returning to this button or on
  // null. Each sibling is unchecked by BM_SETCHECK, so it repaints and updates its own tab stop.
  for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;
       other = GetNextDlgGroupItem(parent, other, FALSE)) {
    if (is_auto_radio_button(other)) SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// The click itself: the automatic types change their state, then the parent hears BN_CLICKED.
void click(HWND hwnd, ButtonState& s) {
  // State changes go through BM_SETCHECK sent to the window itself, so a subclass sees them, and
  // they land before the parent hears BN_CLICKED. Auto 3-state cycles unchecked, checked,
  // indeterminate, then unchecked; other types only notify.
  UINT type = style_of(hwnd) & BS_TYPEMASK;
  switch (type) {
    case BS_AUTOCHECKBOX: SendMessageA(hwnd, BM_SETCHECK, (s.state & 3) ? BST_UNCHECKED : BST_CHECKED, 0); break;
    case BS_AUTO3STATE: {
      UINT next = (s.state & 3) == BST_UNCHECKED ? BST_CHECKED
                  : (s.state & 3) == BST_CHECKED ? BST_INDETERMINATE
                                                 : BST_UNCHECKED;
      SendMessageA(hwnd, BM_SETCHECK, next, 0);
      break;
    }
    case BS_AUTORADIOBUTTON:
      SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      uncheck_group_siblings(hwnd);
      break;
  }
  notify(hwnd, BN_CLICKED);
}

// --- input ---

LRESULT on_button_down(HWND hwnd, ButtonState& s) {
  // SetFocus can run other windows' handlers that destroy this one, so the state is looked up
  // again before the capture is taken.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  auto still = states().hold(hwnd);
  if (!still) return 0;
  SetCapture(hwnd);
  s.mouse_tracking = true;
  set_pushed(hwnd, s, true);
  return 0;
}

LRESULT on_double_click(HWND hwnd, ButtonState& s) {
  DWORD style = style_of(hwnd);
  UINT type = style & BS_TYPEMASK;
  // Radio, owner-drawn and BS_NOTIFY buttons report a double click instead of pressing; for the
  // others it acts as a second press, which clicks on release.
  if (is_radio_type(type) || type == BS_OWNERDRAW || (style & BS_NOTIFY)) {
    notify(hwnd, BN_DOUBLECLICKED);
    return 0;
  }
  return on_button_down(hwnd, s);
}

bool point_inside(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  // Signed client coordinates: a point left of or above the button is negative and falls outside.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&client, p);
}

LRESULT on_mouse_move(HWND hwnd, ButtonState& s, LPARAM lParam) {
  if (s.mouse_tracking && GetCapture() == hwnd) set_pushed(hwnd, s, point_inside(hwnd, lParam));
  return 0;
}

LRESULT on_button_up(HWND hwnd, ButtonState& s, LPARAM lParam) {
  if (!s.mouse_tracking) return 0;
  // The point is read and mouse_tracking cleared before ReleaseCapture, so any WM_CAPTURECHANGED
  // it causes finds no press to undo; the button is unpressed before the click, so BN_CLICKED
  // handlers see it up.
  bool inside = point_inside(hwnd, lParam);
  s.mouse_tracking = false;
  auto keep = states().hold(hwnd);
  if (GetCapture() == hwnd) ReleaseCapture();
  set_pushed(hwnd, s, false);
  if (inside && !s.dont_click) click(hwnd, s);
  return 0;
}

LRESULT on_capture_changed(HWND hwnd, ButtonState& s) {
  // Capture taken away mid-press unpresses the button without a click.
  if (s.mouse_tracking) {
    s.mouse_tracking = false;
    set_pushed(hwnd, s, false);
  }
  return 0;
}

LRESULT on_key_down(HWND hwnd, ButtonState& s, WPARAM vk, LPARAM lParam) {
  // Bit 30 of lParam is set for auto-repeat, so holding Space presses once.
  if (vk != VK_SPACE || (lParam & (1 << 30))) return 0;
  s.space_down = true;
  set_pushed(hwnd, s, true);
  return 0;
}

LRESULT on_key_up(HWND hwnd, ButtonState& s, WPARAM vk) {
  if (vk != VK_SPACE || !s.space_down) return 0;
  s.space_down = false;
  bool was_pushed = s.state & BST_PUSHED;
  set_pushed(hwnd, s, false);
  // Only a press still showing clicks, so BM_SETSTATE clearing it cancels; with a mouse press
  // under way the mouse release decides instead.
  if (was_pushed && !s.mouse_tracking) click(hwnd, s);
  return 0;
}

LRESULT on_set_focus(HWND hwnd, ButtonState& s) {
  s.state |= BST_FOCUS;
  repaint(hwnd, s, ODA_FOCUS);
  if (style_of(hwnd) & BS_NOTIFY) notify(hwnd, BN_SETFOCUS);
  return 0;
}

LRESULT on_kill_focus(HWND hwnd, ButtonState& s) {
  // Losing focus ends any keyboard or mouse press without a click, and the pushed bit is cleared
  // directly so a press from BM_SETSTATE goes too.
  s.state &= ~static_cast<UINT>(BST_FOCUS);
  s.space_down = false;
  if (s.mouse_tracking && GetCapture() == hwnd) ReleaseCapture();
  s.mouse_tracking = false;
  s.state &= ~static_cast<UINT>(BST_PUSHED);
  repaint(hwnd, s, ODA_FOCUS);
  if (style_of(hwnd) & BS_NOTIFY) notify(hwnd, BN_KILLFOCUS);
  return 0;
}

LRESULT on_get_dlg_code(HWND hwnd) {
  // These codes let the dialog manager tell default from plain push buttons and find radio groups;
  // a group box answers as a static.
  switch (style_of(hwnd) & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
    case BS_PUSHBOX: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

// The dialog manager moves the default mark with push and default-push styles; on a button of
// another type (an owner-drawn one that answers as a push button) that would replace its type,
// so those two only ever change a push button.
LRESULT on_set_style(HWND hwnd, ButtonState& s, WPARAM style, LPARAM redraw) {
  LONG old = GetWindowLongA(hwnd, GWL_STYLE);
  UINT type = static_cast<UINT>(style & BS_TYPEMASK);
  const UINT old_type = static_cast<UINT>(old) & BS_TYPEMASK;
  // BS_DEFPUSHBUTTON sent to a BS_OWNERDRAW button keeps it BS_OWNERDRAW. Only the type bits of
  // the new style are used; every other style bit is kept.
  if ((type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && !is_push_type(old_type)) type = old_type;
  LONG now = (old & ~static_cast<LONG>(BS_TYPEMASK)) | static_cast<LONG>(type);
  if (now != old) SetWindowLongA(hwnd, GWL_STYLE, now);
  if (redraw) repaint(hwnd, s, ODA_DRAWENTIRE);
  return 0;
}

LRESULT on_click_message(HWND hwnd) {
  // The release's lParam 0 is the point (0, 0), inside any non-empty client, so it clicks unless
  // BM_SETDONTCLICK is set.
  if (!IsWindowEnabled(hwnd)) return 0;
  // As the system does: a press and a release at the corner, so capture and focus go as for
  // the mouse.
  SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
  return 0;
}

LRESULT on_set_image(HWND hwnd, ButtonState& s, WPARAM type, LPARAM image) {
  HANDLE old{};
  // The previous handle is returned and not deleted; unknown image types change nothing and return
  // 0.
  if (type == IMAGE_BITMAP) {
    old = s.bitmap;
    s.bitmap = reinterpret_cast<HBITMAP>(image);
  } else if (type == IMAGE_ICON) {
    old = s.icon;
    s.icon = reinterpret_cast<HICON>(image);
  } else {
    return 0;
  }
  repaint(hwnd, s, ODA_DRAWENTIRE);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT on_get_image(const ButtonState& s, WPARAM type) {
  if (type == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(s.bitmap);
  if (type == IMAGE_ICON) return reinterpret_cast<LRESULT>(s.icon);
  return 0;
}

LRESULT on_set_font(HWND hwnd, ButtonState& s, WPARAM font, LPARAM redraw) {
  s.font = reinterpret_cast<HFONT>(font);
  if (redraw) repaint(hwnd, s, ODA_DRAWENTIRE);
  return 0;
}

LRESULT on_set_text(HWND hwnd, ButtonState& s, WPARAM wParam, LPARAM lParam) {
  LRESULT r = DefWindowProcA(hwnd, WM_SETTEXT, wParam, lParam);
  // A group box's caption lies over its parent's ground, which shows through a shorter one.
  if ((style_of(hwnd) & BS_TYPEMASK) == BS_GROUPBOX) {
    if (HWND parent = GetParent(hwnd)) {
      RECT r2;
      GetWindowRect(hwnd, &r2);
      // The window rectangle is mapped from screen to the parent's client coordinates before the
      // parent is invalidated.
      MapWindowPoints(HWND{}, parent, reinterpret_cast<POINT*>(&r2), 2);
      InvalidateRect(parent, &r2, TRUE);
    }
  }
  repaint(hwnd, s, ODA_DRAWENTIRE);
  return r;
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The state is created before the hold so WM_NCCREATE and every later message find it; messages
  // before that or after WM_NCDESTROY fall to DefWindowProcA.
  if (msg == WM_NCCREATE) states().create(hwnd);
  auto hold = states().hold(hwnd);
  if (!hold) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ButtonState& s = *hold;
  switch (msg) {
    case WM_NCDESTROY: states().erase(hwnd); return 0;
    case WM_NCHITTEST:
      // A group box lets the mouse through to what lies under it.
      if ((style_of(hwnd) & BS_TYPEMASK) == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_PAINT: return on_paint(hwnd, s);
    // Nothing is erased: on_paint fills the whole client with the control brush first.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: repaint(hwnd, s, ODA_DRAWENTIRE); return 0;
    case WM_SETTEXT: return on_set_text(hwnd, s, wParam, lParam);
    case WM_SETFONT: return on_set_font(hwnd, s, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: return on_get_dlg_code(hwnd);
    case WM_SETFOCUS: return on_set_focus(hwnd, s);
    case WM_KILLFOCUS: return on_kill_focus(hwnd, s);
    case WM_LBUTTONDOWN: return on_button_down(hwnd, s);
    case WM_LBUTTONDBLCLK: return on_double_click(hwnd, s);
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, s, lParam);
    case WM_LBUTTONUP: return on_button_up(hwnd, s, lParam);
    case WM_CAPTURECHANGED: return on_capture_changed(hwnd, s);
    case WM_KEYDOWN: return on_key_down(hwnd, s, wParam, lParam);
    case WM_KEYUP: return on_key_up(hwnd, s, wParam);
    case BM_GETCHECK: return is_check_type(style_of(hwnd) & BS_TYPEMASK) ? (s.state & 3) : 0;
    case BM_SETCHECK: return set_check(hwnd, s, wParam);
    // BM_GETSTATE returns the whole state word, while BM_SETSTATE only changes the pushed look and
    // never clicks.
    case BM_GETSTATE: return s.state;
    case BM_SETSTATE: return set_pushed(hwnd, s, wParam != 0);
    case BM_SETSTYLE: return on_set_style(hwnd, s, wParam, lParam);
    case BM_CLICK: return on_click_message(hwnd);
    case BM_SETIMAGE: return on_set_image(hwnd, s, wParam, lParam);
    case BM_GETIMAGE: return on_get_image(s, wParam);
    case BM_SETDONTCLICK: s.dont_click = wParam != 0; return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const SystemClassEntry kButtonClass{
    SystemClass{"BUTTON", button_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW, -1}};

}  // namespace

// True only between WM_NCCREATE and WM_NCDESTROY of a window run by button_proc.
bool is_button_window(HWND hwnd) { return states().find(hwnd) != nullptr; }

bool is_auto_radio_button(HWND hwnd) {
  // Asked of the window, so that a subclassed or foreign radio button counts as well.
  return (SendMessageA(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
         (style_of(hwnd) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

}  // namespace platform::controls
