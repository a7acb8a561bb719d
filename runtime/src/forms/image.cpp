/*
 * Shows a picture as a windowless control with no tab stop. With Stretch off, setting either the
 * picture or Stretch resizes the control to the picture's pixel size in its container's units.
 * Drawing renders the picture into the control's current pixel rectangle, so with Stretch on the
 * picture is scaled to fit the control.
 */
#include "runtime/forms/image.h"

#include "runtime/forms/container.h"
#include "runtime/forms/pictures.h"

namespace runtime::forms {

Image::Image(Container& container, std::string_view name) : Control(container, name, "Image") {
  set_windowless(true);
  SetTabStop(false);
}

void Image::SetPicture(IPictureDisp* picture) {
  picture_ = com::ComPtr<IPictureDisp>(picture);
  if (!stretch_) fit();
  Refresh();
}

void Image::SetStretch(bool value) {
  stretch_ = value;
  if (!stretch_) fit();
  Refresh();
}

void Image::fit() {
  if (!picture_) return;
  SIZE size = picture_size(picture_.get());
  Move(Left(), Top(), container().from_pixels_x(size.cx), container().from_pixels_y(size.cy));
}

void Image::draw(HDC dc) {
  if (!picture_) return;
  RECT r = pixel_rect();
  render_picture(dc, picture_.get(), r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void Image::define_members(LateMembers& m) {
  Control::define_members(m);
  m.property<bool>(
      "Stretch", [this] { return stretch_; }, [this](bool v) { SetStretch(v); });
  // Picture is published as a method that returns the picture as an IDispatch.
  m.method("Picture", [this](com::Args&) { return com::Variant(static_cast<IDispatch*>(picture_.get())); });
}

}  // namespace runtime::forms
