// The text of an edit control and its single-level undo. Text is UTF-8 kept byte for byte
// (invalid bytes included); positions count bytes, and the stepping helpers move over whole code
// points, over an invalid byte as over one character, and over a line break as one unit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::controls {

// Length of the character that starts at text[i]: a valid UTF-8 sequence, or 1 for a byte that
// starts none (such a byte stands for itself).
size_t char_length_at(std::string_view text, size_t i);
// The start of the character that holds byte i (i itself when it starts one).
size_t char_start_at_or_before(std::string_view text, size_t i);

// Whether a line break ends at `end` and how long it is: CR LF (2) or a lone LF (1); 0 for none.
size_t break_length_before(std::string_view text, size_t end);

// A position moved to a character boundary, never between the CR and LF of a break.
size_t snap_position(std::string_view text, size_t pos);
size_t next_position(std::string_view text, size_t pos);
size_t previous_position(std::string_view text, size_t pos);
// Word movement as Ctrl+Left / Ctrl+Right do it: to the start of the previous or next word.
size_t previous_word_start(std::string_view text, size_t pos);
size_t next_word_start(std::string_view text, size_t pos);
// The word (or run of spaces, or punctuation character) around a position: double-click.
void word_around(std::string_view text, size_t pos, size_t& start, size_t& end);

// One change of the text: at `pos`, `removed` bytes gave way to `inserted` bytes.
struct TextChange {
  size_t pos = 0;
  size_t removed = 0;
  size_t inserted = 0;
};

class EditBuffer {
 public:
  const std::string& text() const { return text_; }
  size_t size() const { return text_.size(); }

  // Replaces [pos, pos + count) with `with`. `typing` lets consecutive keystrokes share one undo
  // step; `undoable` false forgets what can be undone.
  TextChange replace(size_t pos, size_t count, std::string_view with, bool undoable, bool typing);
  // Replaces all of the text and forgets the undo step.
  TextChange assign(std::string_view text);

  bool can_undo() const { return undo_valid_; }
  // Undoes the last step; the undo itself becomes the step that the next undo reverts. The text
  // put back is [selection_start, selection_end) afterwards.
  TextChange undo(size_t& selection_start, size_t& selection_end);
  void empty_undo() {
    undo_valid_ = false;
    undo_removed_.clear();
    undo_inserted_ = 0;
  }
  // The next change starts a new undo step (the caret moved between two keystrokes).
  void break_typing_run() { typing_run_ = false; }

 private:
  void record(size_t pos, std::string_view removed, size_t inserted, bool typing);

  std::string text_;
  bool undo_valid_ = false;
  size_t undo_pos_ = 0;       // where the step happened
  std::string undo_removed_;  // the bytes it took away
  size_t undo_inserted_ = 0;  // how many bytes it put at undo_pos_
  bool typing_run_ = false;
};

}  // namespace platform::controls
