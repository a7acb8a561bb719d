// BeginPaint and EndPaint: the frame first (WM_NCPAINT), then a DC clipped to the update region,
// the background (WM_ERASEBKGND) when the update asked for it, and the window validated.
#include <cstring>

#include "paint/window_dc.h"
#include "user/paint_state.h"
#include "user/window.h"
#include "winbase.h"

using namespace platform;
using namespace platform::paint;
using platform::gdi::Region;

PLATFORM_API HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  user::Window* w = user::get_window(hWnd);
  if (!w || !lpPaint) {
    if (w) SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (w->paint.frame) {
    w->paint.frame = false;
    SendMessageA(hWnd, WM_NCPAINT, 1, 0);
    w = user::find_window(hWnd);
    if (!w) return nullptr;
  }
  Region update = w->paint.update;
  bool erase = user::take_erase_flag(*w);
  w->paint.update = Region();
  w->paint.internal_paint = false;

  WindowDcRequest request(style_clip_flags(*w));
  request.intersect = update;
  HDC hdc = make_window_dc(hWnd, request);
  std::memset(lpPaint, 0, sizeof *lpPaint);
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = update.box();
  if (hdc && erase)
    lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

PLATFORM_API BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (!lpPaint) return FALSE;
  if (lpPaint->hdc) release_window_dc(lpPaint->hdc);
  return TRUE;
}
