// The lines of an edit control: where each shown line starts, how long it is and how it ends.
// A line ends at a hard break (CR LF, or a lone LF, which stays in the text as it came), or where
// word wrap breaks a paragraph. A change re-lays the shown lines from the one before it until a
// line starts where an old one did, and moves the starts of the lines after, so a keystroke costs
// the same in a large text, or a long paragraph, as in a small one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "controls/edit_buffer.h"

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

  void rebuild(std::string_view text, const MeasureLine& measure);
  void update(std::string_view text, const TextChange& change, const MeasureLine& measure);

  size_t line_count() const { return lines_.size(); }
  const EditLine& line(size_t i) const { return lines_[i]; }
  // The line a position is on: the last line starting at or before it.
  size_t line_of(size_t pos) const;

 private:
  void lay_out(std::string_view text, size_t from, size_t to, const MeasureLine& measure,
               std::vector<EditLine>& out) const;
  void wrap_paragraph(std::string_view text, size_t start, size_t end, uint8_t break_len,
                      const MeasureLine& measure, std::vector<EditLine>& out) const;
  // The shown line that starts at `start` in the paragraph that ends (before its break) at `end`;
  // `hint` is how many bytes the line before took, and becomes this line's.
  EditLine next_line(std::string_view text, size_t start, size_t end, uint8_t break_len,
                     const MeasureLine& measure, size_t& hint) const;

  bool multiline_ = false;
  int wrap_width_ = 0;
  std::vector<EditLine> lines_{EditLine{}};
};

}  // namespace platform::controls
