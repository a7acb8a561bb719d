/*
 * Exposes the screen as one object: its size in twips, the twip-to-pixel ratios that every
 * conversion here goes through, the active form and control, and the mouse pointer. The ratios
 * come from the screen's dots per inch. They are read once, on first use, then kept for the life
 * of the process. Pointer numbers map to system cursors through cursor_for_pointer, which
 * SetMousePointer uses to show the cursor at once.
 */
#include "runtime/forms/screen.h"

#include "runtime/forms/control.h"
#include "runtime/forms/form.h"
#include "runtime/forms/constants.h"

#include <platform/screen.h>
#include <wingdi.h>
#include <winuser.h>

#include <cmath>

namespace runtime::forms {
namespace {

// 1440 twips make an inch, so at 96 dpi one pixel is 1440 / 96 = 15 twips.
constexpr double kTwipsPerInch = 1440.0;

}  // namespace

double ScreenObject::TwipsPerPixelX() const {
  // Cached in a static on the first call, so later dpi changes are not seen.
  static const double value = kTwipsPerInch / platform::screen_dpi(LOGPIXELSX);
  return value;
}

double ScreenObject::TwipsPerPixelY() const {
  static const double value = kTwipsPerInch / platform::screen_dpi(LOGPIXELSY);
  return value;
}

// For example, a screen 1920 pixels wide at 15 twips per pixel is 28800 twips wide.
double ScreenObject::Width() const { return GetSystemMetrics(SM_CXSCREEN) * TwipsPerPixelX(); }
double ScreenObject::Height() const { return GetSystemMetrics(SM_CYSCREEN) * TwipsPerPixelY(); }

void ScreenObject::SetMousePointer(int pointer) {
  // A pointer with no system cursor is still stored but leaves the current cursor showing; the
  // default pointer shows as the arrow.
  mouse_pointer_ = pointer;
  // Show it at once, as the wait cursor must appear before a long operation starts; windows
  // keep it through WM_SETCURSOR (Form and Control).
  if (HCURSOR cursor = cursor_for_pointer(pointer != rtDefault ? pointer : rtArrow)) SetCursor(cursor);
}

Form* ScreenObject::ActiveForm() const { return form_from_window(GetActiveWindow()); }

Control* ScreenObject::ActiveControl() const { return control_from_window(GetFocus()); }

ScreenObject& Screen() {
  // One instance for the process, made on the first call.
  static ScreenObject screen;
  return screen;
}

// Rounds to the nearest pixel: 100 twips at 15 twips per pixel is 6.67, so 7.
int twips_to_pixels_x(double twips) { return static_cast<int>(std::lround(twips / Screen().TwipsPerPixelX())); }
int twips_to_pixels_y(double twips) { return static_cast<int>(std::lround(twips / Screen().TwipsPerPixelY())); }
double pixels_to_twips_x(int pixels) { return pixels * Screen().TwipsPerPixelX(); }
double pixels_to_twips_y(int pixels) { return pixels * Screen().TwipsPerPixelY(); }

HCURSOR cursor_for_pointer(int pointer) {
  LPCSTR id = nullptr;
  switch (pointer) {
    case rtArrow: id = IDC_ARROW; break;
    case rtCrosshair: id = IDC_CROSS; break;
    case rtIbeam: id = IDC_IBEAM; break;
    // Both of these pointer numbers give the four-way sizing cursor.
    case rtSizePointer:
    case rtSizeAll: id = IDC_SIZEALL; break;
    case rtSizeNESW: id = IDC_SIZENESW; break;
    case rtSizeNS: id = IDC_SIZENS; break;
    case rtSizeNWSE: id = IDC_SIZENWSE; break;
    case rtSizeWE: id = IDC_SIZEWE; break;
    case rtUpArrow: id = IDC_UPARROW; break;
    case rtHourglass: id = IDC_WAIT; break;
    case rtNoDrop: id = IDC_NO; break;
    case rtArrowHourglass: id = IDC_APPSTARTING; break;
    case rtArrowQuestion: id = IDC_HELP; break;
    // Any pointer number not listed gives null.
    default: return nullptr;
  }
  return LoadCursorA(nullptr, id);
}

}  // namespace runtime::forms
