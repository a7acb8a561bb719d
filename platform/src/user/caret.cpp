// The caret: one per thread, owned by a window of the thread, hidden by a count, blinking by a
// window-less timer of the thread on the platform clock. It is drawn by inverting its rectangle
// (solid, grey or through a bitmap), so drawing it twice takes it off again.
#include "user/caret.h"

#include "paint/window_dc.h"
#include "platform/gdi_scope.h"
#include "user/window.h"
#include "winbase.h"
#include "wingdi.h"

namespace platform::user {
namespace {

constexpr UINT kDefaultBlinkTime = 530;
constexpr COLORREF kGreyCaret = RGB(128, 128, 128);

struct Caret {
  HWND hwnd{};
  HBITMAP bitmap{};  // 0 for solid, 1 for grey, else the bitmap
  int width = 0;
  int height = 0;
  POINT pos{};
  int hide_count = 1;  // a new caret is hidden until ShowCaret
  bool drawn = false;  // its rectangle is inverted in the window's pixels now
  bool blink_on = true;
  UINT_PTR timer = 0;
  int dcs_out = 0;  // DCs of the window handed out: the caret stays off meanwhile
  bool drawing = false;
};

struct CaretModule {
  Caret caret;
};

thread_local CaretModule t_module;

UINT& blink_time() {
  static UINT time = kDefaultBlinkTime;
  return time;
}

bool grey_bitmap(HBITMAP b) { return reinterpret_cast<UINT_PTR>(b) == 1; }

void invert(Caret& c) {
  if (!IsWindow(c.hwnd)) return;
  Window* w = find_window(c.hwnd);
  if (!w) return;
  c.drawing = true;
  HDC dc = paint::make_window_dc(c.hwnd, paint::WindowDcRequest(paint::style_clip_flags(*w)));
  if (dc) {
    if (c.bitmap && !grey_bitmap(c.bitmap)) {
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, c.bitmap);
      BitBlt(dc, c.pos.x, c.pos.y, c.width, c.height, mem, 0, 0, SRCINVERT);
      SelectObject(mem, old);
      DeleteDC(mem);
    } else if (grey_bitmap(c.bitmap)) {
      GdiHandle<HBRUSH> grey(CreateSolidBrush(kGreyCaret));
      SelectInDc select(dc, grey.get());
      PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, PATINVERT);
    } else {
      PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
    }
    paint::release_window_dc(dc);
  }
  c.drawing = false;
  c.drawn = !c.drawn;
}

bool should_show(const Caret& c) {
  return c.hwnd && c.hide_count == 0 && c.blink_on && c.dcs_out == 0 && IsWindowVisible(c.hwnd);
}

// Puts the pixels in line with the state: inverted exactly when the caret should be seen.
void sync(Caret& c) {
  if (c.drawing) return;
  if (c.drawn != should_show(c)) invert(c);
}

void take_off(Caret& c) {
  if (c.drawn && !c.drawing) invert(c);
}

void CALLBACK blink(HWND, UINT, UINT_PTR, DWORD) {
  Caret& c = t_module.caret;
  if (!c.hwnd) return;
  c.blink_on = !c.blink_on;
  sync(c);
}

void restart_blink(Caret& c) {
  if (c.timer) KillTimer(HWND{}, c.timer);
  c.timer = 0;
  c.blink_on = true;
  UINT time = blink_time();
  if (c.hwnd && time != INFINITE) c.timer = SetTimer(HWND{}, 0, time, blink);
}

void destroy(Caret& c) {
  take_off(c);
  if (c.timer) KillTimer(HWND{}, c.timer);
  c = Caret{};
}

// The caret of the thread named by a call: hwnd 0 means whatever window owns it.
Caret* caret_for(HWND hwnd) {
  Caret& c = t_module.caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return &c;
}

}  // namespace

void caret_dc_opened(HWND hwnd) {
  Caret& c = t_module.caret;
  if (!c.hwnd || c.hwnd != hwnd || c.drawing) return;
  ++c.dcs_out;
  take_off(c);
}

void caret_dc_closed(HWND hwnd) {
  Caret& c = t_module.caret;
  if (!c.hwnd || c.hwnd != hwnd || c.drawing || c.dcs_out == 0) return;
  --c.dcs_out;
  sync(c);
}

void caret_owner_gone(HWND hwnd) {
  Caret& c = t_module.caret;
  if (c.hwnd && c.hwnd == hwnd) destroy(c);
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
  Window* w = get_user_window(hWnd);
  if (!w) return FALSE;
  if (w->thread_id != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  Caret& c = t_module.caret;
  destroy(c);
  c.hwnd = hWnd;
  c.bitmap = hBitmap;
  if (hBitmap && !grey_bitmap(hBitmap)) {
    BITMAP bm{};
    if (!GetObjectA(hBitmap, sizeof bm, &bm)) {
      c = Caret{};
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    c.width = bm.bmWidth;
    c.height = bm.bmHeight;
  } else {
    // 0 asks for the width (height) of a window border.
    c.width = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
    c.height = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
  }
  c.hide_count = 1;
  restart_blink(c);
  return TRUE;
}

PLATFORM_API BOOL DestroyCaret(void) {
  Caret* c = caret_for(HWND{});
  if (!c) return FALSE;
  destroy(*c);
  return TRUE;
}

PLATFORM_API BOOL HideCaret(HWND hWnd) {
  Caret* c = caret_for(hWnd);
  if (!c) return FALSE;
  ++c->hide_count;
  sync(*c);
  return TRUE;
}

PLATFORM_API BOOL ShowCaret(HWND hWnd) {
  Caret* c = caret_for(hWnd);
  if (!c) return FALSE;
  if (c->hide_count > 0 && --c->hide_count == 0) {
    restart_blink(*c);
    sync(*c);
  }
  return TRUE;
}

PLATFORM_API BOOL SetCaretPos(int X, int Y) {
  Caret* c = caret_for(HWND{});
  if (!c) return FALSE;
  if (c->pos.x == X && c->pos.y == Y) return TRUE;
  take_off(*c);
  c->pos = POINT{X, Y};
  // A moved caret shows at once and blinks from there.
  if (c->hide_count == 0) restart_blink(*c);
  sync(*c);
  return TRUE;
}

PLATFORM_API BOOL GetCaretPos(LPPOINT lpPoint) {
  if (!lpPoint) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Caret* c = caret_for(HWND{});
  if (!c) return FALSE;
  *lpPoint = c->pos;
  return TRUE;
}

PLATFORM_API UINT GetCaretBlinkTime(void) { return blink_time(); }

PLATFORM_API BOOL SetCaretBlinkTime(UINT uMSeconds) {
  if (uMSeconds == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  blink_time() = uMSeconds;
  Caret& c = t_module.caret;
  if (c.hwnd && c.hide_count == 0) {
    restart_blink(c);
    sync(c);
  }
  return TRUE;
}
