// Painting of the edit control: the parent picks the colours (WM_CTLCOLOREDIT, or
// WM_CTLCOLORSTATIC while read-only or disabled), the system colours stand in when it answers 0;
// only the lines in sight are measured and drawn, the selection in the highlight colours.
#include <algorithm>

#include "system_controls/control_paint.h"
#include "system_controls/edit_state.h"

namespace platform::controls {
namespace {

struct Colors {
  HBRUSH background{};
  COLORREF text = 0;
  COLORREF back = 0;
};

Colors ask_parent_for_colors(const EditState& st, HDC dc) {
  bool enabled = IsWindowEnabled(st.hwnd);
  // A read-only or disabled edit asks as a static does, and so gets the dialog colour.
  UINT message = st.read_only() || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  Colors c;
  c.background = control_brush(st.hwnd, dc, message);
  c.text = GetTextColor(dc);
  c.back = GetBkColor(dc);
  // A disabled edit always shows grey text.
  if (!enabled) c.text = GetSysColor(COLOR_GRAYTEXT);
  return c;
}

int edge(const std::vector<int>& x, size_t i) { return i == 0 ? 0 : x[i - 1]; }

// Draws bytes [from, to) of a line whose left end is at `left`; tabs are gaps.
void draw_run(const EditState& st, HDC dc, std::string_view line, const std::vector<int>& x, size_t from, size_t to,
              int left, int top) {
  if (!st.password.empty()) {
    std::string shown;
    for (size_t i = from; i < to; i += char_length_at(line, i)) shown += st.password;
    TextOutA(dc, left + edge(x, from), top, shown.data(), int(shown.size()));
    return;
  }
  size_t i = from;
  while (i < to) {
    if (line[i] == '\t') {
      ++i;
      continue;
    }
    size_t j = std::min(line.find('\t', i), to);
    TextOutA(dc, left + edge(x, i), top, line.data() + i, int(j - i));
    i = j;
  }
}

// The bytes of a line whose left end is at `left` that show between the pixel columns
// [from_x, to_x), widened to whole characters: a long line draws only what is in sight.
void visible_bytes(std::string_view line, const std::vector<int>& x, int left, int from_x, int to_x, size_t& a,
                   size_t& b) {
  // x is the right edge of each byte, so the first byte that ends past from_x shows.
  a = size_t(std::upper_bound(x.begin(), x.end(), from_x - left) - x.begin());
  a = a < line.size() ? char_start_at_or_before(line, a) : line.size();
  b = size_t(std::lower_bound(x.begin(), x.end(), to_x - left) - x.begin());
  b = b < line.size() ? b + char_length_at(line, char_start_at_or_before(line, b)) : line.size();
  b = std::min(std::max(b, a), line.size());
}

}  // namespace

LRESULT on_paint(EditState& st) {
  PaintScope paint(st.hwnd, st.font ? static_cast<HGDIOBJ>(st.font) : GetStockObject(SYSTEM_FONT));
  if (!paint) return 0;
  HDC dc = paint.dc();
  const PAINTSTRUCT& ps = paint.ps();
  Colors colors = ask_parent_for_colors(st, dc);
  const RECT& client = paint.client();
  FillRect(dc, &ps.rcPaint, colors.background);

  bool show_selection = st.focused || (st.style & ES_NOHIDESEL);
  size_t sel_from = st.sel_start(), sel_to = st.sel_end();
  if (!show_selection) sel_from = sel_to = 0;
  COLORREF hl_text = GetSysColor(COLOR_HIGHLIGHTTEXT), hl_back = GetSysColor(COLOR_HIGHLIGHT);

  // Text is clipped to the formatting rectangle's columns, so the margins stay clear.
  IntersectClipRect(dc, st.format.left, client.top, st.format.right, client.bottom);
  SetBkMode(dc, TRANSPARENT);
  std::string_view text = st.text();
  int rows = visible_line_count(st) + 1;
  std::vector<int> x;
  for (int row = 0; row < rows; ++row) {
    size_t index = st.first_line + size_t(row);
    if (!st.layout.has_line(index)) break;
    int top = st.format.top + row * st.line_height;
    if (top >= ps.rcPaint.bottom) break;
    if (top + st.line_height <= ps.rcPaint.top) continue;
    const EditLine& l = st.layout.line(index);
    std::string_view line = text.substr(l.start, l.length);
    measure_line(st, line, x);
    int left = line_left(st, index, x) - st.x_offset;
    size_t shown_from = 0, shown_to = 0;
    visible_bytes(line, x, left, st.format.left, st.format.right, shown_from, shown_to);
    size_t a = std::clamp(sel_from, l.start, l.end()) - l.start;
    size_t b = std::clamp(sel_to, l.start, l.end()) - l.start;
    SetTextColor(dc, colors.text);
    draw_run(st, dc, line, x, shown_from, std::clamp(a, shown_from, shown_to), left, top);
    draw_run(st, dc, line, x, std::clamp(b, shown_from, shown_to), shown_to, left, top);
    if (a < b) {
      fill_solid(dc, RECT{left + edge(x, a), top, left + edge(x, b), top + st.line_height}, hl_back);
      SetTextColor(dc, hl_text);
      draw_run(st, dc, line, x, std::clamp(a, shown_from, shown_to), std::clamp(b, shown_from, shown_to), left, top);
    }
  }
  return 0;
}

}  // namespace platform::controls
