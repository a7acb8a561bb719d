/*
 * Redraws an MDI frame's non-client area as a plain captioned frame, using a ParentSubclass on the
 * frame. AttachFrame finds the frame's MDIClient child, subclasses five messages and sizes a
 * memory caption bitmap; DetachFrame undoes all of it. WM_NCCALCSIZE removes the menu strip from
 * the client area and then tells the host which child is active. WM_NCPAINT and WM_NCACTIVATE
 * paint the borders and the caption through the bitmap. The responder consumes those two and
 * WM_NCCALCSIZE, so the frame's previous procedure runs for them only when a handler calls
 * CallOldWindowProc. m_bActive and m_iDeactivations are shared by the activation handlers and the
 * painter.
 */
#include "cMDIToolbarMenu.h"

#include <algorithm>
#include <cmath>

#include "runtime/error.h"
#include "runtime/forms/screen.h"

namespace {

// The caption bitmap's height in caption heights: with SM_CYCAPTION at 23 pixels the bitmap is 92
// pixels tall.
constexpr int kCaptionHeights = 4;

}  // namespace

cMDIToolbarMenu::cMDIToolbarMenu()
    : m_cFrame([this](HWND h, UINT m, WPARAM w, LPARAM l) { return OnFrameMessage(h, m, w, l); },
               [](UINT msg) {
                 // These run the previous procedure once, themselves, where they need it;
                 // the frame is painted here alone.
                 return msg == WM_NCPAINT || msg == WM_NCCALCSIZE || msg == WM_NCACTIVATE ? emrConsume : emrPreprocess;
               }) {}

cMDIToolbarMenu::~cMDIToolbarMenu() { DetachFrame(); }

void cMDIToolbarMenu::AttachFrame(HWND hwndForm, MDIButtonsHost* host) {
  // Attaching again first releases the previous frame's subclass, bitmap and host.
  DetachFrame();
  // Only a form with an MDIClient child is taken; any other leaves everything cleared by the
  // DetachFrame above.
  HWND client = hwndForm ? FindWindowExA(hwndForm, nullptr, "MDIClient", nullptr) : nullptr;
  if (!client) return;
  m_hWndMdiClient = client;
  m_hWndFrame = hwndForm;
  try {
    m_cFrame.Attach(m_hWndFrame, {WM_NCCALCSIZE, WM_NCPAINT, WM_NCACTIVATE, WM_ACTIVATEAPP, WM_ACTIVATE});
  } catch (const runtime::Error&) {
    // A failed subclass leaves the object detached, with no bitmap and no host.
    m_hWndFrame = nullptr;
    m_hWndMdiClient = nullptr;
    return;
  }
  const auto& screen = runtime::forms::Screen();
  // The screen's width in pixels, from twips with integer division: 28800 twips at 15 twips per
  // pixel gives 1920.
  const int width = static_cast<int>(std::lround(screen.Width()) / std::lround(screen.TwipsPerPixelX()));
  EnsureCaptionBitmap(width);
  // The host is set only once attaching has succeeded, so TellHost says nothing until then.
  m_pHost = host;
}

void cMDIToolbarMenu::DetachFrame() {
  // A non-null m_hWndFrame is what marks the subclass as attached.
  if (m_hWndFrame) m_cFrame.Detach();
  ReleaseCaptionBitmap();
  m_hWndFrame = nullptr;
  m_hWndMdiClient = nullptr;
  m_pHost = nullptr;
}

bool cMDIToolbarMenu::EnsureCaptionBitmap(int width) {
  const int height = kCaptionHeights * GetSystemMetrics(SM_CYCAPTION);
  // An existing bitmap that is wide enough is kept. A narrower one is replaced, so the bitmap only
  // grows while attached.
  if (m_hDCCaption && width <= m_szBitmap.cx) return true;
  ReleaseCaptionBitmap();
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return false;
  m_hDCCaption = CreateCompatibleDC(display);
  // A width of zero or less still gets a bitmap one pixel wide.
  m_hBmpCaption = CreateCompatibleBitmap(display, std::max(width, 1), height);
  DeleteDC(display);
  if (!m_hDCCaption || !m_hBmpCaption) {
    ReleaseCaptionBitmap();
    return false;
  }
  // The DC's own bitmap is kept so ReleaseCaptionBitmap can select it back before deleting ours.
  m_hBmpInitial = SelectObject(m_hDCCaption, m_hBmpCaption);
  m_szBitmap = SIZE{std::max(width, 1), height};
  return true;
}

void cMDIToolbarMenu::ReleaseCaptionBitmap() {
  // Handles partial states as well: a DC with no bitmap, or a bitmap left without its DC after a
  // failed creation.
  if (m_hDCCaption) {
    if (m_hBmpInitial) SelectObject(m_hDCCaption, m_hBmpInitial);
    if (m_hBmpCaption) DeleteObject(m_hBmpCaption);
    DeleteDC(m_hDCCaption);
  } else if (m_hBmpCaption) {
    DeleteObject(m_hBmpCaption);
  }
  m_hDCCaption = nullptr;
  m_hBmpCaption = nullptr;
  m_hBmpInitial = nullptr;
  m_szBitmap = SIZE{};
}

LRESULT cMDIToolbarMenu::OnFrameMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCALCSIZE: return OnNcCalcSize(hwnd, wParam, lParam);
    case WM_NCPAINT: OnNcPaint(hwnd); return 0;
    case WM_NCACTIVATE: return OnNcActivate(hwnd, wParam, lParam);
    case WM_ACTIVATEAPP:
      // Another program took the user: the caption shows it, whatever the frame kept active.
      m_bActive = false;
      // The flag changes on both kinds of WM_ACTIVATEAPP, but only the app losing activation
      // (wParam 0) repaints at once.
      if (wParam == 0) {
        m_cFrame.CallOldWindowProc(hwnd, WM_NCACTIVATE, FALSE, 0);
        OnNcPaint(hwnd);
      }
      return 0;
    // Each activation restarts the count, so it gets kKeptActive more deactivations drawn as
    // active.
    case WM_ACTIVATE: m_iDeactivations = 0; return 0;
    default: return 0;
  }
}

LRESULT cMDIToolbarMenu::OnNcCalcSize(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The previous procedure runs once; with wParam 0 its rectangle and result stand.
  LRESULT result = m_cFrame.CallOldWindowProc(hwnd, WM_NCCALCSIZE, wParam, lParam);
  // Example: a window at (100,50), 800 by 600, with frame 4 and caption 23 gives a client of {104,
  // 77, 896, 646}. rgrc[1] is given the same rectangle.
  if (wParam && lParam) {
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    const int fx = GetSystemMetrics(SM_CXFRAME);
    const int fy = GetSystemMetrics(SM_CYFRAME);
    const int cy = GetSystemMetrics(SM_CYCAPTION);
    RECT client{};
    if (params->lppos) {
      const WINDOWPOS& pos = *params->lppos;
      client = RECT{pos.x + fx, pos.y + cy + fy, pos.x + pos.cx - fx, pos.y + pos.cy - fy};
    } else {
      const RECT& w = params->rgrc[0];
      client = RECT{w.left + fx, w.top + cy + fy, w.right - fx, w.bottom - fy};
    }
    params->rgrc[0] = client;
    params->rgrc[1] = client;
    result = WVR_VALIDRECTS;
  }
  // Runs after every size calculation, including the wParam 0 form.
  TellHost();
  return result;
}

void cMDIToolbarMenu::TellHost() {
  if (!m_pHost || !m_hWndMdiClient || !IsWindow(m_hWndMdiClient)) return;
  BOOL maximized = FALSE;
  // WM_MDIGETACTIVE writes whether the active child is maximised into the BOOL given as lParam.
  auto child =
      reinterpret_cast<HWND>(SendMessageA(m_hWndMdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
  m_pHost->ShowMDIButtons(child, child && maximized);
}

void cMDIToolbarMenu::OnNcPaint(HWND hwnd) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  const int W = window.right - window.left;
  const int H = window.bottom - window.top;
  const int fx = GetSystemMetrics(SM_CXFRAME);
  const int fy = GetSystemMetrics(SM_CYFRAME);
  const int cy = GetSystemMetrics(SM_CYCAPTION);
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  HBRUSH caption = GetSysColorBrush(m_bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  HBRUSH border = GetSysColorBrush(m_bActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
  // Left, top, right and bottom borders, then a one-pixel line under the caption. With W 800, H
  // 600, frame 4 and caption 23, that line is {0, 26, 800, 27}.
  const RECT strips[] = {
      {0, fy, fx, H - fy}, {0, 0, W, fy}, {W - fx, fy, W, H - fy}, {0, H - fy, W, H}, {0, cy + fx - 1, W, cy + fx}};
  for (const RECT& r : strips) FillRect(dc, &r, border);
  RECT whole{0, 0, W, H};
  DrawEdge(dc, &whole, EDGE_RAISED, BF_RECT);
  // With the same numbers, the caption is {4, 4, 796, 26}: cw is 792 and ch is 22.
  const RECT c{fx, fy, W - fx, fy + cy - 1};
  const int cw = c.right - c.left;
  const int ch = c.bottom - c.top;
  // A frame wider than the bitmap gets a wider one, so its caption is drawn to the end.
  if (cw > 0 && ch > 0 && EnsureCaptionBitmap(cw)) {
    // The text ends 3*ch+2 before the right edge, which is 724 for cw 792. The rest is filled with
    // the caption colour for the buttons.
    RECT text{0, 0, cw - 3 * ch - 2, ch};
    DrawCaption(hwnd, m_hDCCaption, &text, DC_ICON | DC_TEXT | (m_bActive ? DC_ACTIVE : 0));
    RECT rest{cw - 3 * ch - 2, 0, cw, ch};
    FillRect(m_hDCCaption, &rest, caption);
    const int bh = ch - 4;
    const int bw = bh + 2;
    // With ch 22, bh is 18 and bw 20. Close is at {770,2,790,20}, then maximise or restore at 748
    // to 768, then minimise or restore at 728 to 748.
    RECT button{cw - 2 - bw, 2, cw - 2, 2 + bh};
    DrawFrameControl(m_hDCCaption, &button, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    OffsetRect(&button, -(bh + 4), 0);
    DrawFrameControl(m_hDCCaption, &button, DFC_CAPTION, IsZoomed(hwnd) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX);
    OffsetRect(&button, -(bh + 2), 0);
    // A minimised frame's strip offers the restore there.
    DrawFrameControl(m_hDCCaption, &button, DFC_CAPTION, IsIconic(hwnd) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN);
    BitBlt(dc, c.left, c.top, cw, ch, m_hDCCaption, 0, 0, SRCCOPY);
  }
  ReleaseDC(hwnd, dc);
}

LRESULT cMDIToolbarMenu::OnNcActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The first kKeptActive deactivations after a WM_ACTIVATE (count 0, 1, 2) are passed on, then
  // undone with an activation. m_bActive stays set, and the caller gets the deactivation's result.
  // The fourth deactivation falls through and draws the frame inactive.
  if (!wParam && m_iDeactivations < kKeptActive) {
    ++m_iDeactivations;
    // Locking updates hides the flash between the inactive and active drawings.
    LockWindowUpdate(hwnd);
    LRESULT result = m_cFrame.CallOldWindowProc(hwnd, WM_NCACTIVATE, FALSE, lParam);
    m_cFrame.CallOldWindowProc(hwnd, WM_NCACTIVATE, TRUE, 0);
    LockWindowUpdate(nullptr);
    OnNcPaint(hwnd);
    return result;
  }
  // An activation sets the flag but does not reset the count; only WM_ACTIVATE does.
  m_bActive = wParam != 0;
  LRESULT result = m_cFrame.CallOldWindowProc(hwnd, WM_NCACTIVATE, wParam, lParam);
  OnNcPaint(hwnd);
  return result;
}
