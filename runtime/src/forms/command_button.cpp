/*
 * A CommandButton whose Default and Cancel flags live as pointers on its form, so at most one
 * button per form holds each. Style 0 is a native push button and style 1 is owner-drawn, painting
 * a picture centered above the caption. Click is raised on BN_CLICKED, and the properties are
 * exposed through define_members.
 */
#include "runtime/forms/command_button.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/form.h"
#include "runtime/forms/pictures.h"

#include <platform/gdi_scope.h>
#include <wingdi.h>
#include <winuser.h>

#include <optional>

namespace runtime::forms {
namespace {

constexpr int kPictureGap = 2;  // pixels between the picture and the caption

}  // namespace

CommandButton::CommandButton(Container& container, std::string_view name) : Control(container, name, "CommandButton") {
  SetBackColor(rtButtonFace);
  SetForeColor(rtButtonText);
}

CommandButton::~CommandButton() {
  // The form must not keep pointing at a destroyed button.
  if (form().default_button == this) form().default_button = nullptr;
  if (form().cancel_button == this) form().cancel_button = nullptr;
}

void CommandButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (HWND hwnd = window()) {
    SetWindowTextA(hwnd, caption_.c_str());
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

bool CommandButton::Default() const { return form().default_button == this; }

void CommandButton::SetDefault(bool value) {
  Control* previous = form().default_button;
  // Only one button per form is the default, so setting this one replaces the previous one.
  if (value) form().default_button = this;
  else if (previous == this) form().default_button = nullptr;
  // The default button shows the thicker frame.
  auto restyle = [](Control* button, bool is_default) {
    // Owner-drawn buttons are skipped, because BM_SETSTYLE would replace their BS_OWNERDRAW style.
    if (button && button->window() && (GetWindowLongA(button->window(), GWL_STYLE) & BS_TYPEMASK) != BS_OWNERDRAW)
      SendMessageA(button->window(), BM_SETSTYLE, is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  };
  // The previous default loses its thick frame only if it is not the default any more.
  if (previous && previous != form().default_button) restyle(previous, false);
  restyle(form().default_button, true);
}

bool CommandButton::Cancel() const { return form().cancel_button == this; }

void CommandButton::SetCancel(bool value) {
  // Clearing Cancel affects the form only when this button holds it.
  if (value) form().cancel_button = this;
  else if (form().cancel_button == this) form().cancel_button = nullptr;
}

void CommandButton::SetStyle(int style) {
  // Style decides the window style, so it can change only before the window is created.
  if (window()) raise(kErrSetNotSupportedAtRunTime, {}, "Property is read-only at run time");
  if (style < 0 || style > 1) raise(kErrInvalidPropertyValue);
  style_ = style;
}

void CommandButton::SetPicture(IPictureDisp* picture) {
  picture_ = com::ComPtr<IPictureDisp>(picture);
  if (HWND hwnd = window()) InvalidateRect(hwnd, nullptr, TRUE);
}

void CommandButton::SetValue(bool value) {
  // Setting Value to false does nothing, and reading it always gives false.
  if (value) press();
}

DWORD CommandButton::window_style() const {
  if (style_ == 1) return WS_TABSTOP | BS_OWNERDRAW;
  return WS_TABSTOP | (Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void CommandButton::on_command(WORD code) {
  if (code == BN_CLICKED) Click.raise();
}

bool CommandButton::on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // An owner-drawn button answers as a push button, so Enter on it presses it.
  if (msg == WM_GETDLGCODE && style_ == 1) {
    // Adds the push-button code to whatever the default window procedure answers.
    result = call_window_proc(msg, wParam, lParam) | (Default() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    return true;
  }
  return false;
}

bool CommandButton::on_draw_item(const DRAWITEMSTRUCT& item) {
  if (style_ != 1) return false;
  RECT r = item.rcItem;
  HDC dc = item.hDC;
  platform::fill_solid(dc, r, ole_color_to_rgb(BackColor()));
  bool pushed = (item.itemState & ODS_SELECTED) != 0;
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  // A pushed button shifts its picture and caption one pixel right and down.
  int shift = pushed ? 1 : 0;
  // The font is held in an optional so it can be deselected before the focus rectangle is drawn.
  std::optional<platform::SelectInDc> font(std::in_place, dc, font_handle(Font()));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  int text_height = caption_.empty() ? 0 : tm.tmHeight;
  SIZE picture = picture_size(picture_.get());
  // Total height of the stack, with the gap only when both picture and text are present. A
  // 32-pixel picture with 16-pixel text gives 50, which in a 60-pixel button starts 5 pixels below
  // the top.
  int total = picture.cy + (picture.cy && text_height ? kPictureGap : 0) + text_height;
  int top = r.top + ((r.bottom - r.top) - total) / 2 + shift;
  if (picture_) {
    int left = r.left + ((r.right - r.left) - picture.cx) / 2 + shift;
    render_picture(dc, picture_.get(), left, top, picture.cx, picture.cy);
    // The caption starts below the picture and the gap.
    top += picture.cy + kPictureGap;
  }
  if (!caption_.empty()) {
    RECT text{r.left + shift, top, r.right + shift, top + text_height};
    SetBkMode(dc, TRANSPARENT);
    // A disabled button draws its caption in the system gray text color.
    SetTextColor(dc, ole_color_to_rgb(Enabled() ? ForeColor() : rtGrayText));
    DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text, DT_CENTER | DT_SINGLELINE);
  }
  font.reset();
  if (item.itemState & ODS_FOCUS) {
    RECT focus = r;
    // The focus rectangle sits 4 pixels inside the button's edge.
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
  return true;
}

void CommandButton::define_members(LateMembers& m) {
  Control::define_members(m);
  m.property<std::string>(
      "Caption", [this] { return caption_; }, [this](std::string v) { SetCaption(std::move(v)); });
  m.property<bool>(
      "Default", [this] { return Default(); }, [this](bool v) { SetDefault(v); });
  m.property<bool>(
      "Cancel", [this] { return Cancel(); }, [this](bool v) { SetCancel(v); });
  m.property<bool>(
      "Value", [] { return false; }, [this](bool v) { SetValue(v); });
  // Picture is exposed as a method that returns the picture as an IDispatch.
  m.method("Picture", [this](com::Args&) { return com::Variant(static_cast<IDispatch*>(picture_.get())); });
  m.set_default("Value");
}

}  // namespace runtime::forms
