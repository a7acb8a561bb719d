/*
 * Draws a frame control: an optional etched box with the caption set into its top edge, plus the
 * windowless controls it holds. The frame owns a child window, so its children's windows are
 * created and destroyed with it. Its messages go first to its own painting and then on to its
 * children.
 */
#include "runtime/forms/frame.h"

#include "form_window.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/form.h"

#include <platform/gdi_scope.h>
#include <wingdi.h>
#include <winuser.h>

namespace runtime::forms {
namespace {

constexpr char kFrameClass[] = "QuorvelFrame";
constexpr int kCaptionIndent = 8;  // pixels from the left edge to the caption

}  // namespace

Frame::Frame(Container& container, std::string_view name) : Control(container, name, "Frame") {
  SetTabStop(false);
  SetBackColor(rtButtonFace);
  SetForeColor(rtButtonText);
}

LPCSTR Frame::window_class() const {
  internal::register_runtime_class(kFrameClass, &DefWindowProcA);
  return kFrameClass;
}

void Frame::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (HWND hwnd = window()) {
    SetWindowTextA(hwnd, caption_.c_str());
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

void Frame::SetBorderStyle(int style) {
  if (style < 0 || style > 1) raise(kErrInvalidPropertyValue);
  border_style_ = style;
  if (HWND hwnd = window()) InvalidateRect(hwnd, nullptr, TRUE);
}

void Frame::after_create() { create_child_windows(window()); }
void Frame::before_destroy() { destroy_child_windows(); }

void Frame::paint_window() {
  platform::PaintScope paint(window(), font_handle(Font()));
  HDC dc = paint.dc();
  const RECT& client = paint.client();
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  if (border_style_ == 1) {
    RECT edge = client;
    // The box starts half a text line down, so its top edge runs through the middle of the
    // caption.
    edge.top += tm.tmHeight / 2;
    DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
  }
  if (!caption_.empty()) {
    RECT text{kCaptionIndent, 0, client.right - kCaptionIndent, tm.tmHeight};
    // With DT_CALCRECT nothing is drawn; text only shrinks to the size the caption needs.
    DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text, DT_SINGLELINE | DT_CALCRECT);
    RECT behind = text;
    // The fill is two pixels wider than the text on each side, which cuts a gap in the border line
    // around the caption.
    InflateRect(&behind, 2, 0);
    platform::fill_solid(dc, behind, ole_color_to_rgb(BackColor()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ole_color_to_rgb(Enabled() ? ForeColor() : rtGrayText));
    DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text, DT_SINGLELINE);
  }
  // Windowless children are drawn last, so they appear over the frame's border and caption.
  draw_windowless_children(dc);
}

bool Frame::on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  return on_own_paint_message(msg, wParam, lParam, result) || forward_child_message(msg, wParam, lParam, result);
}

void Frame::define_members(LateMembers& m) {
  Control::define_members(m);
  m.property<std::string>(
      "Caption", [this] { return caption_; }, [this](std::string v) { SetCaption(std::move(v)); });
  m.property<LONG>(
      "BorderStyle", [this] { return border_style_; }, [this](LONG v) { SetBorderStyle(v); });
  m.set_default("Caption");
}

}  // namespace runtime::forms
