/*
 * Paints the line numbers of a text box into a picture-box gutter, and skips the paint when the
 * gutter already shows the same state. Each call takes a GutterState snapshot: line count, current
 * line, last selected line, first visible line, gutter size and back colour. It compares this with
 * the snapshot stored for that gutter's window. If they differ, it fills the background, draws one
 * right-aligned number per visible line and ends with a one-pixel separator on the right edge.
 */
#include "mTextBoxLineNumbers.h"

#include "platform/gdi_scope.h"

#include <wingdi.h>
#include <winuser.h>

#include <optional>
#include <string>
#include <unordered_map>

namespace {

constexpr LONG kNumberInset = 2;

// What a gutter showed when it was last painted.
struct GutterState {
  // right and bottom are the gutter's client size, so a resized gutter repaints even when its
  // lines are unchanged.
  LONG lineCount, currentLine, lastSelected, firstVisible, right, bottom;
  OLE_COLOR back;
  bool operator==(const GutterState&) const = default;
};

std::unordered_map<HWND, GutterState>& PaintedGutters() {
  // One map per thread, keyed by the gutter's window handle.
  thread_local std::unordered_map<HWND, GutterState> painted;
  return painted;
}

}  // namespace

void DrawLineNumbers(runtime::forms::PictureBox& picLines, TextBoxEx& txtBox, bool bOnlyWhenChanged) {
  HWND hwnd = picLines.window();
  if (!hwnd) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  const LONG selStart = txtBox.SelStart();
  // endIndex is the last selected character. With no selection, or a one-character one, it is not
  // past selStart and the current line stands in. For example, SelStart 10 and SelLength 5 give
  // endIndex 14.
  const LONG endIndex = selStart + txtBox.SelLength() - 1;
  const LONG currentLine = txtBox.CurrentLine();
  const GutterState now{txtBox.LineCount(),
                        currentLine,
                        endIndex > selStart ? txtBox.LineForCharacterIndex(endIndex) : currentLine,
                        txtBox.FirstVisibleLine(),
                        client.right,
                        client.bottom,
                        picLines.BackColor()};
  // The first paint of a gutter always draws. Later calls return early only when asked to and when
  // nothing in the snapshot changed.
  auto [it, added] = PaintedGutters().try_emplace(hwnd, now);
  if (!added && bOnlyWhenChanged && it->second == now) return;
  it->second = now;

  // With AutoRedraw the numbers go into the picture's own bitmap, which the refresh shows.
  // Otherwise a window DC taken for this paint and released shows at once on the display, also
  // when the numbers change outside the gutter's own paint.
  std::optional<platform::WindowDc> windowDc;
  HDC dc = nullptr;
  if (picLines.AutoRedraw()) {
    dc = picLines.hDC();
  } else {
    windowDc.emplace(hwnd);
    dc = windowDc->get();
  }
  if (!dc) return;
  platform::SelectInDc font(dc, runtime::forms::font_handle(picLines.Font()));
  RECT measured{0, 0, 0, 0};
  // DT_CALCRECT only measures, so this gives the height of one line in the gutter's font without
  // drawing anything.
  DrawTextA(dc, "Hy", -1, &measured, DT_CALCRECT);
  const LONG lineHeight = measured.bottom - measured.top;
  const LONG paintHeight = client.bottom;

  platform::fill_solid(dc, client, static_cast<COLORREF>(TranslateColor(static_cast<LONG>(now.back))));

  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  RECT number{kNumberInset, 0, client.right - kNumberInset, lineHeight};
  LONG line = now.firstVisible;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, shadow);
  // The colour switches to window text at currentLine and back to grey at lastSelected + 1. At
  // least one number is always drawn. The loop stops after the last line, before a number whose
  // rectangle would end below the gutter, or at once if the measured height is zero.
  do {
    if (line == currentLine) SetTextColor(dc, text);
    else if (line == now.lastSelected + 1) SetTextColor(dc, shadow);
    const std::string label = std::to_string(line + 1);
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &number, DT_RIGHT | DT_SINGLELINE);
    OffsetRect(&number, 0, lineHeight);
    ++line;
  } while (line < now.lineCount && number.bottom <= paintHeight && lineHeight > 0);
  SetBkMode(dc, oldMode);

  {
    platform::GdiHandle<HPEN> pen(CreatePen(PS_SOLID, 1, shadow));
    platform::SelectInDc selected(dc, pen.get());
    MoveToEx(dc, client.right - 1, 0, nullptr);
    LineTo(dc, client.right - 1, paintHeight);
  }
  if (picLines.AutoRedraw()) picLines.Refresh();
}
