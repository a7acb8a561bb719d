// The popup menu window class "#32768" and TrackPopupMenu / TrackPopupMenuEx.
#include "system_controls/system_classes.h"
#include "platform/gdi_scope.h"
#include "menu/menu_draw.h"
#include "menu/menu_loop.h"
#include "user/window.h"
#include "winbase.h"

namespace platform::menu {
namespace {

// Lays the menu out on first paint, when its width is still 0, then paints it with the running
// loop's owner, which draws any owner-drawn items; nothing happens when no menu is shown by this
// window.
void on_paint(HWND hwnd) {
  PaintScope paint(hwnd);
  if (!paint) return;
  if (Menu* m = find_menu(menu_of_popup_window(hwnd))) {
    if (m->size.cx == 0) layout_popup(*m, menu_loop_owner());
    paint_popup(*m, menu_loop_owner(), paint.dc());
  }
}

LRESULT CALLBACK popup_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: on_paint(hwnd); return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    // A menu never takes the activation from the window it serves.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // MN_GETHMENU answers with the handle of the menu this popup window shows.
    case MN_GETHMENU: return static_cast<LRESULT>(handle_value(menu_of_popup_window(hwnd)));
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const controls::SystemClassEntry kPopupClass{
    controls::SystemClass{"#32768", popup_proc, CS_SAVEBITS | CS_DBLCLKS, 0, IDC_ARROW, COLOR_MENU}};

// Sets the thread's last error and yields false, so each check below returns FALSE with its code
// in one step.
bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace
}  // namespace platform::menu

using namespace platform::menu;

PLATFORM_API BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm) {
  if (!get_menu(hMenu)) return FALSE;
  platform::user::Window* w = platform::user::get_window(hwnd);
  if (!w) return FALSE;
  if (w->thread_id != GetCurrentThreadId()) return fail(ERROR_WINDOW_OF_OTHER_THREAD);
  if (lptpm && lptpm->cbSize != sizeof(TPMPARAMS)) return fail(ERROR_INVALID_PARAMETER);
  // A second loop on this thread needs TPM_RECURSE; without it the call fails while a loop runs.
  if (menu_loop_running() && !(uFlags & TPM_RECURSE)) return fail(ERROR_POPUP_ALREADY_ACTIVE);
  TrackRequest r;
  r.owner = hwnd;
  r.flags = uFlags;
  r.popup_call = true;
  r.menu = hMenu;
  r.at = POINT{x, y};
  // An empty excluded rectangle counts as none, so placement ignores it.
  if (lptpm && !IsRectEmpty(&lptpm->rcExclude)) {
    r.has_exclude = true;
    r.exclude = lptpm->rcExclude;
  }
  bool ok = false;
  UINT command = run_menu_loop(r, &ok);
  // With TPM_RETURNCMD the chosen command id is the result (0 when nothing was chosen); otherwise
  // only whether the menu could be shown.
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  return ok ? TRUE : FALSE;
}

PLATFORM_API BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  // The rectangle argument is ignored, as it has been since the first 32-bit systems.
  return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}
