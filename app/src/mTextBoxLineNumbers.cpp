#include "mTextBoxLineNumbers.h"

#include <wingdi.h>
#include <winuser.h>

#include <optional>
#include <string>
#include <unordered_map>

namespace {

constexpr LONG kButtonShadow = static_cast<LONG>(0x80000010u);
constexpr LONG kWindowText = static_cast<LONG>(0x80000008u);
constexpr LONG kNumberInset = 2;

// The gutter's window DC for one paint: a DC taken for one paint and released shows at once on
// the display, also when the numbers change outside the gutter's own paint.
class GutterDC {
 public:
  explicit GutterDC(HWND hwnd) : m_hWnd(hwnd), m_hDC(GetDC(hwnd)) {}
  ~GutterDC() {
    if (m_hDC) ReleaseDC(m_hWnd, m_hDC);
  }
  GutterDC(const GutterDC&) = delete;
  GutterDC& operator=(const GutterDC&) = delete;
  HDC get() const { return m_hDC; }

 private:
  HWND m_hWnd;
  HDC m_hDC;
};

// The picture's font in a DC while the numbers are drawn.
class FontScope {
 public:
  FontScope(HDC dc, HFONT font) : m_hDC(dc), m_hOld(SelectObject(dc, font)) {}
  ~FontScope() { SelectObject(m_hDC, m_hOld); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  HDC m_hDC;
  HGDIOBJ m_hOld;
};

// What a gutter showed when it was last painted.
struct GutterState {
  LONG lineCount, currentLine, lastSelected, firstVisible, right, bottom;
  OLE_COLOR back;
  bool operator==(const GutterState&) const = default;
};

std::unordered_map<HWND, GutterState>& PaintedGutters() {
  thread_local std::unordered_map<HWND, GutterState> painted;
  return painted;
}

}  // namespace

void DrawLineNumbers(runtime::forms::PictureBox& picLines, TextBoxEx& txtBox, bool bOnlyWhenChanged) {
  HWND hwnd = picLines.window();
  if (!hwnd) return;
  {
    const LONG selStart = txtBox.SelStart();
    const LONG endIndex = selStart + txtBox.SelLength() - 1;
    const LONG current = txtBox.CurrentLine();
    RECT client{};
    GetClientRect(hwnd, &client);
    const GutterState now{
        txtBox.LineCount(),        current,      endIndex > selStart ? txtBox.LineForCharacterIndex(endIndex) : current,
        txtBox.FirstVisibleLine(), client.right, client.bottom,
        picLines.BackColor()};
    auto [it, added] = PaintedGutters().try_emplace(hwnd, now);
    if (!added && bOnlyWhenChanged && it->second == now) return;
    it->second = now;
  }
  // With AutoRedraw the numbers go into the picture's own bitmap, which the refresh shows.
  std::optional<GutterDC> scope;
  HDC dc = nullptr;
  if (picLines.AutoRedraw()) {
    dc = picLines.hDC();
  } else {
    scope.emplace(hwnd);
    dc = scope->get();
  }
  if (!dc) return;
  FontScope font(dc, runtime::forms::font_handle(picLines.Font()));
  RECT measured{0, 0, 0, 0};
  DrawTextA(dc, "Hy", -1, &measured, DT_CALCRECT);
  const LONG lineHeight = measured.bottom - measured.top;
  const LONG lineCount = txtBox.LineCount();
  const LONG currentLine = txtBox.CurrentLine();
  const LONG selStart = txtBox.SelStart();
  const LONG selLength = txtBox.SelLength();
  const LONG endIndex = selStart + selLength - 1;
  const LONG lastSelected = endIndex > selStart ? txtBox.LineForCharacterIndex(endIndex) : currentLine;
  LONG line = txtBox.FirstVisibleLine();
  RECT client{};
  GetClientRect(hwnd, &client);
  const LONG paintHeight = client.bottom;

  HBRUSH back = CreateSolidBrush(static_cast<COLORREF>(TranslateColor(static_cast<LONG>(picLines.BackColor()))));
  FillRect(dc, &client, back);
  DeleteObject(back);

  const auto shadow = static_cast<COLORREF>(TranslateColor(kButtonShadow));
  const auto text = static_cast<COLORREF>(TranslateColor(kWindowText));
  RECT number{kNumberInset, 0, client.right - kNumberInset, lineHeight};
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, shadow);
  do {
    if (line == currentLine) SetTextColor(dc, text);
    else if (line == lastSelected + 1) SetTextColor(dc, shadow);
    const std::string label = std::to_string(line + 1);
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &number, DT_RIGHT | DT_SINGLELINE);
    OffsetRect(&number, 0, lineHeight);
    ++line;
  } while (line < lineCount && number.bottom <= paintHeight && lineHeight > 0);
  SetBkMode(dc, oldMode);

  HPEN pen = CreatePen(PS_SOLID, 1, shadow);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, client.right - 1, 0, nullptr);
  LineTo(dc, client.right - 1, paintHeight);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (picLines.AutoRedraw()) picLines.Refresh();
}
