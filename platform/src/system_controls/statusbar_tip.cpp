/*
 * Shows a status bar part's tip in a small popup when the mouse rests on a part. hover records the
 * part and starts the bar's timer with the hover delay. The bar passes its WM_TIMER to on_timer.
 * The first tick opens the popup at the cursor and shortens the timer to a watch interval. A later
 * tick that finds the cursor outside the part closes the popup and the timer. close clears the
 * timer, the popup and the part together, so each hover starts over.
 */
#include "system_controls/statusbar_tip.h"

#include "system_controls/system_classes.h"
#include "platform/gdi_scope.h"

namespace platform::controls {
namespace {

constexpr UINT_PTR kTipTimer = 0x5B71;
constexpr UINT kHoverDelayMs = 500;  // the first tick shows the tip, later ones watch the mouse
constexpr UINT kWatchMs = 100;
constexpr int kTipPadding = 3;
constexpr int kTextMargin = 6;  // the part's border and text margins on both sides
constexpr int kBelowCursor = 20;

// Measures in the bar's DC with the given font; with no DC the size stays zero, so tip_wanted then
// says text fits.
SIZE text_size(HWND hwnd, HFONT font, const std::string& text) {
  SIZE s{};
  if (HDC hdc = GetDC(hwnd)) {
    HGDIOBJ old = SelectObject(hdc, font);
    GetTextExtentPointA(hdc, text.c_str(), static_cast<int>(text.size()), &s);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
  }
  return s;
}

LRESULT CALLBACK tip_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Moves and clicks over the tip pass to the window beneath it.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      // The tip's own window text is what it shows, cut to what fits in 512 bytes.
      if (PaintScope paint(hwnd); paint) {
        HDC hdc = paint.dc();
        RECT c = paint.client();
        FillRect(hdc, &c, GetSysColorBrush(COLOR_INFOBK));
        char text[512];
        int n = GetWindowTextA(hwnd, text, sizeof text);
        SelectInDc font(hdc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
        InflateRect(&c, -kTipPadding, 0);
        DrawTextA(hdc, text, n, &c, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      }
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

constexpr char kTipClass[] = "msctls_statusbar32_tip";
// No class brush (-1); WM_ERASEBKGND returns 1 and WM_PAINT fills with COLOR_INFOBK instead.
const SystemClassEntry kTipClassEntry{SystemClass{kTipClass, tip_proc, CS_SAVEBITS, 0, IDC_ARROW, -1}};

}  // namespace

bool tip_wanted(HWND bar, HFONT font, const std::string& text, bool has_icon, const RECT& part) {
  if (text.empty()) return has_icon;
  // Example: a part 100 wide with a 16-pixel icon leaves 100 - 6 - 16 = 78, so an 80-pixel text
  // wants a tip.
  int room = part.right - part.left - kTextMargin - (has_icon ? GetSystemMetrics(SM_CXSMICON) : 0);
  return text_size(bar, font, text).cx > room;
}

void StatusTip::hover(HWND bar, int part, const std::string& text, const RECT& part_rect) {
  // Moving within the same part keeps the running delay or the open tip.
  if (part == part_ && bar == bar_) return;
  close();
  bar_ = bar;
  part_ = part;
  if (part < 0) return;
  text_ = text;
  part_rect_ = part_rect;
  // Remembered so close kills only a timer that was really set.
  timing_ = SetTimer(bar, kTipTimer, kHoverDelayMs, nullptr) != 0;
}

void StatusTip::show(HWND bar) {
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SIZE s = text_size(bar, font, text_);
  POINT at{};
  GetCursorPos(&at);
  // Width adds padding on both sides plus 2 for the WS_BORDER frame.
  popup_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kTipClass, text_.c_str(), WS_POPUP | WS_BORDER, at.x,
                           at.y + kBelowCursor, s.cx + 2 * kTipPadding + 2, s.cy + 2 * kTipPadding,
                           GetAncestor(bar, GA_ROOT), nullptr, nullptr, nullptr);
  if (popup_) ShowWindow(popup_, SW_SHOWNOACTIVATE);
}

bool StatusTip::on_timer(HWND bar, WPARAM id) {
  if (id != kTipTimer) return false;
  POINT p{};
  GetCursorPos(&p);
  // part_rect_ is in the bar's client coordinates.
  ScreenToClient(bar, &p);
  if (!PtInRect(&part_rect_, p)) {
    close();
    part_ = -1;
    return true;
  }
  if (!popup_) {
    show(bar);
    // The same id replaces the delay with the shorter watch interval.
    SetTimer(bar, kTipTimer, kWatchMs, nullptr);
  }
  return true;
}

void StatusTip::close() {
  // The bar may already be destroyed, and its timer with it.
  if (timing_ && IsWindow(bar_)) KillTimer(bar_, kTipTimer);
  timing_ = false;
  if (popup_ && IsWindow(popup_)) DestroyWindow(popup_);
  popup_ = HWND{};
  part_ = -1;
}

}  // namespace platform::controls
