/*
 * Draws a label as a windowless control: caption text with an optional opaque background and
 * border. With AutoSize on, every change that affects the text's size refits the control through
 * fit. Otherwise the caption wraps inside the control's current rectangle.
 */
#include "runtime/forms/label.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/container.h"

#include <platform/gdi_scope.h>
#include <wingdi.h>
#include <winuser.h>

namespace runtime::forms {
namespace {}  // namespace

Label::Label(Container& container, std::string_view name) : Control(container, name, "Label") {
  set_windowless(true);
  SetTabStop(false);
  SetBackColor(rtButtonFace);
  SetForeColor(rtButtonText);
}

void Label::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (auto_size_) fit();
  Refresh();
}

void Label::SetAlignment(int alignment) {
  // An Alignment of 0 is left, 1 is right and 2 is centered, as text_format maps them.
  if (alignment < 0 || alignment > 2) raise(kErrInvalidPropertyValue);
  alignment_ = alignment;
  invalidate();
}

void Label::SetAutoSize(bool value) {
  auto_size_ = value;
  if (auto_size_) fit();
}

void Label::SetWordWrap(bool value) {
  word_wrap_ = value;
  if (auto_size_) fit();
  invalidate();
}

void Label::SetBackStyle(int style) {
  if (style < 0 || style > 1) raise(kErrInvalidPropertyValue);
  back_style_ = style;
  invalidate();
}

void Label::SetBorderStyle(int style) {
  if (style < 0 || style > 1) raise(kErrInvalidPropertyValue);
  border_style_ = style;
  invalidate();
}

void Label::SetFont(const forms::Font& font) {
  Control::SetFont(font);
  if (auto_size_) fit();
}

UINT Label::text_format() const {
  // Word breaking is always on when drawing; fit decides which width the text is measured against.
  UINT format = DT_WORDBREAK | DT_EXPANDTABS;
  if (alignment_ == 1) format |= DT_RIGHT;
  else if (alignment_ == 2) format |= DT_CENTER;
  return format;
}

void Label::fit() {
  // With WordWrap on, the text is measured against the current width. With it off, the rectangle
  // gets a large fixed width, so lines break only at the caption's own line breaks.
  RECT r{0, 0, word_wrap_ ? container().to_pixels_x(Width()) : 0x7FFF, 0};
  {
    platform::WindowDc screen(nullptr);
    platform::SelectInDc font(screen.get(), font_handle(Font()));
    // An empty caption is measured as one space, so the label keeps the height of one line.
    std::string text = caption_.empty() ? std::string(" ") : caption_;
    DrawTextA(screen.get(), text.c_str(), static_cast<int>(text.size()), &r, text_format() | DT_CALCRECT);
  }
  // A border adds two pixels on each side: text measured at 40 by 13 pixels becomes 44 by 17
  // before conversion to container units.
  int border = border_style_ ? 2 : 0;
  // With WordWrap on, only the height changes and the width stays as set.
  double width = word_wrap_ ? Width() : container().from_pixels_x(r.right + 2 * border);
  Move(Left(), Top(), width, container().from_pixels_y(r.bottom + 2 * border));
}

void Label::draw(HDC dc) {
  RECT r = pixel_rect();
  if (back_style_ == 1) { platform::fill_solid(dc, r, ole_color_to_rgb(BackColor())); }
  if (border_style_ == 1) {
    {
      // A hollow brush makes Rectangle draw only the outline; the inner block restores the brush
      // before the font is selected.
      platform::SelectInDc hollow(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    // This keeps the text inside the border.
    InflateRect(&r, -1, -1);
  }
  platform::SelectInDc font(dc, font_handle(Font()));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ole_color_to_rgb(Enabled() ? ForeColor() : rtGrayText));
  DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, text_format());
}

void Label::define_members(LateMembers& m) {
  Control::define_members(m);
  m.property<std::string>(
      "Caption", [this] { return caption_; }, [this](std::string v) { SetCaption(std::move(v)); });
  m.property<LONG>(
      "Alignment", [this] { return alignment_; }, [this](LONG v) { SetAlignment(v); });
  m.property<bool>(
      "AutoSize", [this] { return auto_size_; }, [this](bool v) { SetAutoSize(v); });
  m.property<bool>(
      "WordWrap", [this] { return word_wrap_; }, [this](bool v) { SetWordWrap(v); });
  m.property<LONG>(
      "BackStyle", [this] { return back_style_; }, [this](LONG v) { SetBackStyle(v); });
  m.property<LONG>(
      "BorderStyle", [this] { return border_style_; }, [this](LONG v) { SetBorderStyle(v); });
  m.set_default("Caption");
}

}  // namespace runtime::forms
