// The "COMBOBOX" class as a drop-down list (CBS_DROPDOWNLIST): a selection field with an arrow
// button, and a "ComboLBox" list in a top-level popup that drops below it (above when the screen
// has no room), follows the mouse, and closes on a click inside (a choice), a press outside,
// Esc (no choice), Enter, F4 or Alt+Up/Down. The CB_ messages go to the list as their LB_
// counterparts. The other styles show the same field; the edit field they would have is not
// built here.
#include <algorithm>
#include <string>

#include "system_controls/control_paint.h"
#include "system_controls/control_state.h"
#include "system_controls/listbox_internal.h"
#include "system_controls/system_classes.h"
#include "system_controls/window_text.h"

namespace platform::controls {
namespace {

constexpr int kFieldPad = 6;               // the field is one item high plus its edges and a pixel each way
constexpr UINT kOdsComboBoxEdit = 0x1000;  // ODS_COMBOBOXEDIT: the item drawn is the field

// Per-window state, made on WM_NCCREATE and erased on WM_NCDESTROY. list is the popup created in
// on_create and destroyed in on_destroy; field_height is the combo window's real height, 0 until
// on_create sets it.
struct ComboState {
  HWND list{};
  bool dropped = false;
  bool extended_ui = false;
  int field_height = 0;
  int dropped_height = 0;  // the list's room, from the height the window was given
  int dropped_width = 0;   // 0: as wide as the combo box
  // The selection when the list dropped; a cancel restores it, and a close that chose compares
  // against it to decide on CBN_SELCHANGE.
  int selection_before = -1;
  bool focused = false;
  bool list_scroll = false;  // the combo box was made with WS_VSCROLL, which its list takes
  HFONT font{};
};

ControlStates<ComboState>& states() { return control_states<ComboState>(); }

void notify(HWND hwnd, int code) {
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// CB_ERR and LB_ERR are both -1, so a list result passes through unchanged, and with no list every
// call fails the same way.
LRESULT list_call(const ComboState& s, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return s.list ? SendMessageA(s.list, msg, wParam, lParam) : CB_ERR;
}

int current(const ComboState& s) { return static_cast<int>(list_call(s, LB_GETCURSEL)); }

void repaint(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// At least 1, so a failed query (-1) cannot make heights zero or negative.
int item_height(const ComboState& s) { return std::max(1, static_cast<int>(list_call(s, LB_GETITEMHEIGHT))); }

RECT button_rect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  InflateRect(&r, -2, -2);
  // The button is a scroll-bar-wide strip at the right, inside a 2-pixel edge; the clamp keeps a
  // narrow combo's strip from inverting. A 120x22 client with 17-pixel scroll bars gives {101, 2,
  // 118, 20}.
  r.left = std::max(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL));
  return r;
}

void drop(HWND hwnd, ComboState& s) {
  if (s.dropped || !s.list) return;
  // The parent hears CBN_DROPDOWN first and may fill the list or destroy the combo box, hence the
  // IsWindow check.
  notify(hwnd, CBN_DROPDOWN);
  if (!IsWindow(hwnd)) return;
  s.selection_before = current(s);
  RECT combo;
  GetWindowRect(hwnd, &combo);
  int count = static_cast<int>(list_call(s, LB_GETCOUNT));
  int border = 2 * GetSystemMetrics(SM_CYBORDER);
  int wanted = std::max(1, count) * item_height(s) + border;
  // The list fits its items, is capped by the room given at creation or resize, and always shows
  // at least one item: 10 items of 16 pixels with 2 border pixels want 162, and a room of 100
  // gives 100.
  int h = std::min(wanted, std::max(s.dropped_height, item_height(s) + border));
  int w = std::max<int>(s.dropped_width, combo.right - combo.left);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int y = combo.bottom;
  // It opens below unless that passes the work area's bottom and there is room above.
  if (y + h > work.bottom && combo.top - h >= work.top) y = combo.top - h;
  s.dropped = true;
  SetWindowPos(s.list, HWND_TOPMOST, combo.left, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  int sel = current(s);
  if (sel >= 0) list_call(s, LB_SETTOPINDEX, static_cast<WPARAM>(sel));
  // The list holds the capture while dropped; close_up releases it only if the list still has it.
  SetCapture(s.list);
  repaint(hwnd);
}

void close_up(HWND hwnd, ComboState& s, bool chosen) {
  if (!s.dropped) return;
  s.dropped = false;
  if (GetCapture() == s.list) ReleaseCapture();
  ShowWindow(s.list, SW_HIDE);
  if (!chosen && current(s) != s.selection_before) {
    // Nothing chosen: what the mouse went over is forgotten.
    list_call(s, LB_SETCURSEL, static_cast<WPARAM>(s.selection_before));
  }
  // CBN_SELENDOK or CBN_SELENDCANCEL comes first, then CBN_CLOSEUP, then CBN_SELCHANGE only for a
  // choice that differs from the selection at drop time.
  notify(hwnd, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  notify(hwnd, CBN_CLOSEUP);
  if (chosen && current(s) != s.selection_before) notify(hwnd, CBN_SELCHANGE);
  repaint(hwnd);
}

// wParam says which of the list's notices came; lParam is nonzero when the mouse caused a
// selection change.
LRESULT on_list_notice(HWND hwnd, ComboState& s, WPARAM what, LPARAM from_mouse) {
  switch (what) {
    case kListChoose: close_up(hwnd, s, true); break;
    case kListCancel: close_up(hwnd, s, false); break;
    case kListSelChange:
      // The keyboard moves the choice itself; the mouse over the dropped list only points.
      if (!from_mouse) {
        // Announced now, so the close that follows has nothing more to announce.
        s.selection_before = current(s);
        repaint(hwnd);
        notify(hwnd, CBN_SELCHANGE);
      }
      break;
  }
  return 0;
}

void paint_field(HWND hwnd, HDC hdc, ComboState& s, RECT field) {
  int sel = current(s);
  DWORD style = style_of(hwnd);
  bool highlight = s.focused && !s.dropped;
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    // The owner draws the field as itemID sel (-1 with no selection, through the cast) with
    // ODS_COMBOBOXEDIT set, and gets the item data only when an item is selected.
    DRAWITEMSTRUCT dis{
        ODT_COMBOBOX,
        static_cast<UINT>(GetDlgCtrlID(hwnd)),
        static_cast<UINT>(sel),
        ODA_DRAWENTIRE,
        kOdsComboBoxEdit | (highlight ? ODS_SELECTED | ODS_FOCUS : 0u) | (IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED),
        hwnd,
        hdc,
        field,
        sel >= 0 ? static_cast<ULONG_PTR>(list_call(s, LB_GETITEMDATA, sel)) : 0};
    send_draw_item(dis);
    return;
  }
  RECT inside = field;
  InflateRect(&inside, -1, -1);
  std::string text;
  if (sel >= 0) {
    LRESULT len = list_call(s, LB_GETTEXTLEN, static_cast<WPARAM>(sel));
    // A negative length reads as empty; one extra byte holds the null LB_GETTEXT writes, trimmed
    // again after.
    text.assign(static_cast<size_t>(std::max<LRESULT>(len, 0)) + 1, '\0');
    list_call(s, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(len, 0)));
  }
  draw_list_item(hdc, inside, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT, highlight, highlight,
                 !IsWindowEnabled(hwnd));
}

LRESULT on_paint(HWND hwnd, ComboState& s) {
  PaintScope paint(hwnd, control_font(s.font));
  if (!paint) return 0;
  HDC hdc = paint.dc();
  const RECT& client = paint.client();
  HBRUSH ground = control_brush(hwnd, hdc, WM_CTLCOLORLISTBOX);
  RECT inside = client;
  // BF_ADJUST shrinks inside to what the sunken edge leaves; the field runs from there to the
  // arrow button, which looks pressed while dropped.
  DrawEdge(hdc, &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(hdc, &inside, ground);
  RECT button = button_rect(hwnd);
  draw_combo_button(hdc, button, s.dropped, !IsWindowEnabled(hwnd));
  RECT field = inside;
  field.right = button.left;
  paint_field(hwnd, hdc, s, field);
  return 0;
}

void set_field_height(HWND hwnd, ComboState& s, int height) {
  // field_height is stored before the resize so on_window_pos_changing sees a matching height and
  // leaves dropped_height alone.
  s.field_height = height;
  RECT w;
  GetWindowRect(hwnd, &w);
  SetWindowPos(hwnd, HWND{}, 0, 0, w.right - w.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT on_create(HWND hwnd, ComboState& s, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
  DWORD style = style_of(hwnd);
  // WS_POPUP makes the list top-level so it can reach past the parent, with the combo box as its
  // owner. Without WS_VISIBLE it stays hidden until drop; LBS_NOINTEGRALHEIGHT because drop sets
  // its exact height.
  DWORD list_style = WS_POPUP | WS_BORDER | (s.list_scroll ? WS_VSCROLL : 0) | LBS_COMBOBOX | LBS_NOTIFY;
  if (style & CBS_SORT) list_style |= LBS_SORT;
  if (style & CBS_OWNERDRAWFIXED) list_style |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) list_style |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_HASSTRINGS) list_style |= LBS_HASSTRINGS;
  if (style & CBS_DISABLENOSCROLL) list_style |= LBS_DISABLENOSCROLL;
  list_style |= LBS_NOINTEGRALHEIGHT;
  s.list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", list_style, 0, 0, cs ? cs->cx : 100, 100,
                           hwnd, HMENU{}, cs ? cs->hInstance : HINSTANCE{}, nullptr);
  // -1 from WM_CREATE fails the creation.
  if (!s.list) return -1;
  set_list_combo(s.list, hwnd);
  int item = control_text_height(s.font);
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    // The field (itemID -1) and the items are measured by the owner.
    for (UINT id : {static_cast<UINT>(-1), 0u}) {
      MEASUREITEMSTRUCT mis{ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), id, 0, static_cast<UINT>(item), 0};
      if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
      // itemID -1 sets the field's height and itemID 0 the items'; each starts at the font's text
      // height, kept if the owner leaves it.
      if (id == 0) SendMessageA(s.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(mis.itemHeight, 0));
      else item = static_cast<int>(mis.itemHeight);
    }
  } else {
    SendMessageA(s.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(item, 0));
  }
  int field = item + kFieldPad;
  // The height the window was created with is field plus room: a 16-pixel item gives a 22-pixel
  // field, and cy 150 leaves 128 for the list.
  s.dropped_height = std::max(0, (cs ? cs->cy : field) - field);
  set_field_height(hwnd, s, field);
  return 0;
}

LRESULT on_window_pos_changing(ComboState& s, LPARAM lParam) {
  auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
  // Moves without a size, and any before on_create sets field_height, pass unchanged.
  if (!wp || (wp->flags & SWP_NOSIZE) || !s.field_height) return 0;
  // The height a program gives is the field and the dropped list together.
  if (wp->cy != s.field_height) {
    // Asking for 200 with a 22-pixel field keeps 22 and stores 178 as the list's room.
    s.dropped_height = std::max(0, wp->cy - s.field_height);
    wp->cy = s.field_height;
  }
  return 0;
}

LRESULT on_key_down(HWND hwnd, ComboState& s, WPARAM vk) {
  // A negative GetKeyState means Alt is held.
  bool alt = GetKeyState(VK_MENU) < 0;
  // Extended UI takes F4 away and lets a plain Down drop the list instead.
  if (vk == VK_F4 && !s.extended_ui) {
    s.dropped ? close_up(hwnd, s, true) : drop(hwnd, s);
    return 0;
  }
  if (s.dropped) {
    switch (vk) {
      case VK_RETURN: close_up(hwnd, s, true); return 0;
      case VK_ESCAPE: close_up(hwnd, s, false); return 0;
    }
  }
  if ((vk == VK_DOWN || vk == VK_UP) && alt) {
    s.dropped ? close_up(hwnd, s, true) : drop(hwnd, s);
    return 0;
  }
  if (vk == VK_DOWN && s.extended_ui && !s.dropped) {
    drop(hwnd, s);
    return 0;
  }
  switch (vk) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      // The list moves the choice and tells the combo box.
      if (s.list) SendMessageA(s.list, WM_KEYDOWN, vk == VK_LEFT ? VK_UP : vk == VK_RIGHT ? VK_DOWN : vk, 0);
      break;
  }
  return 0;
}

LRESULT on_sys_key_down(HWND hwnd, ComboState& s, WPARAM vk, LPARAM lParam) {
  // Alt with an arrow comes as WM_SYSKEYDOWN; other system keys keep their default handling.
  if (vk == VK_DOWN || vk == VK_UP) {
    s.dropped ? close_up(hwnd, s, true) : drop(hwnd, s);
    return 0;
  }
  return DefWindowProcA(hwnd, WM_SYSKEYDOWN, vk, lParam);
}

LRESULT on_button_down(HWND hwnd, ComboState& s) {
  // SetFocus can lead to this window's destruction, so the state is looked up again. A click or
  // double click toggles the list, and closing this way counts as a choice.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!states().find(hwnd)) return 0;
  s.dropped ? close_up(hwnd, s, true) : drop(hwnd, s);
  return 0;
}

LRESULT on_focus(HWND hwnd, ComboState& s, bool gained) {
  s.focused = gained;
  // Losing focus closes the list as a cancel.
  if (!gained) close_up(hwnd, s, false);
  repaint(hwnd);
  notify(hwnd, gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
  return 0;
}

LRESULT on_set_item_height(HWND hwnd, ComboState& s, WPARAM which, LPARAM height) {
  // Heights outside 1..255 fail; which -1 means the field, so 20 makes the window 26 high.
  if (height <= 0 || height > 255) return CB_ERR;
  if (static_cast<INT_PTR>(which) == -1) {
    set_field_height(hwnd, s, static_cast<int>(height) + kFieldPad);
    return 0;
  }
  return list_call(s, LB_SETITEMHEIGHT, which, MAKELPARAM(height, 0)) == LB_ERR ? CB_ERR : 0;
}

LRESULT on_get_item_height(ComboState& s, WPARAM which) {
  // Inverse of the -1 case in on_set_item_height.
  if (static_cast<INT_PTR>(which) == -1) return s.field_height - kFieldPad;
  return list_call(s, LB_GETITEMHEIGHT, which);
}

LRESULT on_get_dropped_rect(HWND hwnd, const ComboState& s, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return CB_ERR;
  RECT combo;
  GetWindowRect(hwnd, &combo);
  *r = RECT{combo.left, combo.top, std::max<LONG>(combo.right, combo.left + s.dropped_width),
            combo.bottom + s.dropped_height};
  return TRUE;
}

LRESULT on_get_text(const ComboState& s, WPARAM size, LPARAM lParam) {
  auto* out = reinterpret_cast<char*>(lParam);
  if (!out || size == 0) return 0;
  out[0] = 0;
  int sel = current(s);
  if (sel < 0) return 0;
  LRESULT len = list_call(s, LB_GETTEXTLEN, static_cast<WPARAM>(sel));
  if (len < 0) return 0;
  std::string text(static_cast<size_t>(len) + 1, '\0');
  list_call(s, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
  // At most size - 1 characters plus a null are written and the count without the null is
  // returned: "Apple" into size 4 gives "App" and 3.
  size_t n = std::min(static_cast<size_t>(len), static_cast<size_t>(size - 1));
  text.copy(out, n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT on_get_text_length(const ComboState& s) {
  int sel = current(s);
  return sel < 0 ? 0 : std::max<LRESULT>(0, list_call(s, LB_GETTEXTLEN, static_cast<WPARAM>(sel)));
}

LRESULT changed_list(HWND hwnd, LRESULT result) {
  // Repainted so the field shows what the change did to the selection.
  repaint(hwnd);
  return result;
}

LRESULT on_nc_create(HWND hwnd, ComboState& s, WPARAM wParam, LPARAM lParam) {
  // The scroll-bar styles are the list's: the combo box itself shows no bars.
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  // Read before DefWindowProcA so the non-client area is built without scroll bars; on_create
  // later gives WS_VSCROLL to the list.
  s.list_scroll = style & WS_VSCROLL;
  if (style & (WS_VSCROLL | WS_HSCROLL)) SetWindowLongA(hwnd, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
  return DefWindowProcA(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT on_destroy(ComboState& s) {
  if (s.list && IsWindow(s.list)) DestroyWindow(s.list);
  // Cleared so later list_call results fall back to CB_ERR instead of using a dead handle.
  s.list = HWND{};
  return 0;
}

LRESULT on_set_font(HWND hwnd, ComboState& s, WPARAM wParam, LPARAM lParam) {
  s.font = reinterpret_cast<HFONT>(wParam);
  // The list gets the font without redrawing; unless owner-drawn, item and field heights follow
  // the font's text height, while owner-drawn heights stay as measured.
  list_call(s, WM_SETFONT, wParam, FALSE);
  if (!(style_of(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
    list_call(s, LB_SETITEMHEIGHT, 0, MAKELPARAM(control_text_height(s.font), 0));
    set_field_height(hwnd, s, control_text_height(s.font) + kFieldPad);
  }
  if (lParam) repaint(hwnd);
  return 0;
}

LRESULT on_get_dlg_code(const ComboState& s) {
  // While dropped, Enter and Esc belong to the list, not to the dialog.
  return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTMESSAGE : 0);
}

LRESULT on_enable(HWND hwnd, ComboState& s, bool enabled) {
  // Disabling closes the list without a choice.
  if (!enabled) close_up(hwnd, s, false);
  repaint(hwnd);
  return 0;
}

LRESULT on_char(const ComboState& s, WPARAM wParam, LPARAM lParam) {
  if (s.list) SendMessageA(s.list, WM_CHAR, wParam, lParam);
  return 0;
}

LRESULT on_mouse_wheel(const ComboState& s, WPARAM wParam) {
  // Only a closed list scrolls by wheel: up selects the previous item, down the next, as the arrow
  // keys do.
  if (s.list && !s.dropped) SendMessageA(s.list, WM_KEYDOWN, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? VK_UP : VK_DOWN, 0);
  return 0;
}

LRESULT on_show_drop_down(HWND hwnd, ComboState& s, bool show) {
  // Hiding this way counts as a cancel; TRUE is returned either way.
  show ? drop(hwnd, s) : close_up(hwnd, s, false);
  return TRUE;
}

LRESULT on_get_dropped_width(HWND hwnd, const ComboState& s) {
  RECT r;
  GetWindowRect(hwnd, &r);
  // Never narrower than the combo box.
  return std::max<LONG>(s.dropped_width, r.right - r.left);
}

LRESULT CALLBACK combo_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The state exists before WM_NCCREATE is handled, which on_nc_create needs.
  if (msg == WM_NCCREATE) states().create(hwnd);
  auto hold = states().hold(hwnd);
  if (!hold) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ComboState& s = *hold;
  switch (msg) {
    case WM_NCCREATE: return on_nc_create(hwnd, s, wParam, lParam);
    case WM_CREATE: return on_create(hwnd, s, lParam);
    case WM_DESTROY: return on_destroy(s);
    case WM_NCDESTROY: states().erase(hwnd); return 0;
    case WM_WINDOWPOSCHANGING: return on_window_pos_changing(s, lParam);
    case WM_PAINT: return on_paint(hwnd, s);
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT: return on_set_font(hwnd, s, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_GETTEXT: return on_get_text(s, wParam, lParam);
    case WM_GETTEXTLENGTH: return on_get_text_length(s);
    case WM_GETDLGCODE: return on_get_dlg_code(s);
    case WM_SETFOCUS: return on_focus(hwnd, s, true);
    case WM_KILLFOCUS: return on_focus(hwnd, s, false);
    case WM_ENABLE: return on_enable(hwnd, s, wParam != 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return on_button_down(hwnd, s);
    case WM_KEYDOWN: return on_key_down(hwnd, s, wParam);
    case WM_SYSKEYDOWN: return on_sys_key_down(hwnd, s, wParam, lParam);
    case WM_CHAR: return on_char(s, wParam, lParam);
    case WM_MOUSEWHEEL: return on_mouse_wheel(s, wParam);
    case kComboListNotify: return on_list_notice(hwnd, s, wParam, lParam);
    case CB_ADDSTRING: return changed_list(hwnd, list_call(s, LB_ADDSTRING, wParam, lParam));
    case CB_INSERTSTRING: return changed_list(hwnd, list_call(s, LB_INSERTSTRING, wParam, lParam));
    case CB_DELETESTRING: return changed_list(hwnd, list_call(s, LB_DELETESTRING, wParam, lParam));
    case CB_RESETCONTENT: return changed_list(hwnd, list_call(s, LB_RESETCONTENT) == LB_ERR ? CB_ERR : CB_OKAY);
    case CB_GETCOUNT: return list_call(s, LB_GETCOUNT);
    case CB_GETLBTEXT: return list_call(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return list_call(s, LB_GETTEXTLEN, wParam, lParam);
    case CB_SETCURSEL: return changed_list(hwnd, list_call(s, LB_SETCURSEL, wParam));
    case CB_GETCURSEL: return list_call(s, LB_GETCURSEL);
    case CB_FINDSTRING: return list_call(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return list_call(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: return changed_list(hwnd, list_call(s, LB_SELECTSTRING, wParam, lParam));
    case CB_SETITEMDATA: return list_call(s, LB_SETITEMDATA, wParam, lParam) == LB_ERR ? CB_ERR : TRUE;
    case CB_GETITEMDATA: return list_call(s, LB_GETITEMDATA, wParam);
    case CB_GETTOPINDEX: return list_call(s, LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return list_call(s, LB_SETTOPINDEX, wParam) == LB_ERR ? CB_ERR : 0;
    case CB_SHOWDROPDOWN: return on_show_drop_down(hwnd, s, wParam != 0);
    case CB_GETDROPPEDSTATE: return s.dropped ? TRUE : FALSE;
    case CB_SETITEMHEIGHT: return on_set_item_height(hwnd, s, wParam, lParam);
    case CB_GETITEMHEIGHT: return on_get_item_height(s, wParam);
    case CB_GETDROPPEDCONTROLRECT: return on_get_dropped_rect(hwnd, s, lParam);
    case CB_SETEXTENDEDUI: s.extended_ui = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return s.extended_ui ? TRUE : FALSE;
    // The width is stored as given and returned; drop and the getters never let it make the list
    // narrower than the combo box.
    case CB_SETDROPPEDWIDTH: s.dropped_width = static_cast<int>(wParam); return s.dropped_width;
    case CB_GETDROPPEDWIDTH: return on_get_dropped_width(hwnd, s);
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const SystemClassEntry kComboBoxClass{
    SystemClass{"COMBOBOX", combo_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW, -1}};

}  // namespace
}  // namespace platform::controls
