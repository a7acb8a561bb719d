// Keys, characters, the mouse and the clipboard commands of the edit control.
#include "system_controls/edit_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "system_controls/edit_menu.h"

namespace platform::controls {
namespace {

// GetKeyState returns a negative value while the key is down at the time of the current message.
bool key_down(int vk) { return GetKeyState(vk) < 0; }

bool has_selection(const EditState& st) { return st.anchor != st.caret; }

// goal_x is reset unless a vertical move asks to keep it. Extending keeps the anchor and moves
// only the caret.
void move_caret(EditState& st, size_t pos, bool extend, bool keep_goal = false) {
  if (!keep_goal) st.goal_x = -1;
  set_selection(st, extend ? st.anchor : pos, pos);
  scroll_to_caret(st);
  place_caret(st);
}

// The column is taken from the caret on the first vertical move and kept through the following Up,
// Down or page moves, so the caret returns to it on a long enough line.
void move_lines(EditState& st, long lines, bool extend, bool scroll_view) {
  size_t line = st.layout.line_of(st.caret);
  long target = long(clamp_line(st, long(line) + lines));
  if (st.goal_x < 0) st.goal_x = position_to_point(st, st.caret).x;
  if (scroll_view) {
    // For page keys the view scrolls by the same number of lines as the caret moves, so the caret
    // keeps its row on screen.
    long first = long(clamp_line(st, long(st.first_line) + (target - long(line))));
    set_first_line(st, size_t(first));
    update_scroll_bars(st);
  }
  if (target == long(line)) return;  // Up on the first line, Down on the last: nothing to do
  // The target's y is counted from first_line as it stands after any scroll.
  int y = st.format.top + int(target - long(st.first_line)) * st.line_height;
  size_t pos = point_to_position(st, POINT{st.goal_x, y});
  move_caret(st, pos, extend, true);
}

// The selection is set directly, not through set_selection, so the typing run survives and a row
// of Backspace or Delete presses is undone as one step.
void delete_range(EditState& st, size_t from, size_t to) {
  if (from >= to) return;
  st.anchor = from;
  st.caret = to;
  replace_selection(st, {}, true, true);
}

void insert_typed(EditState& st, std::string_view bytes) {
  if (st.read_only()) return;
  replace_selection(st, bytes, true, true);
}

// Bytes of a character that has not arrived whole go in as they are: nothing typed is lost.
void flush_pending(EditState& st) {
  if (st.pending_char.empty()) return;
  std::string bytes = std::move(st.pending_char);
  st.pending_char.clear();
  insert_typed(st, bytes);
}

// The lengths follow the lead-byte ranges of char_length_at; 1 means the byte starts no sequence.
size_t expected_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// An ANSI window gets a character above 127 as its UTF-8 bytes, one WM_CHAR each (after a
// VK_PACKET key); they are gathered until the character is whole.
void on_high_byte(EditState& st, unsigned char b) {
  // A lead byte that arrives while bytes are waiting flushes them first, so an incomplete
  // character goes in before the new one.
  bool continuation = (b & 0xC0) == 0x80;
  if (!st.pending_char.empty() && !continuation) flush_pending(st);
  if (st.pending_char.empty()) {
    // A byte that starts no sequence, including a stray continuation byte, goes in at once.
    if (expected_length(b) == 1) {
      insert_typed(st, std::string(1, char(b)));
      return;
    }
    st.pending_char.push_back(char(b));
    return;
  }
  st.pending_char.push_back(char(b));
  // Example: E2 is held, 82 makes two of three bytes, and AC completes three, so all three go in
  // as one insertion.
  if (st.pending_char.size() >= expected_length(static_cast<unsigned char>(st.pending_char[0]))) flush_pending(st);
}

// The only caller, on_char, passes code points up to 0x10FFFF outside the surrogates. Example:
// 0x20AC gives E2 82 AC.
std::string utf8_of(unsigned cp) {
  std::string s;
  if (cp < 0x80) s += char(cp);
  else if (cp < 0x800) s += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
  else if (cp < 0x10000) s += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
  else
    s += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
          char(0x80 | (cp & 0x3F))};
  return s;
}

// With a selection, the selection is deleted. At position 0, from equals to and delete_range does
// nothing.
void backspace(EditState& st, bool word) {
  if (st.read_only()) return;
  if (has_selection(st)) {
    replace_selection(st, {}, true, true);
    return;
  }
  size_t to = st.caret;
  size_t from = word ? previous_word_start(st.text(), to) : previous_position(st.text(), to);
  delete_range(st, from, to);
}

// ES_NUMBER drops every non-digit, and the case styles change ASCII letters only.
void on_printable(EditState& st, char c) {
  if (st.read_only()) return;
  if ((st.style & ES_NUMBER) && !(c >= '0' && c <= '9')) return;
  if ((st.style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if ((st.style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  insert_typed(st, std::string_view(&c, 1));
}

// The block has room for the terminator that CF_TEXT needs. Once SetClipboardData succeeds the
// clipboard owns the block, so it is freed only on the failure paths.
bool copy_to_clipboard(HWND owner, std::string_view text) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!mem) return false;
  char* p = static_cast<char*>(GlobalLock(mem));
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  GlobalUnlock(mem);
  if (!OpenClipboard(owner)) {
    GlobalFree(mem);
    return false;
  }
  EmptyClipboard();
  bool ok = SetClipboardData(CF_TEXT, mem) != nullptr;
  if (!ok) GlobalFree(mem);
  CloseClipboard();
  return ok;
}

bool text_from_clipboard(HWND owner, std::string& out) {
  if (!OpenClipboard(owner)) return false;
  bool ok = false;
  if (HANDLE mem = GetClipboardData(CF_TEXT)) {
    const char* p = static_cast<const char*>(GlobalLock(mem));
    if (p) {
      // strnlen stops at the block's size, so text without a terminator is not read past its end.
      out.assign(p, strnlen(p, GlobalSize(mem)));
      GlobalUnlock(mem);
      ok = true;
    }
  }
  CloseClipboard();
  return ok;
}

// Only the rows a change touched are painted again: from its paragraph's first line to the
// end of the paragraph it ends in, or to the bottom when lines came or went or the view moved.
void invalidate_change(const EditState& st, const TextChange& change, bool to_bottom) {
  RECT client{};
  GetClientRect(st.hwnd, &client);
  if (!st.multiline()) {
    InvalidateRect(st.hwnd, nullptr, FALSE);
    return;
  }
  // The start moves back over lines whose break_len is 0, which continue into the next line, to
  // reach the paragraph's first line. Rows above the view are clipped to the client top.
  size_t first = st.layout.line_of(change.pos);
  while (first > 0 && st.layout.line(first - 1).break_len == 0) --first;
  auto row_top = [&](size_t line) { return st.format.top + (long(line) - long(st.first_line)) * st.line_height; };
  RECT r = client;
  r.top = std::max<long>(client.top, row_top(first));
  // With to_bottom the rectangle keeps the client bottom.
  if (!to_bottom) {
    // The lines did not move, so every line is laid: the paragraph's end is known.
    size_t last = st.layout.line_of(change.pos + change.inserted);
    while (st.layout.has_line(last + 1) && st.layout.line(last).break_len == 0) ++last;
    r.bottom = std::min<long>(client.bottom, row_top(last + 1));
  }
  // Nothing is painted when the range lies wholly outside the view.
  if (r.top < r.bottom) InvalidateRect(st.hwnd, &r, FALSE);
}

// What follows every change of the text: the layout takes it (laying at least `need` lines), the
// selection lands where the caller puts it, the view follows the caret, and the parent hears
// EN_UPDATE before the changed rows are painted and EN_CHANGE after.
void show_change(EditState& st, const TextChange& change, size_t need, size_t anchor, size_t caret) {
  // The layout is updated first, so scrolling, invalidation and the caret all work on the new
  // lines.
  bool lines_moved = st.layout.update(st.text(), change, measurer(st), need);
  st.anchor = anchor;
  st.caret = caret;
  st.modified = true;
  st.goal_x = -1;
  bool scrolled = scroll_to_caret(st);
  notify(st, EN_UPDATE);
  // A scroll shifts every row, so it repaints to the bottom just as moved lines do.
  invalidate_change(st, change, scrolled || lines_moved);
  // UpdateWindow paints at once, so EN_CHANGE comes after the new text is on screen.
  UpdateWindow(st.hwnd);
  update_scroll_bars(st);
  place_caret(st);
  notify(st, EN_CHANGE);
}

}  // namespace

void replace_selection(EditState& st, std::string_view text, bool undoable, bool typing) {
  std::string insert(text);
  // A single line takes only the first line of what it is given.
  if (!st.multiline()) insert.resize(std::min(insert.size(), insert.find_first_of("\r\n")));
  size_t a = st.sel_start(), b = st.sel_end();
  size_t after = st.text().size() - (b - a);
  // room is what limit leaves once the selection is gone. Example: with limit 10, 8 bytes of text
  // and no selection, pasting "ab" followed by E2 82 AC gives room 2; byte 2 starts the euro sign,
  // so "ab" goes in. With room 3 the cut lands on a continuation byte and moves back to 2 as well.
  size_t room = st.limit > after ? st.limit - after : 0;
  if (insert.size() > room) {
    size_t n = room;
    if (n < insert.size()) n = char_start_at_or_before(insert, n);
    // Here n is below insert.size(), so insert[n] exists, and the cut never keeps a CR without its
    // LF.
    if (n > 0 && insert[n - 1] == '\r' && insert[n] == '\n') --n;
    insert.resize(n);
    // EN_MAXTEXT is sent even when part of the text fits.
    notify(st, EN_MAXTEXT);
  }
  // With nothing removed and nothing added there is no change and no notification.
  if (insert.empty() && a == b) return;
  // Both calls are made while the old text and layout still stand.
  st.layout.prepare(b);
  const size_t need = needed_lines(st, a);
  TextChange change = st.buffer.replace(a, b - a, insert, undoable, typing);
  // Anchor and caret both land just after the inserted bytes.
  show_change(st, change, need, a + insert.size(), a + insert.size());
}

// An unchanged selection returns early, which keeps the typing run and paints nothing.
void set_selection(EditState& st, size_t anchor, size_t caret) {
  if (anchor == st.anchor && caret == st.caret) return;
  bool shown = st.focused || (st.style & ES_NOHIDESEL);
  // A selection is drawn only with focus or ES_NOHIDESEL, and moving an empty caret needs no
  // repaint.
  if (shown && (anchor != caret || st.anchor != st.caret)) InvalidateRect(st.hwnd, nullptr, FALSE);
  st.anchor = anchor;
  st.caret = caret;
  // Any other selection change ends the typing run, so the next keystroke starts a new undo step.
  st.buffer.break_typing_run();
  place_caret(st);
}

LRESULT on_char(EditState& st, WPARAM ch) {
  // Values above 0xFF are whole code points, as a Unicode window receives them, while 0x80 to 0xFF
  // are taken as UTF-8 bytes. Waiting bytes go in first to keep the order, and surrogates and
  // values past 0x10FFFF are dropped.
  if (ch > 0xFF) {
    flush_pending(st);
    if (ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF)) insert_typed(st, utf8_of(unsigned(ch)));
    return 0;
  }
  unsigned char b = static_cast<unsigned char>(ch);
  if (b >= 0x80) {
    on_high_byte(st, b);
    return 0;
  }
  // Waiting bytes are flushed before any ASCII character so that they come first.
  flush_pending(st);
  switch (b) {
    // Ctrl with a letter arrives as its control code.
    case 0x01: set_selection(st, 0, st.text().size()); return 0;  // Ctrl+A
    case 0x03: return on_copy(st);                                // Ctrl+C
    case 0x16: return on_paste(st);                               // Ctrl+V
    case 0x18: return on_cut(st);                                 // Ctrl+X
    case 0x1A:                                                    // Ctrl+Z
      if (!st.read_only()) on_undo(st);
      return 0;
    case '\b': backspace(st, false); return 0;
    case 0x7F: backspace(st, true); return 0;  // Ctrl+Backspace
    // A single-line control ignores Enter and Tab.
    case '\r':
    case '\n':
      if (st.multiline()) insert_typed(st, "\r\n");
      return 0;
    case '\t':
      if (st.multiline()) insert_typed(st, "\t");
      return 0;
  }
  // Other control codes insert nothing.
  if (b < 0x20) return 0;
  on_printable(st, char(b));
  return 0;
}

LRESULT on_key_down(EditState& st, WPARAM vk) {
  bool shift = key_down(VK_SHIFT), ctrl = key_down(VK_CONTROL);
  std::string_view text = st.text();
  // A single line has no rows, so Up and Down act as Left and Right.
  if (!st.multiline() && (vk == VK_UP || vk == VK_DOWN)) vk = vk == VK_UP ? VK_LEFT : VK_RIGHT;
  switch (vk) {
    case VK_LEFT:
      // Without Shift, an existing selection collapses to its start (or its end for Right) instead
      // of the caret moving further.
      if (has_selection(st) && !shift) move_caret(st, st.sel_start(), false);
      else move_caret(st, ctrl ? previous_word_start(text, st.caret) : previous_position(text, st.caret), shift);
      return 0;
    case VK_RIGHT:
      if (has_selection(st) && !shift) move_caret(st, st.sel_end(), false);
      else move_caret(st, ctrl ? next_word_start(text, st.caret) : next_position(text, st.caret), shift);
      return 0;
    case VK_UP: move_lines(st, -1, shift, false); return 0;
    case VK_DOWN: move_lines(st, 1, shift, false); return 0;
    case VK_PRIOR:
      if (st.multiline()) move_lines(st, -visible_line_count(st), shift, true);
      return 0;
    case VK_NEXT:
      if (st.multiline()) move_lines(st, visible_line_count(st), shift, true);
      return 0;
    // Home and End work on the layout line that holds the caret; with Ctrl they go to the ends of
    // the text.
    case VK_HOME: move_caret(st, ctrl ? 0 : st.layout.line(st.layout.line_of(st.caret)).start, shift); return 0;
    case VK_END:
      move_caret(st, ctrl ? text.size() : st.layout.line(st.layout.line_of(st.caret)).end(), shift);
      return 0;
    // Shift+Delete cuts, Shift+Insert pastes and Ctrl+Insert copies.
    case VK_DELETE:
      if (shift) return on_cut(st);
      if (st.read_only()) return 0;
      if (has_selection(st)) replace_selection(st, {}, true, true);
      else delete_range(st, st.caret, next_position(text, st.caret));
      return 0;
    case VK_INSERT:
      if (shift) return on_paste(st);
      if (ctrl) return on_copy(st);
      return 0;
  }
  return 0;
}

// Bit 29 of lParam is the context code, which is set when Alt is held. Other system keys go to the
// default handling.
LRESULT on_sys_key_down(EditState& st, WPARAM vk, LPARAM lParam) {
  // Alt+Backspace is the old undo key.
  if (vk == VK_BACK && (lParam & (LPARAM(1) << 29))) {
    if (!st.read_only()) on_undo(st);
    return 0;
  }
  return DefWindowProcA(st.hwnd, WM_SYSKEYDOWN, vk, lParam);
}

LRESULT on_left_button_down(EditState& st, WPARAM keys, LPARAM lParam) {
  if (!st.focused) SetFocus(st.hwnd);
  // focused is checked again after SetFocus, so a click places the caret only once the control
  // holds the focus.
  if (!st.focused) return 0;
  size_t pos = point_to_position(st, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  st.goal_x = -1;
  // Shift+click extends from the existing anchor.
  set_selection(st, (keys & MK_SHIFT) ? st.anchor : pos, pos);
  // Capture keeps mouse moves coming while the button is held, even outside the window, so
  // on_mouse_move can drag the selection.
  SetCapture(st.hwnd);
  st.tracking = true;
  scroll_to_caret(st);
  place_caret(st);
  return 0;
}

LRESULT on_left_double_click(EditState& st, LPARAM lParam) {
  size_t pos = point_to_position(st, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  size_t start, end;
  word_around(st.text(), pos, start, end);
  // The anchor lands at the word's start and the caret at its end.
  set_selection(st, start, end);
  scroll_to_caret(st);
  place_caret(st);
  return 0;
}

LRESULT on_mouse_move(EditState& st, LPARAM lParam) {
  if (!st.tracking) return 0;
  size_t pos = point_to_position(st, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  // The anchor stays where the button went down; only the caret follows the mouse.
  set_selection(st, st.anchor, pos);
  scroll_to_caret(st);
  place_caret(st);
  return 0;
}

LRESULT on_left_button_up(EditState& st) {
  if (!st.tracking) return 0;
  st.tracking = false;
  // Capture is released only when this window still has it.
  if (GetCapture() == st.hwnd) ReleaseCapture();
  return 0;
}

LRESULT on_context_menu(EditState& st, LPARAM lParam) {
  if (!st.focused) SetFocus(st.hwnd);
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // From the keyboard (-1, -1) the menu opens at the caret.
  if (at.x == -1 && at.y == -1) {
    at = position_to_point(st, st.caret);
    // position_to_point gives client coordinates, and the menu is placed in screen coordinates
    // like those the message carries.
    ClientToScreen(st.hwnd, &at);
  }
  show_context_menu(st, at);
  return 0;
}

LRESULT on_cut(EditState& st) {
  // Cut and copy do nothing while password is non-empty. The text is removed only after the copy
  // has succeeded, and as an undo step of its own because typing is false.
  if (st.read_only() || !st.password.empty() || !has_selection(st)) return 0;
  if (!copy_to_clipboard(st.hwnd, std::string_view(st.text()).substr(st.sel_start(), st.sel_end() - st.sel_start())))
    return 0;
  replace_selection(st, {}, true, false);
  return 0;
}

LRESULT on_copy(EditState& st) {
  if (!st.password.empty() || !has_selection(st)) return 0;
  copy_to_clipboard(st.hwnd, std::string_view(st.text()).substr(st.sel_start(), st.sel_end() - st.sel_start()));
  return 0;
}

LRESULT on_paste(EditState& st) {
  if (st.read_only()) return 0;
  std::string text;
  if (!text_from_clipboard(st.hwnd, text)) return 0;
  // A paste is never merged into a typing run.
  replace_selection(st, text, true, false);
  return 0;
}

LRESULT on_clear(EditState& st) {
  if (st.read_only() || !has_selection(st)) return 0;
  replace_selection(st, {}, true, false);
  return 0;
}

LRESULT on_undo(EditState& st) {
  if (!st.buffer.can_undo()) return FALSE;
  size_t a = 0, b = 0;
  st.layout.prepare(SIZE_MAX);  // where the undo lands is known only after it
  // Enough lines are laid to cover the view plus two more once the undo has landed.
  const size_t need = st.first_line + size_t(visible_line_count(st)) + 2;
  TextChange change = st.buffer.undo(a, b);
  // The restored text comes back selected.
  show_change(st, change, need, a, b);
  // TRUE and FALSE tell the sender whether anything was undone.
  return TRUE;
}

}  // namespace platform::controls
