// System metrics and system parameters of the classic look at 96 dots per inch.
#include <cstring>

#include "gdi/display.h"
#include "gdi/error.h"
#include "winerror.h"
#include "winuser_draw.h"

using namespace platform::gdi;

namespace {

// Sizes in pixels at 96 dots per inch. They are shared by GetSystemMetrics and the nonclient
// metrics, so one change moves both.
constexpr int kBorder = 1;
constexpr int kEdge = 2;
constexpr int kFixedFrame = 3;
constexpr int kSizeFrame = 4;
constexpr int kScrollBar = 16;
constexpr int kCaptionButton = 18;  // width and height of a caption button and of the caption bar
constexpr int kSmallCaptionButtonWidth = 12;
constexpr int kSmallCaptionButtonHeight = 15;
constexpr int kMenuButton = 18;
constexpr int kIcon = 32;
constexpr int kSmallIcon = 16;
constexpr int kMenuCheck = 13;
constexpr int kMinTrackWidth = 112;
constexpr int kMinTrackHeight = 27;
constexpr int kIconSpacing = 75;
constexpr int kMinimizedWidth = 160;
constexpr int kMinimizedHeight = 24;
// kDoubleClick is what SM_CXDOUBLECLK and SM_CYDOUBLECLK report, and kDrag is what SM_CXDRAG and
// SM_CYDRAG report.
constexpr int kDoubleClick = 4;
constexpr int kDrag = 4;
constexpr char kUiFace[] = "Tahoma";
constexpr LONG kUiFontHeight = -11;  // 8 points at 96 dots per inch

// A zeroed LOGFONTA with only height, weight, charset, pitch and face set. "Tahoma" plus its
// terminator fits well inside LF_FACESIZE.
LOGFONTA ui_font(LONG weight) {
  LOGFONTA lf{};
  lf.lfHeight = kUiFontHeight;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(lf.lfFaceName, kUiFace);
  return lf;
}

// Builds the full-size structure. Caption fonts are bold, and the menu, status and message fonts
// are normal weight. SystemParametersInfoA copies only as many bytes as the caller's cbSize.
NONCLIENTMETRICSA nonclient_metrics() {
  NONCLIENTMETRICSA m{};
  m.cbSize = sizeof m;
  m.iBorderWidth = kBorder;
  m.iScrollWidth = kScrollBar;
  m.iScrollHeight = kScrollBar;
  m.iCaptionWidth = kCaptionButton;
  m.iCaptionHeight = kCaptionButton;
  m.lfCaptionFont = ui_font(FW_BOLD);
  m.iSmCaptionWidth = kSmallCaptionButtonWidth;
  m.iSmCaptionHeight = kSmallCaptionButtonHeight;
  m.lfSmCaptionFont = ui_font(FW_BOLD);
  m.iMenuWidth = kMenuButton;
  m.iMenuHeight = kMenuButton;
  m.lfMenuFont = ui_font(FW_NORMAL);
  m.lfStatusFont = ui_font(FW_NORMAL);
  m.lfMessageFont = ui_font(FW_NORMAL);
  // This field lies past the V1 size, so V1 callers never receive it.
  m.iPaddedBorderWidth = 0;
  return m;
}

// Copies sizeof(T) bytes into the caller's buffer, which must be at least that large. Explicit
// arguments such as put<BOOL> fix that width. A null buffer sets ERROR_INVALID_PARAMETER.
template <class T>
BOOL put(PVOID pv, T value) {
  if (!pv) {
    set_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memcpy(pv, &value, sizeof value);
  return TRUE;
}

}  // namespace

// Screen and work-area values are re-read on every call. Everything else is a constant, and any
// unknown index returns 0 without setting an error.
int GetSystemMetrics(int nIndex) {
  SIZE screen = display_size();
  RECT work = work_area();
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.cy;
    // A work area 738 pixels tall gives 738 - (18 + 1) = 719.
    case SM_CYFULLSCREEN: return work.bottom - work.top - (kCaptionButton + kBorder);
    case SM_CXVSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYHSCROLL: return kScrollBar;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return kScrollBar;
    // 18 for the caption plus the 1-pixel border gives 19.
    case SM_CYCAPTION: return kCaptionButton + kBorder;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kFixedFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return kSizeFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return kIcon;
    case SM_CYMENU: return kMenuButton + kBorder;
    case SM_CYKANJIWINDOW: return 0;
    case SM_MOUSEPRESENT: return 1;
    case SM_DEBUG: return 0;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN:
    case SM_CXMINTRACK: return kMinTrackWidth;
    case SM_CYMIN:
    case SM_CYMINTRACK: return kMinTrackHeight;
    case SM_CXSIZE:
    case SM_CYSIZE: return kCaptionButton;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return kDoubleClick;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return kIconSpacing;
    case SM_MENUDROPALIGNMENT: return 0;
    case SM_PENWINDOWS:
    case SM_DBCSENABLED:
    case SM_SECURE: return 0;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return kEdge;
    case SM_CXMINSPACING: return kMinimizedWidth;
    case SM_CYMINSPACING: return kMinimizedHeight;
    case SM_CXSMICON:
    case SM_CYSMICON: return kSmallIcon;
    case SM_CYSMCAPTION: return kSmallCaptionButtonHeight + kBorder;
    case SM_CXSMSIZE: return kSmallCaptionButtonWidth;
    case SM_CYSMSIZE: return kSmallCaptionButtonHeight;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return kMenuButton;
    case SM_ARRANGE: return 8;  // bottom-left, rightwards
    case SM_CXMINIMIZED: return kMinimizedWidth;
    case SM_CYMINIMIZED: return kMinimizedHeight;
    // A 1024-pixel screen gives 1024 + 8 + 4 = 1036.
    case SM_CXMAXTRACK: return screen.cx + 2 * kSizeFrame + 4;
    case SM_CYMAXTRACK: return screen.cy + 2 * kSizeFrame + 4;
    // A 1024-pixel-wide work area gives 1024 + 2 * 4 = 1032.
    case SM_CXMAXIMIZED: return work.right - work.left + 2 * kSizeFrame;
    case SM_CYMAXIMIZED: return work.bottom - work.top + 2 * kSizeFrame;
    case SM_NETWORK: return 1;
    case SM_CLEANBOOT: return 0;
    case SM_CXDRAG:
    case SM_CYDRAG: return kDrag;
    case SM_SHOWSOUNDS: return 0;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return kMenuCheck;
    case SM_SLOWMACHINE:
    case SM_MIDEASTENABLED: return 0;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_IMMENABLED: return 0;
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    case SM_TABLETPC:
    case SM_MEDIACENTER:
    case SM_REMOTESESSION: return 0;
    default: return 0;
  }
}

// Handles only get actions. Any other action, set actions included, returns FALSE with
// ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
  switch (uiAction) {
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSA*>(pvParam);
      // cbSize must be the full size or the V1 size. A nonzero uiParam must equal it.
      if (!m || (m->cbSize != sizeof(NONCLIENTMETRICSA) && m->cbSize != NONCLIENTMETRICSA_V1_SIZE) ||
          (uiParam != 0 && uiParam != m->cbSize)) {
        set_error(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      UINT size = m->cbSize;
      NONCLIENTMETRICSA value = nonclient_metrics();
      // The caller's cbSize is kept, so only that prefix is written.
      value.cbSize = size;
      std::memcpy(m, &value, size);
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      if (uiParam != 0 && uiParam != sizeof(LOGFONTA)) {
        set_error(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      return put(pvParam, ui_font(FW_NORMAL));
    case SPI_GETICONMETRICS: {
      auto* m = static_cast<ICONMETRICSA*>(pvParam);
      // Only the fields after cbSize are written, and cbSize must match exactly.
      if (!m || m->cbSize != sizeof(ICONMETRICSA)) {
        set_error(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      m->iHorzSpacing = kIconSpacing;
      m->iVertSpacing = kIconSpacing;
      m->iTitleWrap = 1;
      m->lfFont = ui_font(FW_NORMAL);
      return TRUE;
    }
    case SPI_GETWORKAREA: return put(pvParam, work_area());
    case SPI_GETBORDER: return put<int>(pvParam, kBorder);
    case SPI_GETFLATMENU: return put<BOOL>(pvParam, FALSE);
    case SPI_GETKEYBOARDCUES: return put<BOOL>(pvParam, TRUE);  // access keys always underlined
    case SPI_GETGRADIENTCAPTIONS: return put<BOOL>(pvParam, TRUE);
    case SPI_GETHOTTRACKING: return put<BOOL>(pvParam, TRUE);
    case SPI_GETDRAGFULLWINDOWS: return put<BOOL>(pvParam, TRUE);
    case SPI_GETMENUDROPALIGNMENT: return put<BOOL>(pvParam, FALSE);
    case SPI_GETBEEP: return put<BOOL>(pvParam, TRUE);
    case SPI_GETKEYBOARDDELAY: return put<int>(pvParam, 1);
    case SPI_GETKEYBOARDSPEED: return put<DWORD>(pvParam, 31);
    case SPI_GETKEYBOARDPREF:
    case SPI_GETSCREENREADER:
    case SPI_GETSHOWSOUNDS: return put<BOOL>(pvParam, FALSE);
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS: return put<UINT>(pvParam, 3);
    // Both delays are in milliseconds.
    case SPI_GETMENUSHOWDELAY: return put<DWORD>(pvParam, 400);
    case SPI_GETMOUSEHOVERTIME: return put<UINT>(pvParam, 400);
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT: return put<UINT>(pvParam, 4);
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETCURSORSHADOW:
    case SPI_GETDROPSHADOW:
    case SPI_GETUIEFFECTS:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETACTIVEWINDOWTRACKING:
    case SPI_GETSCREENSAVEACTIVE:
    case SPI_GETSCREENSAVERRUNNING:
      // No animations, shadows or smoothing: the classic look, and stable pixels.
      return put<BOOL>(pvParam, FALSE);
    case SPI_GETCARETWIDTH:
    case SPI_GETFOCUSBORDERWIDTH:
    case SPI_GETFOCUSBORDERHEIGHT: return put<DWORD>(pvParam, 1);
    case SPI_GETFOREGROUNDLOCKTIMEOUT: return put<DWORD>(pvParam, 0);
    default: set_error(ERROR_INVALID_PARAMETER); return FALSE;
  }
}
