/*
 * Implements the TextBox control over a standard edit window. While no window exists, text and
 * settings live in fields; after_create pushes them into the new window, and before_destroy copies
 * the text back out, so Text survives the window being recreated. The layout properties
 * (MultiLine, ScrollBars, Alignment, BorderStyle, HideSelection) feed window_style and
 * window_ex_style and can be set only before the window exists. Change is raised once per change,
 * whether it comes from SetText or from typing.
 */
#include "runtime/forms/text_box.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/form.h"

#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <vector>

namespace runtime::forms {
namespace {}  // namespace

TextBox::TextBox(Container& container, std::string_view name) : Control(container, name, "TextBox") {}

// Without a window the stored text is the value; with one, the window's text is read each time.
std::string TextBox::Text() const {
  HWND hwnd = window();
  if (!hwnd) return text_;
  int length = GetWindowTextLengthA(hwnd);
  // One extra byte for the terminating null that the call writes.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  int got = GetWindowTextA(hwnd, buffer.data(), length + 1);
  // Uses the count actually copied, which can be below the length asked for; a negative count
  // gives an empty string.
  return std::string(buffer.data(), static_cast<size_t>(std::max(got, 0)));
}

void TextBox::SetText(std::string text) {
  // Setting the same text again changes nothing and raises no Change.
  if (text == Text()) return;
  if (HWND hwnd = window()) {
    // The flag makes on_command ignore the EN_CHANGE this call causes, so Change is raised only
    // once, below.
    setting_text_ = true;
    SetWindowTextA(hwnd, text.c_str());
    setting_text_ = false;
  } else {
    text_ = std::move(text);
  }
  Change.raise();
}

LONG TextBox::SelStart() const {
  DWORD start = 0;
  // Without a window the start reads as 0.
  if (HWND hwnd = window()) SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<LONG>(start);
}

void TextBox::SetSelStart(LONG start) {
  if (start < 0) raise(kErrInvalidPropertyValue);
  // Start and end are equal, so the caret moves to start and any selection collapses to length 0.
  if (HWND hwnd = window()) SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start));
}

LONG TextBox::SelLength() const {
  DWORD start = 0, end = 0;
  if (HWND hwnd = window())
    SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Without a window both ends stay 0, so the length is 0.
  return static_cast<LONG>(end - start);
}

void TextBox::SetSelLength(LONG length) {
  if (length < 0) raise(kErrInvalidPropertyValue);
  // Keeps the current start and moves only the end: start 4 and length 3 select characters 4 to 7.
  LONG start = SelStart();
  if (HWND hwnd = window())
    SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + length));
}

std::string TextBox::SelText() const {
  LONG start = SelStart(), length = SelLength();
  std::string text = Text();
  // An empty selection, or one starting at or past the end of the text, gives an empty string.
  if (length <= 0 || static_cast<size_t>(start) >= text.size()) return {};
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

void TextBox::SetSelText(std::string_view text) {
  std::string s(text);
  // TRUE lets the replacement be undone; without a window nothing happens.
  if (HWND hwnd = window()) SendMessageA(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(s.c_str()));
}

// Raises once the window exists, so the layout properties below can change only before the window
// is created.
void TextBox::design_only() {
  if (window()) raise(kErrSetNotSupportedAtRunTime, {}, "Property is read-only at run time");
}

void TextBox::SetMultiLine(bool value) {
  design_only();
  multi_line_ = value;
}

void TextBox::SetScrollBars(int value) {
  design_only();
  // Bit 1 adds the horizontal bar and bit 2 the vertical one, as window_style reads them, so 3
  // gives both.
  if (value < 0 || value > 3) raise(kErrInvalidPropertyValue);
  scroll_bars_ = value;
}

void TextBox::SetAlignment(int value) {
  design_only();
  // 0 is left, 1 right and 2 centred, as window_style reads it.
  if (value < 0 || value > 2) raise(kErrInvalidPropertyValue);
  alignment_ = value;
}

void TextBox::SetBorderStyle(int value) {
  design_only();
  if (value < 0 || value > 1) raise(kErrInvalidPropertyValue);
  border_style_ = value;
}

void TextBox::SetHideSelection(bool value) {
  design_only();
  hide_selection_ = value;
}

void TextBox::SetLocked(bool value) {
  // Stored as well as sent, so after_create can apply it again to a new window.
  locked_ = value;
  if (HWND hwnd = window()) SendMessageA(hwnd, EM_SETREADONLY, value, 0);
}

void TextBox::SetMaxLength(LONG value) {
  if (value < 0) raise(kErrInvalidPropertyValue);
  max_length_ = value;
  // Zero is accepted; after_create sends the limit to a new window only when it is nonzero.
  if (HWND hwnd = window()) SendMessageA(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(value), 0);
}

void TextBox::SetPasswordChar(std::string value) {
  // Only the first character is kept; an empty string clears the mask.
  if (value.size() > 1) value.resize(1);
  password_char_ = std::move(value);
  if (HWND hwnd = window()) {
    SendMessageA(hwnd, EM_SETPASSWORDCHAR, password_char_.empty() ? 0 : static_cast<BYTE>(password_char_[0]), 0);
    // Repaints so the text already there shows with the new mask at once.
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

DWORD TextBox::window_style() const {
  DWORD style = WS_TABSTOP;
  if (alignment_ == 1) style |= ES_RIGHT;
  else if (alignment_ == 2) style |= ES_CENTER;
  if (!hide_selection_) style |= ES_NOHIDESEL;
  // ScrollBars matters only for a multi-line box; a single-line box always scrolls sideways as
  // text is typed.
  if (multi_line_) {
    style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    if (scroll_bars_ & 1) style |= WS_HSCROLL | ES_AUTOHSCROLL;
    if (scroll_bars_ & 2) style |= WS_VSCROLL;
  } else {
    style |= ES_AUTOHSCROLL;
  }
  return style;
}

DWORD TextBox::window_ex_style() const { return border_style_ == 1 ? WS_EX_CLIENTEDGE : 0; }

void TextBox::after_create() {
  HWND hwnd = window();
  // Only the settings that are set (nonzero or non-empty) are sent to the new window.
  if (max_length_) SendMessageA(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(max_length_), 0);
  if (!password_char_.empty()) SendMessageA(hwnd, EM_SETPASSWORDCHAR, static_cast<BYTE>(password_char_[0]), 0);
  if (locked_) SendMessageA(hwnd, EM_SETREADONLY, TRUE, 0);
}

void TextBox::before_destroy() {
  // Keeps the typed text so Text still answers after the window is gone, and the next window
  // starts with it.
  if (window()) text_ = Text();
}

void TextBox::on_command(WORD code) {
  // The change of the runtime's own assignment is raised by SetText.
  if (code == EN_CHANGE && !setting_text_) Change.raise();
}

// The returned brush paints the box's background, and the text colours are set on the DC the edit
// window draws with.
LRESULT TextBox::on_ctl_color(HDC dc) {
  SetTextColor(dc, ole_color_to_rgb(ForeColor()));
  SetBkColor(dc, ole_color_to_rgb(BackColor()));
  return reinterpret_cast<LRESULT>(back_brush());
}

void TextBox::define_members(LateMembers& m) {
  Control::define_members(m);
  m.property<std::string>(
      "Text", [this] { return Text(); }, [this](std::string v) { SetText(std::move(v)); });
  m.property<LONG>(
      "SelStart", [this] { return SelStart(); }, [this](LONG v) { SetSelStart(v); });
  m.property<LONG>(
      "SelLength", [this] { return SelLength(); }, [this](LONG v) { SetSelLength(v); });
  m.property<std::string>(
      "SelText", [this] { return SelText(); }, [this](std::string v) { SetSelText(v); });
  // These three are read-only here, as they can be set only before the window exists.
  m.property<bool>("MultiLine", [this] { return multi_line_; });
  m.property<LONG>("ScrollBars", [this] { return scroll_bars_; });
  m.property<LONG>("Alignment", [this] { return alignment_; });
  m.property<bool>(
      "Locked", [this] { return locked_; }, [this](bool v) { SetLocked(v); });
  m.property<LONG>(
      "MaxLength", [this] { return max_length_; }, [this](LONG v) { SetMaxLength(v); });
  m.property<std::string>(
      "PasswordChar", [this] { return password_char_; }, [this](std::string v) { SetPasswordChar(std::move(v)); });
  // Text is the default member.
  m.set_default("Text");
}

}  // namespace runtime::forms
