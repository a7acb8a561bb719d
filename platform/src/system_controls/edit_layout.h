// The lines of an edit control: where each shown line starts, how long it is and how it ends.
// A line ends at a hard break (CR LF, or a lone LF, which stays in the text as it came), or where
// word wrap breaks a paragraph. A change re-lays the shown lines from the one before it until a
// line starts where an old one did, and moves the starts of the lines after. Where they do not
// meet soon (a paragraph whose words repeat with a period re-wraps to its end), the change stops
// a little past the lines asked for and leaves a gap: the old lines after it, moved, wait behind
// it, and the first question about a line past the gap (its count, a line or position beyond)
// goes on re-laying from there. So a key costs the same in a long paragraph as in a short one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "system_controls/edit_buffer.h"

namespace platform::controls {

struct EditLine {
  size_t start = 0;
  size_t length = 0;      // without the break
  uint8_t break_len = 0;  // 2 for CR LF, 1 for LF, 0 for a wrapped or the last line
  size_t end() const { return start + length; }
  size_t next_start() const { return start + length + break_len; }
};

// Fills x[i] with the pixel offset of the right edge of byte i of a line (x.size() == text size).
using MeasureLine = std::function<void(std::string_view line, std::vector<int>& x)>;

class EditLayout {
 public:
  // Multi-line text breaks at LF; a single-line control shows everything on one line.
  void set_multiline(bool multiline) { multiline_ = multiline; }
  // Word wrap at this width in pixels; 0 for none.
  void set_wrap_width(int width) { wrap_width_ = width; }
  int wrap_width() const { return wrap_width_; }

  // The text and the measuring stay with the layout, which re-lays past its gap from them later:
  // `text` must live as long as the layout (the edit's buffer).
  void rebuild(const std::string& text, const MeasureLine& measure);
  // Follows a change of the text, whose lines up to the change's old end were exact (prepare):
  // afterwards lines are exact at least through line `need_line` and the change's end. True when
  // the lines after the change moved (their number changed, or a gap is left).
  bool update(const std::string& text, const TextChange& change, const MeasureLine& measure, size_t need_line);
  // Makes the lines exact through position `pos`, before the text there changes.
  void prepare(size_t pos) const { settle(0, pos); }

  // All of these are exact: what lies behind the gap is re-laid first, as far as needed.
  size_t line_count() const {
    settle(SIZE_MAX, SIZE_MAX);
    return lines_.size();
  }
  // Whether line i exists; lays out no further than it.
  bool has_line(size_t i) const {
    settle(i + 1, 0);
    return i < lines_.size();
  }
  const EditLine& line(size_t i) const {
    settle(i + 1, 0);
    return lines_[i];
  }
  // The line a position is on: the last line starting at or before it.
  size_t line_of(size_t pos) const;
  // Lays out about `lines` more lines behind the gap, if there is one.
  void lay_more(size_t lines) const {
    if (gap_ != kNoGap) settle(gap_ + lines, 0);
  }
  // Whether every line is laid out; else the number of lines is only about lines_.size().
  bool settled() const { return gap_ == kNoGap; }
  size_t approximate_line_count() const { return lines_.size(); }

 private:
  static constexpr size_t kNoGap = SIZE_MAX;
  // Re-lays from the gap until lines [0, need_line) and those starting at or before `need_pos`
  // are exact, or every line is.
  void settle(size_t need_line, size_t need_pos) const;
  // Re-lays shown lines from line `first` (starting at `from`) in place of old lines
  // [first, ...): old lines from `search_from` on are matched by their start moved by `delta`.
  // Stops where a fresh line meets an old one, at the end of the text, or (when `may_stop`) once
  // lines [0, need_line) and positions up to need_pos are laid and the gap is passed.
  void relay(size_t first, size_t from, size_t search_from, ptrdiff_t delta, size_t changed_to, size_t need_line,
             size_t need_pos, size_t old_gap_pos, size_t hint) const;
  void lay_out(std::string_view text, size_t from, size_t to, const MeasureLine& measure,
               std::vector<EditLine>& out) const;
  void wrap_paragraph(std::string_view text, size_t start, size_t end, uint8_t break_len, const MeasureLine& measure,
                      std::vector<EditLine>& out) const;
  // The shown line that starts at `start` in the paragraph that ends (before its break) at `end`;
  // `hint` is how many bytes the line before took, and becomes this line's.
  EditLine next_line(std::string_view text, size_t start, size_t end, uint8_t break_len, const MeasureLine& measure,
                     size_t& hint) const;

  bool multiline_ = false;
  int wrap_width_ = 0;
  const std::string* text_ = nullptr;
  MeasureLine measure_;
  // Lines [0, gap_) are exact; those from gap_ on are old lines, each laid as it would be from
  // its start, that the lines re-laid from the gap will meet or replace.
  mutable std::vector<EditLine> lines_{EditLine{}};
  mutable size_t gap_ = kNoGap;
};

}  // namespace platform::controls
