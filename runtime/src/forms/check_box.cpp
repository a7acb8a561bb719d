/*
 * A CheckBox whose value 0, 1 or 2 is held by the runtime and pushed to a three-state native
 * button with BM_SETCHECK. Every change of value made here, whether by code, by a click or by
 * press, goes through SetValue, which checks the range and raises Click. Caption and Alignment
 * likewise update the field and then the window if one exists. define_members exposes the
 * properties, with Value as the default.
 */
#include "runtime/forms/check_box.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <wingdi.h>
#include <winuser.h>

namespace runtime::forms {

CheckBox::CheckBox(Container& container, std::string_view name) : Control(container, name, "CheckBox") {
  SetBackColor(rtButtonFace);
  SetForeColor(rtButtonText);
}

void CheckBox::SetValue(int value) {
  // 0 is unchecked, 1 checked and 2 grayed.
  if (value < 0 || value > 2) raise(kErrInvalidPropertyValue);
  // Setting the same value again raises no Click.
  if (value == value_) return;
  value_ = value;
  // Without a window only the field changes; after_create applies it once the window exists.
  if (HWND hwnd = window()) SendMessageA(hwnd, BM_SETCHECK, static_cast<WPARAM>(value_), 0);
  Click.raise();
}

void CheckBox::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (HWND hwnd = window()) SetWindowTextA(hwnd, caption_.c_str());
}

void CheckBox::SetAlignment(int alignment) {
  if (alignment < 0 || alignment > 1) raise(kErrInvalidPropertyValue);
  alignment_ = alignment;
  if (HWND hwnd = window()) {
    SetWindowLongA(
        hwnd, GWL_STYLE,
        static_cast<LONG>((GetWindowLongA(hwnd, GWL_STYLE) & ~BS_LEFTTEXT) | (alignment_ == 1 ? BS_LEFTTEXT : 0)));
    // Changing the style does not repaint the button, so the whole control is invalidated.
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

DWORD CheckBox::window_style() const {
  // The runtime keeps the value itself, so the button does not check itself.
  return WS_TABSTOP | BS_3STATE | (alignment_ == 1 ? BS_LEFTTEXT : 0);
}

void CheckBox::after_create() { SendMessageA(window(), BM_SETCHECK, static_cast<WPARAM>(value_), 0); }

void CheckBox::on_command(WORD code) {
  if (code != BN_CLICKED) return;
  // A click (or the space bar) checks an unchecked box and clears a checked or grayed one.
  SetValue(value_ == 0 ? 1 : 0);
}

// The same toggle as a click, so a grayed box (2) becomes 0.
void CheckBox::press() { SetValue(value_ == 0 ? 1 : 0); }

LRESULT CheckBox::on_ctl_color(HDC dc) {
  SetTextColor(dc, ole_color_to_rgb(ForeColor()));
  SetBkColor(dc, ole_color_to_rgb(BackColor()));
  // The returned brush paints the control's background in BackColor.
  return reinterpret_cast<LRESULT>(back_brush());
}

void CheckBox::define_members(LateMembers& m) {
  Control::define_members(m);
  m.property<LONG>(
      "Value", [this] { return value_; }, [this](LONG v) { SetValue(v); });
  m.property<std::string>(
      "Caption", [this] { return caption_; }, [this](std::string v) { SetCaption(std::move(v)); });
  m.property<LONG>(
      "Alignment", [this] { return alignment_; }, [this](LONG v) { SetAlignment(v); });
  m.set_default("Value");
}

}  // namespace runtime::forms
