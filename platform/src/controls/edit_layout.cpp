// Line breaking of the edit control.
#include "controls/edit_layout.h"

#include <algorithm>
#include <cstring>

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
  // The paragraph the change starts in (wrapping can pull words back onto its earlier lines)...
  size_t first = line_of(change.pos);
  while (first > 0 && lines_[first - 1].break_len == 0) --first;
  size_t from = lines_[first].start;
  // ... to the end of the paragraph the change ends in: every LF is a break, so the first LF at or
  // after the end of what was inserted closes it.
  size_t search = std::min(change.pos + change.inserted, text.size());
  const void* lf = search < text.size() ? std::memchr(text.data() + search, '\n', text.size() - search) : nullptr;
  size_t to = lf ? size_t(static_cast<const char*>(lf) - text.data()) + 1 : text.size();
  ptrdiff_t delta = ptrdiff_t(change.inserted) - ptrdiff_t(change.removed);
  size_t old_to = size_t(ptrdiff_t(to) - delta);
  size_t last = lines_.size();
  if (lf) {
    auto it = std::lower_bound(lines_.begin() + ptrdiff_t(first), lines_.end(), old_to,
                               [](const EditLine& l, size_t pos) { return l.start < pos; });
    last = size_t(it - lines_.begin());
  }
  std::vector<EditLine> fresh;
  lay_out(text, from, to, measure, fresh);
  for (size_t i = last; i < lines_.size(); ++i) lines_[i].start = size_t(ptrdiff_t(lines_[i].start) + delta);
  lines_.erase(lines_.begin() + ptrdiff_t(first), lines_.begin() + ptrdiff_t(last));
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
  if (wrap_width_ <= 0 || start == end) {
    out.push_back(EditLine{start, end - start, break_len});
    return;
  }
  std::string_view p = text.substr(start, end - start);
  std::vector<int> x;
  measure(p, x);
  auto edge = [&](size_t i) { return i == 0 ? 0 : x[i - 1]; };
  size_t ls = 0;
  while (true) {
    int base = edge(ls);
    size_t j = ls;
    while (j < p.size()) {
      size_t next = j + char_length_at(p, j);
      if (edge(next) - base > wrap_width_) break;
      j = next;
    }
    size_t line_end;
    if (j >= p.size()) {
      out.push_back(EditLine{start + ls, p.size() - ls, break_len});
      return;
    }
    if (p[j] == ' ') {
      // Spaces that do not fit hang at the end of the line instead of starting the next one.
      while (j < p.size() && p[j] == ' ') ++j;
      line_end = j;
    } else {
      size_t k = j;
      while (k > ls && p[k - 1] != ' ') --k;
      line_end = k > ls ? k : (j > ls ? j : ls + char_length_at(p, ls));
    }
    if (line_end >= p.size()) {
      out.push_back(EditLine{start + ls, p.size() - ls, break_len});
      return;
    }
    out.push_back(EditLine{start + ls, line_end - ls, 0});
    ls = line_end;
  }
}

}  // namespace platform::controls
