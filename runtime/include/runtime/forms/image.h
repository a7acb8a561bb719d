// Image: a windowless picture drawn by its container; without Stretch it takes the picture's
// size, with Stretch the picture fills the control.
#pragma once

#include "runtime/forms/control.h"

#include <olectl.h>

namespace runtime::forms {

class Image : public Control {
 public:
  Image(Container& container, std::string_view name);

  IPictureDisp* Picture() const { return picture_.get(); }
  void SetPicture(IPictureDisp* picture);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);

  void draw(HDC dc) override;

 protected:
  void define_members(LateMembers& members) override;

 private:
  void fit();

  com::ComPtr<IPictureDisp> picture_;
  bool stretch_ = false;
};

}  // namespace runtime::forms
