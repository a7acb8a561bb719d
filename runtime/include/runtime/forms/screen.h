// Screen: the display as the forms runtime sees it. Geometry of forms and picture boxes is in
// twips (1440 to the inch, 15 to the pixel at 96 dots per inch); control internals and system
// metrics are in pixels.
#pragma once

#include <wintypes.h>

namespace runtime::forms {

class Form;
class Control;

class ScreenObject {
 public:
  double TwipsPerPixelX() const;
  double TwipsPerPixelY() const;
  // The primary screen's size in twips.
  double Width() const;
  double Height() const;

  // rtDefault (0) lets each form and control show its own pointer; any other value shows that
  // pointer over every window of the program (rtHourglass during a long operation).
  int MousePointer() const { return mouse_pointer_; }
  void SetMousePointer(int pointer);

  // The form that is active (for an MDI frame: the frame), or null.
  Form* ActiveForm() const;
  // The control that has the focus on the active form, or null.
  Control* ActiveControl() const;

 private:
  int mouse_pointer_ = 0;
};

ScreenObject& Screen();

// Conversions between twips and pixels, rounding to the nearest pixel as the runtime places
// windows.
int twips_to_pixels_x(double twips);
int twips_to_pixels_y(double twips);
double pixels_to_twips_x(int pixels);
double pixels_to_twips_y(int pixels);

// The cursor that a MousePointer value stands for (null for rtDefault).
HCURSOR cursor_for_pointer(int pointer);

}  // namespace runtime::forms
