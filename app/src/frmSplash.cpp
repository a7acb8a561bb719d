/*
 * Builds a caption-less splash window of fixed size, centred on the screen, and draws the title
 * and subtitle into its picture box when the form loads. The picture box covers the whole client
 * area and keeps its drawing in its own bitmap (AutoRedraw), so text drawn once in Form_Load
 * survives repaints. The window procedure hides the splash when, while still visible, it loses
 * activation to a live window.
 */
#include "frmSplash.h"

#include "AppSettings.h"

#include "runtime/forms/constants.h"

#include <winuser.h>

using namespace runtime::forms;

namespace {

constexpr double kWidth = 5400;
constexpr double kHeight = 2400;
constexpr double kMargin = 360;
constexpr OLE_COLOR kBackColor = 0x00804000;  // a dark blue
constexpr OLE_COLOR kForeColor = 0x00FFFFFF;
constexpr std::string_view kSubtitle = "META element tags for your pages";

}  // namespace

frmSplash::frmSplash() : Form("frmSplash") {
  SetBorderStyle(rtBSNone);
  SetShowInTaskbar(false);
  SetStartUpPosition(rtStartUpScreen);
  SetClientSize(kWidth, kHeight);
  picSplash.Move(0, 0, kWidth, kHeight);
  picSplash.SetBorderStyle(0);
  picSplash.SetAutoRedraw(true);
  picSplash.SetBackColor(kBackColor);
  picSplash.SetForeColor(kForeColor);
}

void frmSplash::Form_Load() { DrawPicture(); }

LRESULT frmSplash::window_proc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The base procedure handles the message first, and its result is returned unchanged whatever
  // the splash does afterwards.
  const LRESULT result = Form::window_proc(msg, wParam, lParam);
  // Another window of the program took over: the user works there now, not on the splash.
  const HWND other = reinterpret_cast<HWND>(lParam);
  // For WM_ACTIVATE with WA_INACTIVE, lParam is the window being activated. A null handle, a
  // destroyed window or a splash already hidden leaves it as it is.
  if (msg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && other && IsWindow(other) && hWnd() &&
      IsWindowVisible(hWnd()))
    Hide();
  return result;
}

void frmSplash::DrawPicture() {
  picSplash.Cls();
  picSplash.SetFont({.Name = "Arial", .Size = 24, .Bold = true});
  picSplash.SetCurrentX(kMargin);
  picSplash.SetCurrentY(kMargin);
  picSplash.Print(kAppTitle);
  picSplash.SetFont({.Name = "Tahoma", .Size = 10});
  picSplash.SetCurrentX(kMargin);
  picSplash.Print(kSubtitle);
}
