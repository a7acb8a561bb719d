/*
 * A ComboBox built on ListControl, which is given combo-box message codes so the shared list code
 * drives this control. Style 0 is a drop-down, 1 a simple combo and 2 a drop-down list. Text comes
 * from the window when one exists and from text_ otherwise; in style 2 it is the selected list
 * item. Change is raised once for a text set by code and once for each edit notification from the
 * user.
 */
#include "runtime/forms/combo_box.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <winuser.h>

#include <vector>

namespace runtime::forms {
namespace {

constexpr int kDropDownHeight = 150;  // pixels of the list under a drop-down combo

}  // namespace

ComboBox::ComboBox(Container& container, std::string_view name)
    : ListControl(container, name, "ComboBox",
                  Messages{CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_SETITEMDATA,
                           CB_SETCURSEL, CB_GETCURSEL, CBN_SELCHANGE, CBN_DBLCLK}) {}

void ComboBox::SetStyle(int style) {
  // Style decides the window style, so it can change only before the window is created.
  if (window()) raise(kErrSetNotSupportedAtRunTime, {}, "Property is read-only at run time");
  if (style < 0 || style > 2) raise(kErrInvalidPropertyValue);
  style_ = style;
}

std::string ComboBox::Text() const {
  // A drop-down list has no edit field, so its text is the selected item.
  if (style_ == 2) return List(ListIndex());
  HWND hwnd = window();
  if (!hwnd) return text_;
  int length = GetWindowTextLengthA(hwnd);
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  // The buffer has room for the NUL that GetWindowTextA adds; a failed call yields an empty
  // string.
  int got = GetWindowTextA(hwnd, buffer.data(), length + 1);
  return std::string(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
}

void ComboBox::SetText(std::string text) {
  if (style_ == 2) {
    for (int i = 0; i < ListCount(); ++i) {
      if (List(i) == text) {
        SetListIndex(i);
        return;
      }
    }
    // In style 2 only text matching a list item is accepted; it selects that item.
    raise(kErrPropertyReadOnly, {}, "'Text' property is read-only");
  }
  // Setting the current text again raises no Change.
  if (text == Text()) return;
  if (HWND hwnd = window()) {
    // While the flag is set, on_command ignores CBN_EDITCHANGE, so this set raises Change only
    // once, below.
    setting_text_ = true;
    SetWindowTextA(hwnd, text.c_str());
    setting_text_ = false;
  } else {
    text_ = std::move(text);
  }
  Change.raise();
}

DWORD ComboBox::window_style() const {
  DWORD kind = style_ == 2 ? CBS_DROPDOWNLIST : style_ == 1 ? CBS_SIMPLE : CBS_DROPDOWN;
  return WS_TABSTOP | WS_VSCROLL | kind | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
}

RECT ComboBox::window_rect() const {
  RECT r = pixel_rect();
  // Styles 0 and 2 make the window tall enough for the dropped list below the field.
  if (style_ != 1) r.bottom += kDropDownHeight;
  return r;
}

void ComboBox::before_destroy() {
  // Keeps the edited text before the window goes, so Text still returns it without a window.
  if (style_ != 2 && window()) text_ = Text();
}

void ComboBox::on_command(WORD code) {
  if (code == CBN_EDITCHANGE && !setting_text_) {
    Change.raise();
    return;
  }
  ListControl::on_command(code);
}

void ComboBox::define_members(LateMembers& m) {
  ListControl::define_members(m);
  m.property<std::string>(
      "Text", [this] { return Text(); }, [this](std::string v) { SetText(std::move(v)); });
  // Style has a getter only; it is set through SetStyle.
  m.property<LONG>("Style", [this] { return style_; });
  m.set_default("Text");
}

}  // namespace runtime::forms
