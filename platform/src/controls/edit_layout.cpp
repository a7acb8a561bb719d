// Line breaking of the edit control.
#include "controls/edit_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes measured for a wrapped line: a little more than the line before it took, at least
// kMinMeasure, doubled while the whole piece fits.
constexpr size_t kMinMeasure = 32;
constexpr size_t kMeasureSlack = 24;

}  // namespace

namespace platform::controls {

void EditLayout::rebuild(std::string_view text, const MeasureLine& measure) {
  lines_.clear();
  lay_out(text, 0, text.size(), measure, lines_);
  if (lines_.empty() || lines_.back().break_len) lines_.push_back(EditLine{text.size(), 0, 0});
}

void EditLayout::update(std::string_view text, const TextChange& change, const MeasureLine& measure) {
  if (!multiline_) {
    rebuild(text, measure);
    return;
  }
  // From the line before the changed one (wrapping can pull a word back onto it), shown lines
  // are laid out again until one starts where an old line started after the change: from there
  // on the text and so its lines are the old ones, moved by the change's length.
  size_t first = line_of(change.pos);
  if (first > 0 && lines_[first - 1].break_len == 0) --first;
  const ptrdiff_t delta = ptrdiff_t(change.inserted) - ptrdiff_t(change.removed);
  const size_t changed_to = change.pos + change.inserted;
  std::vector<EditLine> fresh;
  size_t hint = lines_[first].length;
  size_t resume = lines_.size();  // the first old line that is kept
  size_t pos = lines_[first].start;
  while (pos < text.size() && resume == lines_.size()) {
    const void* lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
    size_t end = lf ? size_t(static_cast<const char*>(lf) - text.data()) + 1 : text.size();
    uint8_t brk = uint8_t(break_length_before(text, end));
    size_t line_start = pos;
    do {
      EditLine line = next_line(text, line_start, end - brk, brk, measure, hint);
      fresh.push_back(line);
      line_start = line.next_start();
      if (line_start >= changed_to && line_start < text.size()) {
        auto old = size_t(ptrdiff_t(line_start) - delta);
        auto it = std::lower_bound(lines_.begin() + ptrdiff_t(first) + 1, lines_.end(), old,
                                   [](const EditLine& l, size_t p) { return l.start < p; });
        if (it != lines_.end() && it->start == old) {
          resume = size_t(it - lines_.begin());
          break;
        }
      }
    } while (line_start < end);
    pos = end;
  }
  for (size_t i = resume; i < lines_.size(); ++i) lines_[i].start = size_t(ptrdiff_t(lines_[i].start) + delta);
  lines_.erase(lines_.begin() + ptrdiff_t(first), lines_.begin() + ptrdiff_t(resume));
  lines_.insert(lines_.begin() + ptrdiff_t(first), fresh.begin(), fresh.end());
  if (lines_.empty() || lines_.back().break_len) lines_.push_back(EditLine{text.size(), 0, 0});
}

size_t EditLayout::line_of(size_t pos) const {
  auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                             [](size_t p, const EditLine& l) { return p < l.start; });
  return it == lines_.begin() ? 0 : size_t(it - lines_.begin()) - 1;
}

void EditLayout::lay_out(std::string_view text, size_t from, size_t to, const MeasureLine& measure,
                         std::vector<EditLine>& out) const {
  if (!multiline_) {
    out.push_back(EditLine{0, text.size(), 0});
    return;
  }
  size_t start = from;
  while (start < to) {
    const void* lf = std::memchr(text.data() + start, '\n', to - start);
    size_t end = lf ? size_t(static_cast<const char*>(lf) - text.data()) + 1 : to;
    uint8_t brk = uint8_t(break_length_before(text, end));
    wrap_paragraph(text, start, end - brk, brk, measure, out);
    start = end;
  }
}

void EditLayout::wrap_paragraph(std::string_view text, size_t start, size_t end, uint8_t break_len,
                                const MeasureLine& measure, std::vector<EditLine>& out) const {
  size_t line_start = start;
  size_t hint = 0;
  do {
    out.push_back(next_line(text, line_start, end, break_len, measure, hint));
    line_start = out.back().next_start();
  } while (line_start < end);
}

EditLine EditLayout::next_line(std::string_view text, size_t start, size_t end, uint8_t break_len,
                               const MeasureLine& measure, size_t& hint) const {
  if (wrap_width_ <= 0 || start >= end) return EditLine{start, end - std::min(start, end), break_len};
  // Each shown line is measured from its own start (as it is painted), a piece at a time: a key
  // in a long paragraph measures the lines it touches, not the paragraph.
  std::vector<int> x;
  size_t piece = std::max(kMinMeasure, hint + kMeasureSlack);
  std::string_view p;
  size_t j = 0;
  while (true) {
    p = text.substr(start, std::min(piece, end - start));
    measure(p, x);
    auto edge = [&](size_t i) { return i == 0 ? 0 : x[i - 1]; };
    j = 0;
    while (j < p.size()) {
      size_t next = std::min(j + char_length_at(p, j), p.size());
      if (edge(next) > wrap_width_) break;
      j = next;
    }
    if (j < p.size() || start + p.size() >= end) break;
    piece *= 2;
  }
  const size_t rest = end - start;
  hint = j;
  if (j >= rest) return EditLine{start, rest, break_len};
  std::string_view para = text.substr(start, rest);
  size_t line_end;
  if (para[j] == ' ') {
    // Spaces that do not fit hang at the end of the line instead of starting the next one.
    while (j < para.size() && para[j] == ' ') ++j;
    line_end = j;
  } else {
    size_t k = j;
    while (k > 0 && para[k - 1] != ' ') --k;
    line_end = k > 0 ? k : (j > 0 ? j : char_length_at(para, 0));
  }
  if (line_end >= rest) return EditLine{start, rest, break_len};
  return EditLine{start, line_end, 0};
}

}  // namespace platform::controls
