// The "EDIT" window class: single- and multi-line text editing with Windows' messages and
// notifications. Text is UTF-8 and positions count bytes. A multi-line edit breaks lines at CR LF
// and also at a lone LF (kept in the text as it came, so a page read with LF line ends shows its
// lines and is written back unchanged); a lone CR is data. What the user types as Enter becomes
// CR LF. A single-line edit shows everything on one line, and a paste stops at the first break.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "system_controls/edit_input.h"
#include "system_controls/edit_primary.h"
#include "system_controls/edit_state.h"
#include "system_controls/system_classes.h"

namespace platform::controls {
namespace {

// Until EM_LIMITTEXT says otherwise a user may type this many bytes.
constexpr size_t kDefaultLimit = 32767;
constexpr size_t kSingleLineMaxLimit = 0x7FFFFFFE;
constexpr size_t kMultiLineMaxLimit = 0xFFFFFFFF;
constexpr char kDefaultPasswordChar = '*';
// Lines laid behind the layout's gap per idle message (a few milliseconds).
constexpr size_t kIdleLines = 2000;

struct EditModule {
  std::unordered_map<HWND, std::unique_ptr<EditState>> edits;
};

thread_local EditModule t_edits;

LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

const SystemClassEntry kEditClass{SystemClass{"Edit", edit_proc, CS_DBLCLKS | CS_PARENTDC, 0, IDC_IBEAM, -1}};

std::string password_text(WPARAM ch) {
  if (ch == 0) return {};
  if (ch < 0x80) return std::string(1, char(ch));
  // An ANSI code above 127 is taken as the Latin-1 character of that code.
  unsigned cp = unsigned(ch & 0xFF);
  return std::string{char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
}

// ---- Creation and destruction --------------------------------------------------------------

LRESULT on_nc_create(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
  auto st = std::make_unique<EditState>();
  st->hwnd = hwnd;
  st->style = DWORD(GetWindowLongA(hwnd, GWL_STYLE));
  // A multi-line edit that does not scroll sideways wraps its words.
  st->limit = kDefaultLimit;
  if ((st->style & ES_PASSWORD) && !(st->style & ES_MULTILINE)) st->password = password_text(kDefaultPasswordChar);
  update_font_metrics(*st);
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) st->buffer.assign(cs->lpszName);
  t_edits.edits[hwnd] = std::move(st);
  return DefWindowProcA(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT on_create(EditState& st) {
  update_format_rect(st);
  relayout(st);
  update_scroll_bars(st);
  return 0;
}

void on_nc_destroy(HWND hwnd) {
  auto it = t_edits.edits.find(hwnd);
  if (it == t_edits.edits.end()) return;
  std::unique_ptr<EditState> gone = std::move(it->second);
  t_edits.edits.erase(it);
}

// ---- Text messages -------------------------------------------------------------------------

// What a new text changes in the old one: the bytes between their common start and end.
TextChange text_difference(std::string_view old_text, std::string_view text) {
  size_t common = std::min(old_text.size(), text.size());
  size_t prefix = size_t(std::mismatch(old_text.begin(), old_text.begin() + ptrdiff_t(common), text.begin()).first -
                         old_text.begin());
  size_t suffix = 0;
  while (suffix < common - prefix && old_text[old_text.size() - 1 - suffix] == text[text.size() - 1 - suffix]) ++suffix;
  return TextChange{prefix, old_text.size() - prefix - suffix, text.size() - prefix - suffix};
}

// A program that sets its text again and again (a preview that follows the user's typing)
// repaints only the rows whose text changed, while the view and the lines stay where they were
// (without word wrap, where a changed line cannot move the lines after it).
void invalidate_set_text(EditState& st, const TextChange& change, bool rows_kept) {
  if (!rows_kept || !st.multiline() || st.layout.wrap_width() > 0) {
    InvalidateRect(st.hwnd, nullptr, TRUE);
    return;
  }
  if (change.removed == 0 && change.inserted == 0) return;
  size_t first = st.layout.line_of(change.pos);
  size_t last = st.layout.line_of(change.pos + change.inserted);
  RECT client{};
  GetClientRect(st.hwnd, &client);
  RECT rows{client.left, st.format.top + int(first) * st.line_height, client.right,
            st.format.top + int(last + 1) * st.line_height};
  InvalidateRect(st.hwnd, &rows, TRUE);
}

LRESULT on_set_text(EditState& st, LPARAM lParam) {
  const std::string_view text = lParam ? std::string_view(reinterpret_cast<const char*>(lParam)) : std::string_view();
  const TextChange change = text_difference(st.text(), text);
  // Lines behind a gap are not laid for the old text only to be counted.
  const size_t lines_before = st.layout.approximate_line_count();
  const bool view_kept = st.layout.settled() && st.first_line == 0 && st.x_offset == 0 && st.anchor == st.caret;
  // WM_SETTEXT is the program speaking: the text limit does not apply.
  st.buffer.assign(text);
  st.anchor = st.caret = 0;
  st.first_line = 0;
  st.x_offset = 0;
  st.modified = false;
  st.pending_char.clear();
  relayout(st);
  notify(st, EN_UPDATE);
  invalidate_set_text(st, change, view_kept && lines_before == st.layout.line_count());
  update_scroll_bars(st);
  place_caret(st);
  // Windows sends no EN_CHANGE for a multi-line edit's WM_SETTEXT.
  if (!st.multiline()) notify(st, EN_CHANGE);
  return TRUE;
}

LRESULT on_get_text(const EditState& st, WPARAM max, LPARAM lParam) {
  char* out = reinterpret_cast<char*>(lParam);
  if (!out || max == 0) return 0;
  size_t n = std::min<size_t>(st.text().size(), size_t(max) - 1);
  std::memcpy(out, st.text().data(), n);
  out[n] = '\0';
  return LRESULT(n);
}

// ---- Selection and lines -------------------------------------------------------------------

LRESULT on_get_sel(const EditState& st, WPARAM wParam, LPARAM lParam) {
  size_t a = st.sel_start(), b = st.sel_end();
  if (auto* p = reinterpret_cast<DWORD*>(wParam)) *p = DWORD(a);
  if (auto* p = reinterpret_cast<DWORD*>(lParam)) *p = DWORD(b);
  if (a > 0xFFFF || b > 0xFFFF) return -1;
  return MAKELRESULT(a, b);
}

LRESULT on_set_sel(EditState& st, WPARAM wParam, LPARAM lParam) {
  long start = long(static_cast<int>(wParam)), end = long(static_cast<int>(lParam));
  size_t size = st.text().size();
  if (start == -1) {
    // -1 only takes the selection away; the caret stays where it is.
    set_selection(st, st.caret, st.caret);
    return 1;
  }
  size_t a = start < 0 ? size : std::min(size_t(start), size);
  size_t b = end < 0 ? size : std::min(size_t(end), size);
  set_selection(st, snap_position(st.text(), a), snap_position(st.text(), b));
  return 1;
}

long line_arg(const EditState& st, WPARAM wParam) {
  int line = static_cast<int>(wParam);
  if (line == -1) return long(st.layout.line_of(st.caret));
  return line;
}

LRESULT on_line_index(const EditState& st, WPARAM wParam) {
  long line = line_arg(st, wParam);
  if (line < 0 || !st.layout.has_line(size_t(line))) return -1;
  return LRESULT(st.layout.line(size_t(line)).start);
}

LRESULT on_line_from_char(const EditState& st, WPARAM wParam) {
  int pos = static_cast<int>(wParam);
  if (pos == -1) return LRESULT(st.layout.line_of(st.sel_start()));
  return LRESULT(st.layout.line_of(std::min(size_t(std::max(pos, 0)), st.text().size())));
}

LRESULT on_line_length(const EditState& st, WPARAM wParam) {
  int pos = static_cast<int>(wParam);
  if (pos == -1) {
    // The characters on the selection's lines that are not selected.
    const EditLine& first = st.layout.line(st.layout.line_of(st.sel_start()));
    const EditLine& last = st.layout.line(st.layout.line_of(st.sel_end()));
    return LRESULT((st.sel_start() - first.start) + (last.end() - std::min(last.end(), st.sel_end())));
  }
  size_t p = std::min(size_t(std::max(pos, 0)), st.text().size());
  return LRESULT(st.layout.line(st.layout.line_of(p)).length);
}

LRESULT on_get_line(const EditState& st, WPARAM wParam, LPARAM lParam) {
  char* out = reinterpret_cast<char*>(lParam);
  if (!out) return 0;
  WORD room;
  std::memcpy(&room, out, sizeof room);  // the caller writes its buffer's size in the first WORD
  size_t line = st.multiline() ? size_t(static_cast<int>(wParam)) : 0;
  if (!st.layout.has_line(line)) return 0;
  const EditLine& l = st.layout.line(line);
  size_t n = std::min<size_t>(l.length, room);
  std::memcpy(out, st.text().data() + l.start, n);
  return LRESULT(n);
}

LRESULT on_pos_from_char(const EditState& st, WPARAM wParam) {
  size_t pos = size_t(static_cast<UINT>(wParam));
  if (pos >= st.text().size()) return -1;
  POINT p = position_to_point(st, pos);
  return MAKELRESULT(WORD(SHORT(p.x)), WORD(SHORT(p.y)));
}

LRESULT on_char_from_pos(const EditState& st, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT client{};
  GetClientRect(st.hwnd, &client);
  if (!PtInRect(&client, pt)) return -1;
  size_t pos = point_to_position(st, pt);
  size_t line = st.layout.line_of(pos);
  return MAKELRESULT(WORD(pos & 0xFFFF), WORD(line & 0xFFFF));
}

LRESULT on_first_visible_line(const EditState& st) {
  if (st.multiline()) return LRESULT(st.first_line);
  return LRESULT(point_to_position(st, POINT{st.format.left, st.format.top}));
}

LRESULT on_line_scroll(EditState& st, WPARAM wParam, LPARAM lParam) {
  if (!st.multiline()) return FALSE;
  set_first_line(st, clamp_line(st, long(st.first_line) + long(static_cast<int>(lParam))));
  if (st.layout.wrap_width() == 0) set_x_offset(st, st.x_offset + static_cast<int>(wParam) * st.ave_char_width);
  update_scroll_bars(st);
  place_caret(st);
  return TRUE;
}

LRESULT on_em_scroll(EditState& st, WPARAM wParam) {
  if (!st.multiline()) return FALSE;
  size_t before = st.first_line;
  long page = visible_line_count(st);
  long by = 0;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: by = -1; break;
    case SB_LINEDOWN: by = 1; break;
    case SB_PAGEUP: by = -page; break;
    case SB_PAGEDOWN: by = page; break;
    default: return FALSE;
  }
  notify(st, EN_VSCROLL);
  set_first_line(st, clamp_line(st, long(st.first_line) + by));
  update_scroll_bars(st);
  place_caret(st);
  return MAKELRESULT(WORD(SHORT(long(st.first_line) - long(before))), TRUE);
}

// ---- View ----------------------------------------------------------------------------------

int font_margin(const EditState& st);

LRESULT on_set_font(EditState& st, WPARAM wParam, LPARAM lParam) {
  st.font = reinterpret_cast<HFONT>(wParam);
  update_font_metrics(st);
  // A new font brings its own inner margins, so the text keeps clear of the border.
  st.left_margin = st.right_margin = font_margin(st);
  update_format_rect(st);
  relayout(st);
  if (st.focused) {
    DestroyCaret();
    CreateCaret(st.hwnd, HBITMAP{}, 1, st.line_height);
    place_caret(st);
    ShowCaret(st.hwnd);
  }
  update_scroll_bars(st);
  if (lParam) InvalidateRect(st.hwnd, nullptr, TRUE);
  return 0;
}

// The margin EC_USEFONTINFO gives: the font's overhang is not known here, so half an average
// character, which is what common fonts come to.
int font_margin(const EditState& st) { return st.ave_char_width / 2; }

LRESULT on_set_margins(EditState& st, WPARAM wParam, LPARAM lParam) {
  WORD left = LOWORD(lParam), right = HIWORD(lParam);
  if (wParam & EC_LEFTMARGIN) st.left_margin = left == EC_USEFONTINFO ? font_margin(st) : SHORT(left);
  if (wParam & EC_RIGHTMARGIN) st.right_margin = right == EC_USEFONTINFO ? font_margin(st) : SHORT(right);
  update_format_rect(st);
  relayout(st);
  InvalidateRect(st.hwnd, nullptr, TRUE);
  place_caret(st);
  return 0;
}

LRESULT on_set_rect(EditState& st, LPARAM lParam, bool redraw) {
  const RECT* r = reinterpret_cast<const RECT*>(lParam);
  st.custom_rect = r != nullptr;
  if (r) st.format = *r;
  update_format_rect(st);
  relayout(st);
  if (redraw) InvalidateRect(st.hwnd, nullptr, TRUE);
  place_caret(st);
  return 0;
}

LRESULT on_size(EditState& st) {
  update_format_rect(st);
  if (st.layout.wrap_width() || st.multiline()) relayout(st);
  scroll_to_caret(st);
  update_scroll_bars(st);
  InvalidateRect(st.hwnd, nullptr, TRUE);
  place_caret(st);
  return 0;
}

LRESULT on_style_changed(EditState& st, WPARAM wParam, LPARAM lParam) {
  if (static_cast<int>(wParam) != GWL_STYLE || !lParam) return 0;
  st.style = reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew;
  relayout(st);
  InvalidateRect(st.hwnd, nullptr, TRUE);
  return 0;
}

LRESULT on_set_read_only(EditState& st, WPARAM wParam) {
  DWORD style = DWORD(GetWindowLongA(st.hwnd, GWL_STYLE));
  style = wParam ? (style | ES_READONLY) : (style & ~DWORD(ES_READONLY));
  SetWindowLongA(st.hwnd, GWL_STYLE, LONG(style));
  st.style = style;
  InvalidateRect(st.hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT on_set_password_char(EditState& st, WPARAM wParam) {
  if (st.multiline()) return 0;
  st.password = password_text(wParam);
  DWORD style = DWORD(GetWindowLongA(st.hwnd, GWL_STYLE));
  style = wParam ? (style | ES_PASSWORD) : (style & ~DWORD(ES_PASSWORD));
  SetWindowLongA(st.hwnd, GWL_STYLE, LONG(style));
  st.style = style;
  relayout(st);
  InvalidateRect(st.hwnd, nullptr, TRUE);
  place_caret(st);
  return 0;
}

LRESULT on_get_password_char(const EditState& st) {
  if (st.password.empty()) return 0;
  unsigned char lead = static_cast<unsigned char>(st.password[0]);
  if (lead < 0x80) return lead;
  return ((lead & 0x1F) << 6) | (static_cast<unsigned char>(st.password[1]) & 0x3F);
}

LRESULT on_limit_text(EditState& st, WPARAM wParam) {
  size_t limit = size_t(static_cast<UINT>(wParam));
  if (limit == 0) limit = st.multiline() ? kMultiLineMaxLimit : kSingleLineMaxLimit;
  st.limit = limit;
  return 0;
}

LRESULT on_get_dlg_code(const EditState& st, LPARAM lParam) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (!st.multiline()) return code;
  // Enter without ES_WANTRETURN, Esc and Tab are left to the dialog, everything else is taken.
  if (const MSG* m = reinterpret_cast<const MSG*>(lParam); m && m->message == WM_KEYDOWN) {
    WPARAM vk = m->wParam;
    if (vk == VK_ESCAPE || vk == VK_TAB || (vk == VK_RETURN && !(st.style & ES_WANTRETURN))) return code;
  }
  return code | DLGC_WANTALLKEYS;
}

// ---- Focus ---------------------------------------------------------------------------------

LRESULT on_set_focus(EditState& st) {
  st.focused = true;
  CreateCaret(st.hwnd, HBITMAP{}, 1, st.line_height);
  place_caret(st);
  ShowCaret(st.hwnd);
  if (st.sel_start() != st.sel_end()) InvalidateRect(st.hwnd, nullptr, FALSE);
  notify(st, EN_SETFOCUS);
  return 0;
}

LRESULT on_kill_focus(EditState& st) {
  st.focused = false;
  DestroyCaret();
  if (st.tracking && GetCapture() == st.hwnd) ReleaseCapture();
  st.tracking = false;
  if (st.sel_start() != st.sel_end() && !(st.style & ES_NOHIDESEL)) InvalidateRect(st.hwnd, nullptr, FALSE);
  notify(st, EN_KILLFOCUS);
  return 0;
}

LRESULT dispatch(EditState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = st.hwnd;
  if (msg == settle_message()) {
    // A piece at a time, so that a key pressed meanwhile waits for one piece only.
    st.settle_posted = false;
    st.layout.lay_more(kIdleLines);
    update_scroll_bars(st);
    return 0;
  }
  switch (msg) {
    case WM_CREATE: return on_create(st);
    case WM_SETTEXT: return on_set_text(st, lParam);
    case WM_GETTEXT: return on_get_text(st, wParam, lParam);
    case WM_GETTEXTLENGTH: return LRESULT(st.text().size());
    case WM_SETFONT: return on_set_font(st, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(st.font);
    case WM_SIZE: return on_size(st);
    case WM_STYLECHANGED: return on_style_changed(st, wParam, lParam);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills the background in the colours of WM_CTLCOLOR*
    case WM_PAINT: return on_paint(st);
    case WM_GETDLGCODE: return on_get_dlg_code(st, lParam);
    case WM_SETFOCUS: return on_set_focus(st);
    case WM_KILLFOCUS: return on_kill_focus(st);
    case WM_CHAR: return on_char(st, wParam);
    case WM_KEYDOWN: return on_key_down(st, wParam);
    case WM_SYSKEYDOWN: return on_sys_key_down(st, wParam, lParam);
    case WM_LBUTTONDOWN: return on_left_button_down(st, wParam, lParam);
    case WM_LBUTTONDBLCLK: return on_left_double_click(st, lParam);
    case WM_MOUSEMOVE: return on_mouse_move(st, lParam);
    case WM_LBUTTONUP: return on_left_button_up(st);
    case WM_MBUTTONDOWN: return on_middle_button_down(st, lParam);
    case WM_CAPTURECHANGED: st.tracking = false; return 0;
    case WM_MOUSEWHEEL: on_wheel(st, GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_CONTEXTMENU: return on_context_menu(st, lParam);
    case WM_HSCROLL: return on_scroll(st, SB_HORZ, wParam);
    case WM_VSCROLL: return on_scroll(st, SB_VERT, wParam);
    case WM_CUT: return on_cut(st);
    case WM_COPY: return on_copy(st);
    case WM_PASTE: return on_paste(st);
    case WM_CLEAR: return on_clear(st);
    case WM_UNDO:
    case EM_UNDO: return on_undo(st);
    case EM_CANUNDO: return st.buffer.can_undo();
    case EM_EMPTYUNDOBUFFER: st.buffer.empty_undo(); return 0;
    case EM_GETMODIFY: return st.modified;
    case EM_SETMODIFY: st.modified = wParam != 0; return 0;
    case EM_GETSEL: return on_get_sel(st, wParam, lParam);
    case EM_SETSEL: return on_set_sel(st, wParam, lParam);
    case EM_REPLACESEL:
      replace_selection(st, reinterpret_cast<const char*>(lParam) ? reinterpret_cast<const char*>(lParam) : "",
                        wParam != 0, false);
      return 0;
    case EM_GETLINECOUNT: return LRESULT(st.layout.line_count());
    case EM_LINEINDEX: return on_line_index(st, wParam);
    case EM_LINEFROMCHAR: return on_line_from_char(st, wParam);
    case EM_LINELENGTH: return on_line_length(st, wParam);
    case EM_GETLINE: return on_get_line(st, wParam, lParam);
    case EM_POSFROMCHAR: return on_pos_from_char(st, wParam);
    case EM_CHARFROMPOS: return on_char_from_pos(st, lParam);
    case EM_GETFIRSTVISIBLELINE: return on_first_visible_line(st);
    case EM_LINESCROLL: return on_line_scroll(st, wParam, lParam);
    case EM_SCROLL: return on_em_scroll(st, wParam);
    case EM_SCROLLCARET:
      scroll_to_caret(st);
      place_caret(st);
      return TRUE;
    case EM_LIMITTEXT: return on_limit_text(st, wParam);
    case EM_GETLIMITTEXT: return LRESULT(st.limit);
    case EM_SETPASSWORDCHAR: return on_set_password_char(st, wParam);
    case EM_GETPASSWORDCHAR: return on_get_password_char(st);
    case EM_SETREADONLY: return on_set_read_only(st, wParam);
    case EM_SETMARGINS: return on_set_margins(st, wParam, lParam);
    case EM_GETMARGINS: return MAKELRESULT(WORD(SHORT(st.left_margin)), WORD(SHORT(st.right_margin)));
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = st.format;
      return 0;
    case EM_SETRECT: return on_set_rect(st, lParam, true);
    case EM_SETRECTNP: return on_set_rect(st, lParam, false);
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The messages by which the user selects text (with the mouse, the keys, or Tab through the
// dialog manager's EM_SETSEL).
bool selects(UINT msg) {
  return msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK || msg == WM_KEYDOWN || msg == EM_SETSEL;
}

LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return on_nc_create(hwnd, wParam, lParam);
  EditState* st = edit_state(hwnd);
  if (msg == WM_NCDESTROY) {
    on_nc_destroy(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (!st) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (!selects(msg)) return dispatch(*st, msg, wParam, lParam);
  const size_t start = st->sel_start(), end = st->sel_end();
  LRESULT result = dispatch(*st, msg, wParam, lParam);
  // The end of a drag offers what it selected; other messages offer a selection they changed.
  st = edit_state(hwnd);
  if (st && (msg == WM_LBUTTONUP || st->sel_start() != start || st->sel_end() != end)) offer_primary_selection(*st);
  return result;
}

}  // namespace

UINT settle_message() {
  static const UINT message = RegisterWindowMessageA("QuorvelEditLayLines");
  return message;
}

EditState* edit_state(HWND hwnd) {
  auto it = t_edits.edits.find(hwnd);
  return it == t_edits.edits.end() ? nullptr : it->second.get();
}

void notify(const EditState& st, WORD code) {
  HWND parent = GetParent(st.hwnd);
  if (!parent) return;
  int id = static_cast<int>(GetWindowLongPtrA(st.hwnd, GWLP_ID));
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(st.hwnd));
}

}  // namespace platform::controls
