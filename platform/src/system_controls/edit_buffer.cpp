// Text storage, character stepping and undo of the edit control.
#include "system_controls/edit_buffer.h"

#include <algorithm>

namespace platform::controls {
namespace {

// A continuation byte has the form 10xxxxxx, 0x80 to 0xBF, and can never start a character.
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Letters, digits and every non-ASCII character count as word characters; ASCII punctuation
// does not, so a word stops before it.
bool is_word_char(unsigned char c) {
  return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

enum class CharKind { Space, Word, Punct };

// Only the byte at i is looked at. A multi-byte character is therefore classed by its lead byte,
// which is at least 0x80 and so is always a word character.
CharKind kind_at(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (is_space(c)) return CharKind::Space;
  return is_word_char(c) ? CharKind::Word : CharKind::Punct;
}

}  // namespace

// The lead byte gives the length and the first payload bits, and each following byte must be a
// continuation that adds six more bits. The result must be the shortest form, at most 0x10FFFF and
// not a surrogate; any failure makes the byte a one-byte character. Example: E2 82 AC builds 0x02,
// then 0x82, then 0x20AC, which is at least 0x800, so the length is 3; E0 80 80 builds 0 and gives
// 1.
size_t char_length_at(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  size_t n;
  unsigned min_cp;
  unsigned cp;
  if (c >= 0xC2 && c <= 0xDF) n = 2, min_cp = 0x80, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, min_cp = 0x800, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, min_cp = 0x10000, cp = c & 0x07;
  else return 1;
  if (i + n > text.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(text[i + k]);
    if (!is_continuation(d)) return 1;
    cp = (cp << 6) | (d & 0x3F);
  }
  if (cp < min_cp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
  return n;
}

// Example: in "a" E2 82 AC with i = 3, byte 2 is a continuation, so the search goes on to byte 1,
// whose 3-byte sequence reaches past i, and the answer is 1. A stray continuation byte finds no
// covering lead and stays its own start.
size_t char_start_at_or_before(std::string_view text, size_t i) {
  if (i >= text.size()) return text.size();
  // A sequence is at most 4 bytes: look back that far for a lead byte whose sequence covers i.
  for (size_t back = 1; back <= 3 && back <= i; ++back) {
    size_t lead = i - back;
    if (!is_continuation(static_cast<unsigned char>(text[lead])) && char_length_at(text, lead) > back) return lead;
    // A non-continuation byte that does not reach i ends the search, since no earlier lead's
    // sequence can run across it.
    if (!is_continuation(static_cast<unsigned char>(text[lead]))) break;
  }
  return i;
}

size_t break_length_before(std::string_view text, size_t end) {
  if (end == 0 || end > text.size() || text[end - 1] != '\n') return 0;
  return end >= 2 && text[end - 2] == '\r' ? 2 : 1;
}

size_t snap_position(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  pos = char_start_at_or_before(text, pos);
  // Example: in "x\r\ny", position 2 becomes 1, so the caret sits before the CR.
  if (pos > 0 && text[pos] == '\n' && text[pos - 1] == '\r') --pos;
  return pos;
}

size_t next_position(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
  return pos + char_length_at(text, pos);
}

size_t previous_position(std::string_view text, size_t pos) {
  if (pos == 0) return 0;
  pos = std::min(pos, text.size());
  if (size_t b = break_length_before(text, pos)) return pos - b;
  return char_start_at_or_before(text, pos - 1);
}

// Spaces and line breaks before pos are skipped, so this move crosses lines; then the kind of the
// character before pos is kept while stepping back. Example: in "foo, bar", 8 gives 5 and 5 gives
// 3, because the comma is a run of its own.
size_t previous_word_start(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  while (pos > 0 && is_space(static_cast<unsigned char>(text[pos - 1]))) pos = previous_position(text, pos);
  if (pos == 0) return 0;
  size_t p = previous_position(text, pos);
  CharKind k = kind_at(text, p);
  while (p > 0) {
    size_t q = previous_position(text, p);
    if (kind_at(text, q) != k) break;
    p = q;
  }
  return p;
}

// Unlike the backward move, this one stops at a break, and it crosses a break only in a step of
// its own. Example: in "foo, bar", 0 gives 3 and 3 gives 5.
size_t next_word_start(std::string_view text, size_t pos) {
  pos = snap_position(text, pos);
  if (pos >= text.size()) return text.size();
  auto at_break = [&](size_t i) { return text[i] == '\r' || text[i] == '\n'; };
  // At the end of a line the caret goes over the break to the next line's start.
  if (at_break(pos)) return next_position(text, pos);
  CharKind k = kind_at(text, pos);
  if (k != CharKind::Space)
    while (pos < text.size() && !at_break(pos) && kind_at(text, pos) == k) pos = next_position(text, pos);
  while (pos < text.size() && !at_break(pos) && kind_at(text, pos) == CharKind::Space) ++pos;
  return pos;
}

void word_around(std::string_view text, size_t pos, size_t& start, size_t& end) {
  pos = snap_position(text, pos);
  if (text.empty()) {
    start = end = 0;
    return;
  }
  if (pos >= text.size()) pos = previous_position(text, pos);
  CharKind k = kind_at(text, pos);
  if (text[pos] == '\r' || text[pos] == '\n') {
    start = end = pos;
    return;
  }
  start = pos;
  while (start > 0) {
    size_t q = previous_position(text, start);
    if (kind_at(text, q) != k || text[q] == '\n') break;
    start = q;
  }
  // The end walk stops at CR or LF, so a word never runs onto the next line. Example: in "foo
  // bar", position 1 gives [0, 4), the word plus its trailing space.
  end = next_position(text, pos);
  while (end < text.size() && kind_at(text, end) == k && text[end] != '\r' && text[end] != '\n')
    end = next_position(text, end);
  // A word takes the spaces after it along, as Windows selects it.
  if (k == CharKind::Word)
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
}

TextChange EditBuffer::replace(size_t pos, size_t count, std::string_view with, bool undoable, bool typing) {
  pos = std::min(pos, text_.size());
  count = std::min(count, text_.size() - pos);
  // The step is recorded before text_ changes because the removed view points into text_.
  if (undoable) record(pos, std::string_view(text_).substr(pos, count), with.size(), typing);
  else empty_undo();
  text_.replace(pos, count, with);
  return TextChange{pos, count, with.size()};
}

TextChange EditBuffer::assign(std::string_view text) {
  TextChange change{0, text_.size(), text.size()};
  text_.assign(text);
  empty_undo();
  typing_run_ = false;
  return change;
}

// A typing edit is merged into the current step when it continues it; anything else starts a new
// step and drops the old one, so only one level exists. Example: typing "ab" at 5 records pos 5
// with inserted 1, then 2; a Backspace at 6 shrinks it back to 1, so an undo removes one byte at
// 5.
void EditBuffer::record(size_t pos, std::string_view removed, size_t inserted, bool typing) {
  if (typing && typing_run_ && undo_valid_) {
    size_t run_end = undo_pos_ + undo_inserted_;
    if (removed.empty() && pos == run_end) {
      undo_inserted_ += inserted;
      return;
    }
    if (!removed.empty() && inserted == 0) {
      if (pos + removed.size() == run_end && removed.size() <= undo_inserted_) {
        undo_inserted_ -= removed.size();  // Backspace inside what was just typed
        return;
      }
      // Only once everything typed has been erased can removal before the run join it: the bytes
      // are prepended and the step starts earlier.
      if (undo_inserted_ == 0 && pos + removed.size() == undo_pos_) {
        undo_removed_.insert(0, removed);  // Backspace going on before the run
        undo_pos_ = pos;
        return;
      }
      if (undo_inserted_ == 0 && pos == undo_pos_) {
        undo_removed_.append(removed);  // Delete going on after it
        return;
      }
    }
  }
  undo_valid_ = true;
  undo_pos_ = pos;
  undo_removed_.assign(removed);
  undo_inserted_ = inserted;
  typing_run_ = typing;
}

// Example: after "ab" is typed at 5, an undo takes the two bytes out, leaves an empty selection at
// 5 and stores "ab" as removed; a second undo puts them back and selects [5, 7).
TextChange EditBuffer::undo(size_t& selection_start, size_t& selection_end) {
  if (!undo_valid_) {
    selection_start = selection_end = 0;
    return TextChange{};
  }
  size_t pos = std::min(undo_pos_, text_.size());
  size_t count = std::min(undo_inserted_, text_.size() - pos);
  std::string taken = text_.substr(pos, count);
  text_.replace(pos, count, undo_removed_);
  TextChange change{pos, count, undo_removed_.size()};
  selection_start = pos;
  selection_end = pos + undo_removed_.size();
  // The undo is itself undoable: the next undo puts back what this one took away.
  undo_inserted_ = undo_removed_.size();
  undo_removed_ = std::move(taken);
  // The next keystroke then starts a new step instead of merging into the swapped one.
  typing_run_ = false;
  return change;
}

}  // namespace platform::controls
