// Line breaking of the edit control.
#include "system_controls/edit_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes measured for a wrapped line: a little more than the line before it took, at least
// kMinMeasure, doubled while the whole piece fits.
constexpr size_t kMinMeasure = 32;
constexpr size_t kMeasureSlack = 24;
// A paragraph up to this long is measured whole at once: most lines of a page are short.
constexpr size_t kMeasureWhole = 256;
// Lines laid past those asked for when a question reaches behind the gap.
constexpr size_t kSettleAhead = 64;

}  // namespace

namespace platform::controls {

void EditLayout::rebuild(const std::string& text, const MeasureLine& measure) {
  text_ = &text;
  measure_ = measure;
  gap_ = kNoGap;
  lines_.clear();
  lay_out(text, 0, text.size(), measure, lines_);
  if (lines_.empty() || lines_.back().break_len) lines_.push_back(EditLine{text.size(), 0, 0});
}

bool EditLayout::update(const std::string& text, const TextChange& change, const MeasureLine& measure,
                        size_t need_line) {
  const size_t lines_before = lines_.size();
  const size_t old_end = change.pos + change.removed;
  const size_t old_gap_pos = gap_ == kNoGap ? 0 : lines_[gap_ - 1].next_start();
  // Lines behind the gap that the change reaches were laid for text that is gone: start over.
  if (!multiline_ || (gap_ != kNoGap && old_gap_pos <= old_end)) {
    rebuild(text, measure);
    return lines_.size() != lines_before;
  }
  text_ = &text;
  measure_ = measure;
  // From the line before the changed one (wrapping can pull a word back onto it), shown lines
  // are laid out again until one starts where an old line started after the change: from there
  // on the text and so its lines are the old ones, moved by the change's length.
  auto after = std::upper_bound(lines_.begin(), lines_.begin() + ptrdiff_t(gap_ == kNoGap ? lines_.size() : gap_),
                                change.pos, [](size_t p, const EditLine& l) { return p < l.start; });
  size_t first = after == lines_.begin() ? 0 : size_t(after - lines_.begin()) - 1;
  if (first > 0 && lines_[first - 1].break_len == 0) --first;
  const ptrdiff_t delta = ptrdiff_t(change.inserted) - ptrdiff_t(change.removed);
  const size_t changed_to = change.pos + change.inserted;
  relay(first, lines_[first].start, first + 1, delta, changed_to, need_line, changed_to,
        gap_ == kNoGap ? 0 : size_t(ptrdiff_t(old_gap_pos) + delta), lines_[first].length);
  return lines_.size() != lines_before || gap_ != kNoGap;
}

void EditLayout::settle(size_t need_line, size_t need_pos) const {
  if (gap_ == kNoGap) return;
  const size_t from = lines_[gap_ - 1].next_start();
  if (need_line <= gap_ && need_pos < from) return;
  // A little more than asked, so that painting line after line does not re-lay line by line.
  if (need_line != SIZE_MAX) need_line += kSettleAhead;
  relay(gap_, from, gap_, 0, from, need_line, need_pos, from, lines_[gap_ - 1].length);
}

void EditLayout::relay(size_t first, size_t from, size_t search_from, ptrdiff_t delta, size_t changed_to,
                       size_t need_line, size_t need_pos, size_t old_gap_pos, size_t hint) const {
  const std::string_view text = *text_;
  std::vector<EditLine> fresh;
  size_t resume = lines_.size();  // the first old line that is kept
  bool met = false, stopped = false;
  size_t pos = from;
  while (pos < text.size() && !met && !stopped) {
    const void* lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
    size_t end = lf ? size_t(static_cast<const char*>(lf) - text.data()) + 1 : text.size();
    uint8_t brk = uint8_t(break_length_before(text, end));
    size_t line_start = pos;
    do {
      EditLine line = next_line(text, line_start, end - brk, brk, measure_, hint);
      fresh.push_back(line);
      line_start = line.next_start();
      if (line_start >= changed_to && line_start < text.size()) {
        auto old = size_t(ptrdiff_t(line_start) - delta);
        auto it = std::lower_bound(lines_.begin() + ptrdiff_t(search_from), lines_.end(), old,
                                   [](const EditLine& l, size_t p) { return l.start < p; });
        resume = size_t(it - lines_.begin());
        if (it != lines_.end() && it->start == old) {
          met = true;
          break;
        }
        // Far enough: the old lines after this point wait behind a gap (never before the old
        // gap, so that all of them are laid from an unchanged text and meet one another).
        if (first + fresh.size() >= need_line && line_start > need_pos && line_start >= old_gap_pos) {
          stopped = true;
          break;
        }
        resume = lines_.size();
      }
    } while (line_start < end);
    pos = end;
  }
  if (!met && !stopped) resume = lines_.size();
  for (size_t i = resume; i < lines_.size(); ++i) lines_[i].start = size_t(ptrdiff_t(lines_[i].start) + delta);
  if (stopped) gap_ = first + fresh.size();
  else if (met && gap_ != kNoGap && resume < gap_) gap_ = gap_ - (resume - first) + fresh.size();
  else gap_ = kNoGap;
  lines_.erase(lines_.begin() + ptrdiff_t(first), lines_.begin() + ptrdiff_t(resume));
  lines_.insert(lines_.begin() + ptrdiff_t(first), fresh.begin(), fresh.end());
  if (gap_ == kNoGap && (lines_.empty() || lines_.back().break_len)) lines_.push_back(EditLine{text.size(), 0, 0});
}

size_t EditLayout::line_of(size_t pos) const {
  settle(0, pos);
  auto it =
      std::upper_bound(lines_.begin(), lines_.end(), pos, [](size_t p, const EditLine& l) { return p < l.start; });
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
  size_t piece = end - start <= kMeasureWhole ? end - start : std::max(kMinMeasure, hint + kMeasureSlack);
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
