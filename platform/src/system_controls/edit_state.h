// The state of one "EDIT" window and the helpers its window procedure's parts share: the text
// and selection, the view (font, margins, scrolling) and the measuring of lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "system_controls/edit_buffer.h"
#include "system_controls/edit_layout.h"
#include "windows.h"

namespace platform::controls {

// A memory DC with the control's font selected: every measurement goes through it.
class MeasureDc {
 public:
  MeasureDc() : dc_(CreateCompatibleDC(nullptr)) {}
  ~MeasureDc() {
    if (dc_) DeleteDC(dc_);
  }
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// A line measured lately, kept so that the caret, the scrolling and the paint of one key do not
// each shape the same long line again.
struct MeasuredLine {
  std::string line;
  HFONT font{};
  std::string password;
  int tab_width = 0;
  std::vector<int> x;
};
inline constexpr size_t kMeasuredLines = 8;

struct EditState {
  HWND hwnd{};
  DWORD style = 0;
  EditBuffer buffer;
  EditLayout layout;
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the end that moves, where the caret is
  size_t limit = 0;
  bool modified = false;
  bool focused = false;
  bool tracking = false;     // the left button selects with the mouse captured
  std::string pending_char;  // the first bytes of a character that WM_CHAR brings byte by byte
  std::string password;      // what each character shows as; empty for none
  int goal_x = -1;           // the column Up and Down keep, in pixels

  HFONT font{};  // 0 for the system font
  MeasureDc measure_dc;
  int line_height = 16;
  int ave_char_width = 7;
  int tab_width = 56;
  int left_margin = 0;
  int right_margin = 0;
  bool custom_rect = false;
  RECT format{};  // where text goes, in client coordinates
  size_t first_line = 0;
  int x_offset = 0;            // pixels scrolled to the left
  bool settle_posted = false;  // the layout's rest is laid when settle_message() comes

  mutable std::vector<MeasuredLine> measured;  // up to kMeasuredLines, the latest last
  bool multiline() const { return style & ES_MULTILINE; }
  bool read_only() const { return style & ES_READONLY; }
  size_t sel_start() const { return std::min(anchor, caret); }
  size_t sel_end() const { return std::max(anchor, caret); }
  const std::string& text() const { return buffer.text(); }
};

// The state behind an edit window, or nullptr.
EditState* edit_state(HWND hwnd);

// Measuring and geometry (edit_view.cpp).
void measure_line(const EditState& st, std::string_view line, std::vector<int>& x);
MeasureLine measurer(const EditState& st);
void update_font_metrics(EditState& st);
void update_format_rect(EditState& st);
// Lays out all text again (font, width or style changed).
void relayout(EditState& st);
int visible_line_count(const EditState& st);
// Where the line's text starts, in client coordinates, before horizontal scrolling.
int line_left(const EditState& st, size_t line, const std::vector<int>& x);
POINT position_to_point(const EditState& st, size_t pos);
size_t point_to_position(const EditState& st, POINT pt);
size_t point_to_line(const EditState& st, int y);
// Scrolls so that the caret is seen; true when the view moved.
bool scroll_to_caret(EditState& st);
void set_first_line(EditState& st, size_t line);
// A line number made one of an existing line.
size_t clamp_line(const EditState& st, long line);
// The lines a change at `pos` lays out at least, before it: those in sight and a few after, if
// it is seen.
size_t needed_lines(const EditState& st, size_t pos);
// Posted to the edit to lay out the lines behind the layout's gap and set the scroll bar.
UINT settle_message();
void set_x_offset(EditState& st, int x);
void place_caret(EditState& st);
void update_scroll_bars(EditState& st);
LRESULT on_scroll(EditState& st, int bar, WPARAM request);
void on_wheel(EditState& st, int delta);

// Painting (edit_paint.cpp).
LRESULT on_paint(EditState& st);

// Sends a notification to the parent through WM_COMMAND (edit.cpp).
void notify(const EditState& st, WORD code);

}  // namespace platform::controls
