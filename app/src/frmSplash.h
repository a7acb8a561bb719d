// The splash window: shown while the main window loads. One picture box with the program's
// name drawn into it; the window has no caption and no code of its own beyond its drawing.
#pragma once

#include "runtime/forms/form.h"
#include "runtime/forms/picture_box.h"

class frmSplash : public runtime::forms::Form {
 public:
  frmSplash();

  runtime::forms::PictureBox picSplash{*this, "picSplash"};

 private:
  void Form_Load() override;
  void DrawPicture();
};
