// GetSystemMetrics and SystemParametersInfoA for the values the window manager knows.
#include "user/system_metrics.h"

#include <atomic>

#include "user/display_backend.h"
#include "winbase.h"
#include "winuser.h"

namespace platform::user {
namespace {

std::atomic<unsigned> g_double_click_time{kDefaultDoubleClickTime};

constexpr int kWheelScrollLines = 3;

}  // namespace
}  // namespace platform::user

using namespace platform::user;

PLATFORM_API int GetSystemMetrics(int nIndex) {
  RECT screen = display().screen_rect();
  RECT work = display().work_area();
  int screen_cx = screen.right - screen.left, screen_cy = screen.bottom - screen.top;
  int work_cx = work.right - work.left, work_cy = work.bottom - work.top;
  switch (nIndex) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return screen_cx;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return screen_cy;
    case SM_XVIRTUALSCREEN: return screen.left;
    case SM_YVIRTUALSCREEN: return screen.top;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB:
      return kScrollBarSize;
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CXBORDER: case SM_CYBORDER: return kBorderWidth;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return kDialogFrameWidth;
    case SM_CXFRAME: case SM_CYFRAME: return kSizingFrameWidth;
    case SM_CXEDGE: case SM_CYEDGE: return kEdgeWidth;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return kMenuBarHeight;
    case SM_CXFULLSCREEN: return work_cx;
    case SM_CYFULLSCREEN: return work_cy - kCaptionHeight;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: case SM_SAMEDISPLAYFORMAT:
      return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXMIN: case SM_CXMINTRACK: return kMinTrackWidth;
    case SM_CYMIN: case SM_CYMINTRACK: return kMinTrackHeight;
    case SM_CXSIZE: case SM_CXMENUSIZE: return kCaptionButtonWidth;
    case SM_CYSIZE: case SM_CYMENUSIZE: return kCaptionButtonHeight;
    case SM_CYSMCAPTION: return kSmallCaptionHeight;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    case SM_CXDOUBLECLK: return kDoubleClickWidth;
    case SM_CYDOUBLECLK: return kDoubleClickHeight;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXMINSPACING: return kMinimizedWidth;
    case SM_CYMINSPACING: return kMinimizedHeight;
    case SM_CXMINIMIZED: return kMinimizedWidth;
    case SM_CYMINIMIZED: return kMinimizedHeight;
    case SM_CXMAXTRACK: return screen_cx + 12;
    case SM_CYMAXTRACK: return screen_cy + 12;
    case SM_CXMAXIMIZED: return work_cx + 2 * kSizingFrameWidth;
    case SM_CYMAXIMIZED: return work_cy + 2 * kSizingFrameWidth;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CYKANJIWINDOW: case SM_DEBUG: case SM_SWAPBUTTON: case SM_MENUDROPALIGNMENT:
    case SM_NETWORK: case SM_CLEANBOOT: case SM_SHOWSOUNDS: case SM_SLOWMACHINE:
    case SM_MIDEASTENABLED: case SM_ARRANGE:
      return 0;
  }
  return 0;
}

PLATFORM_API BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
  switch (uiAction) {
    case SPI_GETWORKAREA:
      if (!pvParam) break;
      *static_cast<RECT*>(pvParam) = display().work_area();
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (!pvParam) break;
      *static_cast<UINT*>(pvParam) = kWheelScrollLines;
      return TRUE;
    case SPI_GETKEYBOARDCUES:
    case SPI_GETFLATMENU:
      if (!pvParam) break;
      *static_cast<BOOL*>(pvParam) = FALSE;
      return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

PLATFORM_API UINT GetDoubleClickTime(void) { return g_double_click_time; }

PLATFORM_API BOOL SetDoubleClickTime(UINT uInterval) {
  g_double_click_time = uInterval ? uInterval : kDefaultDoubleClickTime;
  return TRUE;
}
