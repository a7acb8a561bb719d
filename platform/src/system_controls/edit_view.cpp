// The edit control's view: measuring lines in its font, mapping positions to points and back,
// scrolling, the caret's place and the window's scroll bars.
#include <algorithm>
#include <climits>

#include "system_controls/edit_state.h"

namespace platform::controls {
namespace {

// Tab stops every eight average characters, as the default of 32 dialog units gives.
constexpr int kTabChars = 8;
// Lines one notch of the wheel scrolls.
constexpr int kWheelLines = 3;

int edge(const std::vector<int>& x, size_t i) { return i == 0 ? 0 : x[i - 1]; }

int format_width(const EditState& st) { return std::max<int>(0, st.format.right - st.format.left); }

}  // namespace

namespace {

void measure_uncached(const EditState& st, std::string_view line, std::vector<int>& x) {
  x.assign(line.size(), 0);
  HDC dc = st.measure_dc.get();
  if (!st.password.empty()) {
    SIZE one{};
    GetTextExtentPoint32A(dc, st.password.data(), int(st.password.size()), &one);
    int pen = 0;
    for (size_t i = 0; i < line.size();) {
      size_t n = char_length_at(line, i);
      pen += one.cx;
      for (size_t k = 0; k < n; ++k) x[i + k] = pen;
      i += n;
    }
    return;
  }
  int pen = 0;
  std::vector<INT> dx;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\t') {
      pen = (pen / st.tab_width + 1) * st.tab_width;
      x[i++] = pen;
      continue;
    }
    size_t j = line.find('\t', i);
    if (j == std::string_view::npos) j = line.size();
    dx.assign(j - i, 0);
    SIZE size{};
    GetTextExtentExPointA(dc, line.data() + i, int(j - i), -1, nullptr, dx.data(), &size);
    for (size_t k = i; k < j; ++k) x[k] = pen + dx[k - i];
    pen += size.cx;
    i = j;
  }
}

}  // namespace

namespace {

// A long line that differs from one measured before by a few characters (a key typed in it) is
// measured again only around the change: the rest keeps its places, moved by the change's width.
constexpr size_t kIncrementalMin = 1024;
constexpr size_t kIncrementalMaxChange = 64;
constexpr size_t kContext = 32;

bool same_measure(const MeasuredLine& m, const EditState& st) {
  return m.font == st.font && m.tab_width == st.tab_width && m.password == st.password;
}

bool measure_from(const EditState& st, const MeasuredLine& m, std::string_view line, std::vector<int>& x) {
  std::string_view old = m.line;
  size_t common = std::min(old.size(), line.size());
  size_t prefix = 0;
  while (prefix < common && old[prefix] == line[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < common - prefix && old[old.size() - 1 - suffix] == line[line.size() - 1 - suffix]) ++suffix;
  if (old.size() - prefix - suffix > kIncrementalMaxChange || line.size() - prefix - suffix > kIncrementalMaxChange)
    return false;
  // Measured again: the change and the words around it, from a space (shaping does not join
  // characters across one) or kContext bytes away.
  size_t from = prefix;
  while (from > 0 && prefix - from < kContext && line[from - 1] != ' ') --from;
  if (from > 0 && line[from - 1] != ' ') return false;
  size_t to = line.size() - suffix;
  while (to < line.size() && to - (line.size() - suffix) < kContext && line[to] != ' ') ++to;
  if (to < line.size() && line[to] != ' ') return false;
  if (line.find('\t') != std::string_view::npos || !st.password.empty()) return false;
  from = char_start_at_or_before(line, from);
  std::vector<int> piece;
  measure_uncached(st, line.substr(from, to - from), piece);
  const int base = from == 0 ? 0 : m.x[from - 1];
  const ptrdiff_t delta = ptrdiff_t(line.size()) - ptrdiff_t(old.size());
  x.resize(line.size());
  std::copy(m.x.begin(), m.x.begin() + ptrdiff_t(from), x.begin());
  for (size_t i = from; i < to; ++i) x[i] = base + piece[i - from];
  const int new_edge = to == 0 ? 0 : x[to - 1];
  const size_t old_to = size_t(ptrdiff_t(to) - delta);
  const int old_edge = old_to == 0 ? 0 : m.x[old_to - 1];
  for (size_t i = to; i < line.size(); ++i) x[i] = m.x[size_t(ptrdiff_t(i) - delta)] - old_edge + new_edge;
  return true;
}

}  // namespace

void measure_line(const EditState& st, std::string_view line, std::vector<int>& x) {
  auto& cache = st.measured;
  for (auto it = cache.rbegin(); it != cache.rend(); ++it) {
    if (it->line.size() != line.size() || !same_measure(*it, st) || it->line != line) continue;
    x = it->x;
    return;
  }
  bool done = false;
  if (line.size() >= kIncrementalMin)
    for (auto it = cache.rbegin(); it != cache.rend() && !done; ++it)
      done = it->line.size() >= kIncrementalMin && same_measure(*it, st) && measure_from(st, *it, line, x);
  if (!done) measure_uncached(st, line, x);
  if (cache.size() >= kMeasuredLines) cache.erase(cache.begin());
  cache.push_back(MeasuredLine{std::string(line), st.font, st.password, st.tab_width, x});
}

MeasureLine measurer(const EditState& st) {
  return [&st](std::string_view line, std::vector<int>& x) { measure_line(st, line, x); };
}

void update_font_metrics(EditState& st) {
  HDC dc = st.measure_dc.get();
  SelectObject(dc, st.font ? static_cast<HGDIOBJ>(st.font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  st.measured.clear();
  st.line_height = std::max<int>(1, tm.tmHeight);
  st.ave_char_width = std::max<int>(1, tm.tmAveCharWidth);
  st.tab_width = st.ave_char_width * kTabChars;
}

void update_format_rect(EditState& st) {
  if (st.custom_rect) return;
  RECT client{};
  GetClientRect(st.hwnd, &client);
  st.format = client;
  st.format.left += st.left_margin;
  st.format.right -= st.right_margin;
  if (st.format.right < st.format.left) st.format.right = st.format.left;
}

void relayout(EditState& st) {
  st.layout.set_multiline(st.multiline());
  bool wrap = st.multiline() && !(st.style & (ES_AUTOHSCROLL | WS_HSCROLL));
  st.layout.set_wrap_width(wrap ? std::max(1, format_width(st)) : 0);
  st.layout.rebuild(st.text(), measurer(st));
  if (st.first_line >= st.layout.line_count()) st.first_line = st.layout.line_count() - 1;
}

int visible_line_count(const EditState& st) {
  return std::max(1, int(st.format.bottom - st.format.top) / st.line_height);
}

int line_left(const EditState& st, size_t line, const std::vector<int>& x) {
  int width = x.empty() ? 0 : x.back();
  int room = format_width(st) - width;
  int left = st.format.left;
  (void)line;
  if (room > 0) {
    if (st.style & ES_RIGHT) left += room;
    else if (st.style & ES_CENTER) left += room / 2;
  }
  return left;
}

POINT position_to_point(const EditState& st, size_t pos) {
  pos = std::min(pos, st.text().size());
  size_t line = st.layout.line_of(pos);
  const EditLine& l = st.layout.line(line);
  std::vector<int> x;
  measure_line(st, std::string_view(st.text()).substr(l.start, l.length), x);
  int px = line_left(st, line, x) + edge(x, std::min(pos - l.start, l.length)) - st.x_offset;
  int py = st.format.top + (int(line) - int(st.first_line)) * st.line_height;
  return POINT{px, py};
}

size_t point_to_line(const EditState& st, int y) {
  if (!st.multiline()) return 0;
  int row = y >= st.format.top ? (y - st.format.top) / st.line_height : -1 - (st.format.top - y - 1) / st.line_height;
  return clamp_line(st, long(st.first_line) + row);
}

size_t point_to_position(const EditState& st, POINT pt) {
  size_t line = point_to_line(st, pt.y);
  const EditLine& l = st.layout.line(line);
  std::string_view text = std::string_view(st.text()).substr(l.start, l.length);
  std::vector<int> x;
  measure_line(st, text, x);
  int rel = pt.x - line_left(st, line, x) + st.x_offset;
  // The boundary nearest to the point: past the middle of a character is after it.
  size_t best = 0;
  for (size_t i = 0; i < text.size();) {
    size_t n = char_length_at(text, i);
    int left = edge(x, i), right = x[i + n - 1];
    if (rel < (left + right + 1) / 2) break;
    i += n;
    best = i;
  }
  // The end of a wrapped line is the start of the next one: stop before its trailing space.
  if (best == l.length && l.break_len == 0 && st.layout.has_line(line + 1) && best > 0)
    best = char_start_at_or_before(text, best - 1);
  return l.start + best;
}

size_t clamp_line(const EditState& st, long line) {
  if (line <= 0) return 0;
  // Only a line past the laid ones asks for the rest of the layout.
  return st.layout.has_line(size_t(line)) ? size_t(line) : st.layout.line_count() - 1;
}

size_t needed_lines(const EditState& st, size_t pos) {
  // A change in sight keeps the view, whose lines must be laid; one out of sight brings the
  // view to the caret, and painting lays what it shows.
  const size_t line = st.layout.line_of(pos), end = st.first_line + size_t(visible_line_count(st));
  return line >= st.first_line && line < end ? end + 2 : 0;
}

void set_first_line(EditState& st, size_t line) {
  line = clamp_line(st, long(std::min<size_t>(line, LONG_MAX)));
  if (line == st.first_line) return;
  st.first_line = line;
  InvalidateRect(st.hwnd, nullptr, FALSE);
}

void set_x_offset(EditState& st, int x) {
  x = std::max(0, x);
  if (x == st.x_offset) return;
  st.x_offset = x;
  InvalidateRect(st.hwnd, nullptr, FALSE);
}

bool scroll_to_caret(EditState& st) {
  size_t old_line = st.first_line;
  int old_x = st.x_offset;
  size_t line = st.layout.line_of(st.caret);
  if (st.multiline()) {
    size_t visible = size_t(visible_line_count(st));
    if (line < st.first_line) set_first_line(st, line);
    else if (line >= st.first_line + visible) set_first_line(st, line - visible + 1);
  }
  if (st.layout.wrap_width() == 0) {
    POINT p = position_to_point(st, st.caret);
    int width = format_width(st);
    // Going out of sight to the side scrolls a third of the width at once, as Windows does.
    int step = std::max(1, width / 3);
    if (p.x < st.format.left) set_x_offset(st, st.x_offset - (st.format.left - p.x) - step);
    else if (p.x >= st.format.right) set_x_offset(st, st.x_offset + (p.x - st.format.right) + step);
  } else {
    set_x_offset(st, 0);
  }
  bool moved = old_line != st.first_line || old_x != st.x_offset;
  if (moved) update_scroll_bars(st);
  return moved;
}

void place_caret(EditState& st) {
  if (!st.focused) return;
  POINT p = position_to_point(st, st.caret);
  SetCaretPos(p.x, p.y);
}

namespace {

// The widest line, for the horizontal scroll bar: measured lines would cost a layout of the
// whole text, so lines are estimated by their length in average characters.
int widest_line_estimate(const EditState& st) {
  size_t longest = 0;
  for (size_t i = 0; i < st.layout.line_count(); ++i) longest = std::max(longest, st.layout.line(i).length);
  return int(std::min<size_t>(longest, 1u << 20)) * st.ave_char_width;
}

}  // namespace

void update_scroll_bars(EditState& st) {
  if (!st.multiline()) return;
  if (st.style & WS_VSCROLL) {
    // Lines not laid yet are laid when the queue has nothing else, not on each key, a piece per
    // message: until then the range counts the lines behind the gap as they were.
    if (!st.layout.settled() && !st.settle_posted) {
      st.settle_posted = true;
      PostMessageA(st.hwnd, settle_message(), 0, 0);
    }
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    si.nMax = int(st.layout.approximate_line_count()) - 1 + visible_line_count(st) - 1;
    si.nPage = UINT(visible_line_count(st));
    si.nPos = int(st.first_line);
    if (st.style & ES_AUTOVSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(st.hwnd, SB_VERT, &si, TRUE);
  }
  if (st.style & WS_HSCROLL) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    si.nMax = std::max(widest_line_estimate(st), st.x_offset + format_width(st));
    si.nPage = UINT(format_width(st));
    si.nPos = st.x_offset;
    SetScrollInfo(st.hwnd, SB_HORZ, &si, TRUE);
  }
}

LRESULT on_scroll(EditState& st, int bar, WPARAM request) {
  if (!st.multiline()) return 0;
  int page = bar == SB_VERT ? visible_line_count(st) : std::max(1, format_width(st) - st.ave_char_width);
  int unit = bar == SB_VERT ? 1 : st.ave_char_width;
  long pos = bar == SB_VERT ? long(st.first_line) : st.x_offset;
  long last = bar == SB_VERT ? long(st.layout.line_count()) - 1 : widest_line_estimate(st);
  switch (LOWORD(request)) {
    case SB_LINEUP: pos -= unit; break;
    case SB_LINEDOWN: pos += unit; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = last; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 16 bits of the message are not enough for a long text: ask the bar for all 32.
      SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      pos = GetScrollInfo(st.hwnd, bar, &si) ? si.nTrackPos : HIWORD(request);
      break;
    }
    default: return 0;
  }
  notify(st, bar == SB_VERT ? EN_VSCROLL : EN_HSCROLL);
  pos = std::clamp<long>(pos, 0, std::max<long>(0, last));
  if (bar == SB_VERT) set_first_line(st, size_t(pos));
  else set_x_offset(st, int(pos));
  update_scroll_bars(st);
  place_caret(st);
  return 0;
}

void on_wheel(EditState& st, int delta) {
  if (!st.multiline()) return;
  int lines = -delta * kWheelLines / WHEEL_DELTA;
  if (lines == 0) return;
  notify(st, EN_VSCROLL);
  set_first_line(st, clamp_line(st, long(st.first_line) + lines));
  update_scroll_bars(st);
  place_caret(st);
}

}  // namespace platform::controls
