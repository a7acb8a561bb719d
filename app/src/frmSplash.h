// The splash window: shown while the main window loads. One picture box with the program's
// name drawn into it; the window has no caption. It steps aside (hides) as soon as another
// window of the program becomes active, so that a message box or the main window shown during
// start-up is never under it and has the keyboard.
#pragma once

#include "runtime/forms/form.h"
#include "runtime/forms/picture_box.h"

class frmSplash : public runtime::forms::Form {
 public:
  frmSplash();

  runtime::forms::PictureBox picSplash{*this, "picSplash"};

 private:
  void Form_Load() override;
  LRESULT window_proc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DrawPicture();
};
