/*
 * Takes toolbars and other controls of the form into the host, arranges them in rows, paints
 * behind the toolbars' buttons and, in MDI mode, shows an icon and caption buttons for a maximised
 * child. Capture adds an Entry for each control. It moves a toolbar's window into the host,
 * subclassing the host's own window once for WM_SIZE, WM_ERASEBKGND and WM_DRAWITEM, and makes the
 * host the container of any other control; then it lays out. Layout walks the entries left to
 * right, collects the current row in m_tRow for CentreRow, records RequiredHeight and places the
 * caption buttons. ShowMDIButtons puts the icon in front of the entries. The buttons look up the
 * active document on each click. ReleaseCaptures undoes the reparenting and the subclass.
 */
#include "cToolbarHost.h"

#include <commctrl.h>
#include <olectl.h>

#include <algorithm>

#include "cToolbar.h"
#include "mToolbar.h"
#include "runtime/error.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/form.h"
#include "runtime/forms/screen.h"

using runtime::com::Variant;
using runtime::forms::PropertyBag;

namespace {

// Marks a property value as a caption style, so that even the close style (DFCS value 0) is stored
// as non-zero (0x1000) and DrawCaptionButton can tell it from "no property"; the bit is masked off
// before drawing.
constexpr LONG kStyleBit = 0x1000;
constexpr LONG kCloseStyle = kStyleBit | 0;     // DFCS_CAPTIONCLOSE
constexpr LONG kMinimizeStyle = kStyleBit | 1;  // DFCS_CAPTIONMIN
constexpr LONG kRestoreStyle = kStyleBit | 3;   // DFCS_CAPTIONRESTORE
// An OLE_COLOR with the high bit set, which TranslateColor resolves to a system colour.
constexpr OLE_COLOR kDefaultBackColor = 0x8000000F;
// CentreRow only shifts windows vertically, so size, z-order and activation are left alone.
constexpr UINT kCentreFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

// Returns -1 when the colour cannot be translated; EraseBehindToolbars then paints black.
LONG TranslateColor(OLE_COLOR colour, HPALETTE palette) {
  COLORREF result = 0;
  return SUCCEEDED(OleTranslateColor(colour, palette, &result)) ? static_cast<LONG>(result) : -1;
}

// Maps both corners of the screen rectangle into parent's client coordinates.
RECT WindowRectIn(HWND window, HWND parent) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// TB_GETRECT and TB_ISBUTTONHIDDEN take command IDs, not positions, so positions are turned into
// commands here; a failed query leaves the struct zeroed and gives 0.
LONG CommandOf(HWND toolbar, LONG i) {
  TBBUTTON b{};
  SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
  return b.idCommand;
}

// The rectangle is in the toolbar's own client coordinates.
RECT ButtonRect(HWND toolbar, LONG command) {
  RECT r{};
  SendMessageA(toolbar, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&r));
  return r;
}

}  // namespace

// The filter's callback answers emrPostProcess for WM_SIZE and WM_ERASEBKGND and emrConsume for
// every other message.
cToolbarHost::cToolbarHost(runtime::forms::Container& container, std::string_view name)
    : UserControl(container, name, "cToolbarHost"),
      m_cOwn([this](HWND h, UINT m, WPARAM w, LPARAM l) { return OnOwnMessage(h, m, w, l); },
             [](UINT msg) { return msg == WM_SIZE || msg == WM_ERASEBKGND ? emrPostProcess : emrConsume; }) {
  // The design: the caption buttons draw themselves (graphical) and all four start hidden.
  for (auto* button : {&cmdMinimize, &cmdRestore, &cmdClose}) {
    button->SetStyle(1);
    button->SetVisible(false);
  }
  picIcon.SetVisible(false);
  picIcon.SetBorderStyle(0);
  // SetIcon draws the child's icon into picIcon's device context; AutoRedraw keeps that drawing
  // across repaints.
  picIcon.SetAutoRedraw(true);
}

// Dropping the frame helper in the body, before any member is destroyed, releases the object that
// was handed this host while the buttons and icon still exist.
cToolbarHost::~cToolbarHost() { m_cFrame.reset(); }

// ---- Life ------------------------------------------------------------------------------------

void cToolbarHost::UserControl_Initialize() {
  // Pixels make ScaleWidth and ScaleHeight, which Capture passes to Layout, use the same units as
  // GetWindowRect.
  SetScaleMode(runtime::forms::rtPixels);
  m_lTopMargin = 0;
  // Close and minimise are posted as system commands to the active document; restore goes through
  // the MDI client instead.
  cmdClose.Click.connect([this] { ActOnChild(SC_CLOSE); });
  cmdMinimize.Click.connect([this] { ActOnChild(SC_MINIMIZE); });
  cmdRestore.Click.connect([this] { RestoreChild(); });
  picIcon.MouseDown.connect([this](int button, int, double, double) {
    if (button == runtime::forms::rtLeftButton) OpenChildMenu();
  });
}

void cToolbarHost::UserControl_InitProperties() {
  SetBackColor(kDefaultBackColor);
  SetBorderStyle(1);
  SetMDIToolbar(false);
  // Both property paths end by tagging the three buttons' windows, which DrawCaptionButton needs
  // in order to draw them.
  SetButtonStyles();
}

void cToolbarHost::UserControl_ReadProperties(PropertyBag& PropBag) {
  SetBackColor(static_cast<OLE_COLOR>(
      PropBag.ReadProperty("BackColor", Variant(static_cast<LONG>(kDefaultBackColor))).to_long()));
  SetBorderStyle(PropBag.ReadProperty("BorderStyle", Variant(static_cast<LONG>(1))).to_long());
  SetMDIToolbar(PropBag.ReadProperty("MDIToolbar", Variant(false)).to_bool());
  SetButtonStyles();
}

void cToolbarHost::UserControl_WriteProperties(PropertyBag& PropBag) {
  // Each default here matches the default ReadProperties uses, so a value left at its default
  // reads back the same.
  PropBag.WriteProperty("BackColor", Variant(static_cast<LONG>(BackColor())),
                        Variant(static_cast<LONG>(kDefaultBackColor)));
  PropBag.WriteProperty("BorderStyle", Variant(m_lBorderStyle), Variant(static_cast<LONG>(1)));
  PropBag.WriteProperty("MDIToolbar", Variant(m_bMDIToolbar), Variant(false));
}

void cToolbarHost::UserControl_Terminate() {
  // Captured toolbars go back to their former parents and the subclass is removed before the frame
  // helper is dropped.
  ReleaseCaptures();
  m_cFrame.reset();
}

void cToolbarHost::SetButtonStyles() {
  // SetPropA stores only handle-sized values, so the style is cast to HANDLE; DrawCaptionButton
  // casts it back.
  SetPropA(cmdClose.hWnd(), kButtonStyleProperty, reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(kCloseStyle)));
  SetPropA(cmdMinimize.hWnd(), kButtonStyleProperty, reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(kMinimizeStyle)));
  SetPropA(cmdRestore.hWnd(), kButtonStyleProperty, reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(kRestoreStyle)));
}

// ---- Properties ------------------------------------------------------------------------------

void cToolbarHost::Refresh() {
  RECT r{};
  GetWindowRect(hWnd(), &r);
  Layout(r.right - r.left, r.bottom - r.top);
  UserControl::Refresh();
}

// The zero size is harmless: OnOwnMessage ignores WM_SIZE's arguments and measures the window
// itself. Without the subclass, this does nothing.
void cToolbarHost::Autosize() { SendMessageA(hWnd(), WM_SIZE, 0, 0); }

void cToolbarHost::SetBackColor(OLE_COLOR color) {
  UserControl::SetBackColor(color);
  picIcon.SetBackColor(color);
  // Sending WM_SIZE re-runs the layout once the host is subclassed.
  SendMessageA(hWnd(), WM_SIZE, 0, 0);
  PropertyChanged("BackColor");
}

void cToolbarHost::SetBorderStyle(LONG lStyle) {
  // Layout adds twice this value to the required height, e.g. 2 pixels for style 1.
  m_lBorderStyle = lStyle;
  PropertyChanged("BorderStyle");
}

void cToolbarHost::SetMDIToolbar(bool bState) {
  m_bMDIToolbar = bState;
  // In design mode only the flag is kept and saved.
  if (Ambient().UserMode) {
    if (bState) {
      m_cFrame = std::make_unique<cMDIToolbarMenu>();
      m_cFrame->AttachFrame(Extender().Parent().hWnd(), this);
    } else {
      m_cFrame.reset();
    }
    // One caption button's width plus 2 pixels, in twips: SM_CXSIZE 18 gives 20 pixels, or 300
    // twips at 15 twips per pixel.
    Extender().SetHeight((GetSystemMetrics(SM_CXSIZE) + 2) * runtime::forms::Screen().TwipsPerPixelY());
  }
  PropertyChanged("MDIToolbar");
}

// ---- Capturing -------------------------------------------------------------------------------

void cToolbarHost::Capture(runtime::forms::Control& ctlThis) {
  // A cToolbar's window is its toolbar, not its hidden placeholder control; hwnd() is null until
  // CreateToolbar has run, and the control is then ignored.
  auto* toolbar = dynamic_cast<cToolbar*>(&ctlThis);
  HWND window = nullptr;
  try {
    window = toolbar ? toolbar->hwnd() : ctlThis.hWnd();
  } catch (const runtime::Error&) { return; }
  if (!window) return;
  // A window already captured is skipped, so capturing the same control twice adds no second
  // entry.
  for (const Entry& e : m_tEntries)
    if (e.hWnd == window) return;
  Entry entry;
  entry.hWnd = window;
  entry.bToolbar = toolbar != nullptr;
  entry.pControl = &ctlThis;
  if (entry.bToolbar) {
    // Only the first toolbar subclasses the host. The frame is fixed here: the parent form in MDI
    // mode, the host itself otherwise.
    if (!m_bSubclassed) {
      m_hWndOwn = hWnd();
      m_hWndFrame = m_bMDIToolbar ? Extender().Parent().hWnd() : m_hWndOwn;
      try {
        m_cOwn.Attach(m_hWndOwn, {WM_ERASEBKGND, WM_SIZE, WM_DRAWITEM});
        m_bSubclassed = true;
      } catch (const runtime::Error&) {
        // Without the subclass the host lays out only when asked.
      }
    }
    entry.hWndFormerParent = GetParent(window);
    SetParent(window, hWnd());
  } else {
    RECT r{};
    GetWindowRect(window, &r);
    // The width is fixed at capture and Layout uses it to decide on wrapping; the height is
    // re-read at each layout.
    entry.lWidth = r.right - r.left;
    ctlThis.SetContainer(*this);
  }
  m_tEntries.push_back(entry);
  Layout(static_cast<LONG>(ScaleWidth()), static_cast<LONG>(ScaleHeight()));
}

void cToolbarHost::ReleaseCaptures() {
  // Only toolbars are reparented back. Other controls, and the icon entry (bToolbar false), stay
  // where they are.
  for (const Entry& e : m_tEntries)
    if (e.bToolbar && IsWindow(e.hWnd) && e.hWndFormerParent) SetParent(e.hWnd, e.hWndFormerParent);
  if (m_bSubclassed) {
    m_cOwn.Detach();
    m_bSubclassed = false;
  }
}

// ---- Layout ----------------------------------------------------------------------------------

void cToolbarHost::LayoutOwnWindow() {
  // Uses the host's outer window size rather than WM_SIZE's client size.
  RECT r{};
  GetWindowRect(hWnd(), &r);
  Layout(r.right - r.left, r.bottom - r.top);
}

void cToolbarHost::Layout(LONG W, LONG H) {
  LONG G = 0, T = 0;
  RECT own{};
  GetWindowRect(hWnd(), &own);
  if (m_bButtonsShown) {
    const LONG bw = static_cast<LONG>(cmdMinimize.Width());
    // G is the left edge of the three caption buttons. For a 600-pixel host with 16-pixel buttons,
    // G = 600 - 48 - 2 = 550; T centres them vertically.
    G = (own.right - own.left) - 3 * bw - 2;
    T = ((own.bottom - own.top) - static_cast<LONG>(cmdMinimize.Height())) / 2;
  }
  // x starts 2 pixels in and y at the top margin; rowHeight tracks the tallest item of the current
  // row.
  LONG x = 2, y = m_lTopMargin, rowHeight = 0;
  bool firstToolbar = true;
  m_tRow.clear();
  for (const Entry& e : m_tEntries) {
    if (!IsWindow(e.hWnd)) continue;
    if (!e.bToolbar) {
      RECT r{};
      GetWindowRect(e.hWnd, &r);
      const LONG w = r.right - r.left, h = r.bottom - r.top;
      // Wraps when the captured width reaches W, e.g. x 500 plus width 120 against W 600. The row
      // is centred first, and the new row starts 3 pixels below its tallest item.
      if (x + e.lWidth >= W) {
        CentreRow();
        y = y + rowHeight + 3;
        x = 2;
        rowHeight = h;
        m_tRow.push_back(Row{e.hWnd, 2, y + 1, 0, h, false});
      } else {
        if (h >= rowHeight) rowHeight = h;
        m_tRow.push_back(Row{e.hWnd, x, y + 1, 0, h, false});
      }
      x = x + w + 2;
      continue;
    }
    // Read from the window's style, so that any captured toolbar window is handled the same way.
    const bool wrapable = (GetWindowLongA(e.hWnd, GWL_STYLE) & TBSTYLE_WRAPABLE) != 0;
    const LONG n = static_cast<LONG>(SendMessageA(e.hWnd, TB_BUTTONCOUNT, 0, 0));
    LONG sum = 0, bh = 0;
    RECT last{};
    for (LONG i = 0; i < n; ++i) {
      const LONG command = CommandOf(e.hWnd, i);
      // Hidden buttons add nothing to sum. bh and last come from the last visible button.
      if (SendMessageA(e.hWnd, TB_ISBUTTONHIDDEN, static_cast<WPARAM>(command), 0)) continue;
      last = ButtonRect(e.hWnd, command);
      sum += last.right - last.left;
      bh = last.bottom - last.top;
    }
    const bool fits = x + sum < W;
    // Widens the toolbar to W and to the last button's bottom so it can wrap. x then moves past
    // the last button plus 4, and rowHeight takes that button's height.
    auto continuation = [&] {
      const RECT lr = n > 0 ? ButtonRect(e.hWnd, CommandOf(e.hWnd, n - 1)) : RECT{};
      MoveWindow(e.hWnd, x, y, W, lr.bottom + m_lTopMargin, TRUE);
      x = x + lr.right + 4;
      // The toolbar's own rectangles count from its top, which is the host's top only in the
      // first row: later rows keep counting from where the toolbar stands.
      y = y + lr.top;
      rowHeight = lr.bottom - lr.top;
    };
    if (wrapable && m_bButtonsShown) {
      // The child's buttons take the right end: the toolbar stops short of them.
      const LONG limit = G;
      // Clips the toolbar at the caption buttons: x 2 with sum 700 and G 550 gives width 548.
      if (x + sum > limit) sum = limit - x;
      MoveWindow(e.hWnd, x, y, std::max<LONG>(sum, 0), bh + m_lTopMargin, TRUE);
      m_tRow.push_back(Row{e.hWnd, x, y, sum, bh + m_lTopMargin, true});
    } else if (wrapable && fits) {
      MoveWindow(e.hWnd, x, y, sum, bh + m_lTopMargin, TRUE);
      m_tRow.push_back(Row{e.hWnd, x, y, sum, bh + m_lTopMargin, true});
      continuation();
    } else if (wrapable) {
      // Closes the current row, starts a new one at x 2 and gives the toolbar the full width and
      // the remaining height, never below 0.
      CentreRow();
      y = y + rowHeight;
      x = 2;
      MoveWindow(e.hWnd, 2, y, W, std::max<LONG>(H - y, 0), TRUE);
      m_tRow.push_back(Row{e.hWnd, 2, y, W, bh + m_lTopMargin, true});
      continuation();
    } else {
      // The first non-wrappable toolbar stays on its row even when too wide; later ones that do
      // not fit start a new row.
      if (!fits && !firstToolbar) {
        CentreRow();
        x = 2;
        y = y + rowHeight;
      }
      MoveWindow(e.hWnd, x, y, sum, bh, TRUE);
      m_tRow.push_back(Row{e.hWnd, x, y, x + last.right, bh + m_lTopMargin, true});
      x = x + last.right + 4;
      y = y + last.top;
      firstToolbar = false;
      rowHeight = last.bottom - last.top;
    }
  }
  CentreRow();
  m_lRequiredHeight = 0;
  if (!m_tEntries.empty() && IsWindow(m_tEntries.back().hWnd))
    m_lRequiredHeight = WindowRectIn(m_tEntries.back().hWnd, hWnd()).bottom + 2 * m_lBorderStyle;
  if (m_bButtonsShown) {
    const double bw = cmdMinimize.Width(), bhgt = cmdMinimize.Height();
    cmdMinimize.Move(G, T, bw, bhgt);
    cmdRestore.Move(cmdMinimize.Left() + bw + 1, T, bw, bhgt);
    cmdClose.Move(cmdRestore.Left() + bw + 1, T, bw, bhgt);
    // Brings the buttons above any toolbar that overlaps them.
    for (auto* button : {&cmdMinimize, &cmdRestore, &cmdClose}) button->ZOrder(0);
  }
}

void cToolbarHost::CentreRow() {
  if (m_tRow.empty()) return;
  LONG h = 0;
  // Each item is centred on the tallest in the row: height 16 against 24 moves it down by 4. In
  // MDI mode, toolbars that were sized keep their place.
  for (const Row& r : m_tRow) h = std::max(h, r.height);
  if (h >= 1)
    for (const Row& r : m_tRow) {
      if (r.bSized && m_bMDIToolbar) continue;
      SetWindowPos(r.hWnd, nullptr, r.x, r.y + (h - r.height) / 2, 0, 0, kCentreFlags);
    }
  // Empties the row so that the next row starts fresh.
  m_tRow.clear();
}

// ---- The host's own messages -----------------------------------------------------------------

LRESULT cToolbarHost::OnOwnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE: LayoutOwnWindow(); return 0;
    case WM_ERASEBKGND: EraseBehindToolbars(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_DRAWITEM: return DrawCaptionButton(hwnd, wParam, lParam);
    default: return 0;
  }
}

void cToolbarHost::EraseBehindToolbars(HDC dc) {
  // Fills every button's rectangle, hidden ones included, enlarged by 2 pixels across and 1 down,
  // then shifted by the toolbar's origin in the host. A button at (0,0,23,22) on a toolbar at
  // (2,0) fills (0,-1,27,23).
  const LONG colour = TranslateColor(BackColor(), nullptr);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour < 0 ? 0 : colour));
  for (const Entry& e : m_tEntries) {
    if (!e.bToolbar || !IsWindow(e.hWnd)) continue;
    const RECT origin = WindowRectIn(e.hWnd, hWnd());
    const LONG n = static_cast<LONG>(SendMessageA(e.hWnd, TB_BUTTONCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) {
      RECT r = ButtonRect(e.hWnd, CommandOf(e.hWnd, i));
      InflateRect(&r, 2, 1);
      OffsetRect(&r, origin.left, origin.top);
      FillRect(dc, &r, brush);
    }
  }
  DeleteObject(brush);
}

LRESULT cToolbarHost::DrawCaptionButton(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  const LONG style = item && item->CtlType == ODT_BUTTON
                         ? static_cast<LONG>(reinterpret_cast<LONG_PTR>(GetPropA(item->hwndItem, kButtonStyleProperty)))
                         : 0;
  // A zero style means the item is not one of the caption buttons, so the old window procedure
  // draws it.
  if (!style) return m_cOwn.CallOldWindowProc(hwnd, WM_DRAWITEM, wParam, lParam);
  const LRESULT state = SendMessageA(item->hwndItem, BM_GETSTATE, 0, 0);
  const bool pushed = (state & BST_PUSHED) || (state & 1) || SendMessageA(item->hwndItem, BM_GETCHECK, 0, 0) != 0;
  RECT r = item->rcItem;
  // The drawn frame is one pixel shorter than the item.
  r.bottom -= 1;
  DrawFrameControl(item->hDC, &r, DFC_CAPTION, static_cast<UINT>(style & ~kStyleBit) | (pushed ? DFCS_PUSHED : 0));
  return 0;
}

// ---- The maximised child ---------------------------------------------------------------------

void cToolbarHost::ShowMDIButtons(HWND hwndChild, bool bShow) {
  // Outside MDI mode, nothing is shown. When the state does not change, only the child is tracked,
  // and the icon is redrawn if the child differs.
  if (!m_bMDIToolbar) return;
  if (bShow == m_bButtonsShown) {
    if (bShow && hwndChild != m_hWndChild) SetIcon(hwndChild);
    m_hWndChild = hwndChild;
    return;
  }
  m_hWndChild = hwndChild;
  m_bButtonsShown = bShow;
  if (!bShow) {
    picIcon.SetVisible(false);
    for (auto* button : {&cmdMinimize, &cmdRestore, &cmdClose}) button->SetVisible(false);
    // The icon is the first entry only while shown; it is removed on hide so Layout no longer
    // reserves space for it.
    if (!m_tEntries.empty() && m_tEntries.front().hWnd == picIcon.hWnd()) m_tEntries.erase(m_tEntries.begin());
    LayoutOwnWindow();
    // Repaints the area the icon and buttons left.
    InvalidateRect(hWnd(), nullptr, TRUE);
    UpdateWindow(hWnd());
    return;
  }
  // The box is 2 pixels smaller than the caption metrics; SetIcon draws the icon at the same size.
  const double sx = GetSystemMetrics(SM_CXSIZE) - 2, sy = GetSystemMetrics(SM_CYSIZE) - 2;
  picIcon.Move(picIcon.Left(), picIcon.Top(), sx, sy);
  picIcon.SetVisible(true);
  SetIcon(hwndChild);
  Entry icon;
  icon.hWnd = picIcon.hWnd();
  icon.hWndFormerParent = hWnd();
  icon.pControl = &picIcon;
  RECT r{};
  GetWindowRect(icon.hWnd, &r);
  icon.lWidth = r.right - r.left;
  // At the front, the icon is laid out leftmost as a non-toolbar entry using its lWidth.
  m_tEntries.insert(m_tEntries.begin(), icon);
  // Sized from the caption height: SM_CYCAPTION 23 gives 20 by 19 pixels.
  const double bw = GetSystemMetrics(SM_CYCAPTION) - 3, bh = GetSystemMetrics(SM_CYCAPTION) - 4;
  for (auto* button : {&cmdClose, &cmdMinimize, &cmdRestore}) {
    button->Move(button->Left(), button->Top(), bw, bh);
    button->SetVisible(true);
  }
  LayoutOwnWindow();
}

void cToolbarHost::SetIcon(HWND hwndChild) {
  auto icon = reinterpret_cast<HICON>(SendMessageA(hwndChild, WM_GETICON, ICON_SMALL, 0));
  // A child without a small icon shows its big one, or its class's.
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageA(hwndChild, WM_GETICON, ICON_BIG, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(hwndChild, GCLP_HICONSM));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(hwndChild, GCLP_HICON));
  // Clearing first leaves an empty box for a child with no icon at all.
  picIcon.Cls();
  if (icon)
    DrawIconEx(picIcon.hDC(), 0, 0, icon, GetSystemMetrics(SM_CXSIZE) - 2, GetSystemMetrics(SM_CYSIZE) - 2, 0, nullptr,
               DI_NORMAL);
  picIcon.Refresh();
}

HWND cToolbarHost::FrameMdiClient() const {
  // Looks for a direct child of class "MDIClient" of the frame fixed at capture, or else of the
  // parent form.
  HWND frame = m_hWndFrame ? m_hWndFrame : const_cast<cToolbarHost*>(this)->Extender().Parent().hWnd();
  return frame ? FindWindowExA(frame, nullptr, "MDIClient", nullptr) : nullptr;
}

HWND cToolbarHost::ActiveDocument() const {
  HWND client = FrameMdiClient();
  if (!client) return nullptr;
  auto child = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
  // Rejects a handle that is no longer a window or is not a direct child of the client.
  return child && IsWindow(child) && GetParent(child) == client ? child : nullptr;
}

// The buttons act on the document that is active now, never on a window stored earlier that
// may have gone or been replaced.
void cToolbarHost::ActOnChild(UINT command) {
  // Posting queues the command, so it runs after the click handler returns.
  if (HWND child = ActiveDocument()) PostMessageA(child, WM_SYSCOMMAND, command, 0);
}

void cToolbarHost::RestoreChild() {
  HWND child = ActiveDocument();
  // WM_MDIRESTORE names the child in wParam and goes to the client.
  if (child) PostMessageA(FrameMdiClient(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
}

void cToolbarHost::OpenChildMenu() {
  // In MDI mode only the first toolbar entry is tried. If it maps to a cToolbar, its menu bar
  // drops down the window menu; otherwise the system menu is tracked here.
  if (m_bMDIToolbar) {
    for (const Entry& e : m_tEntries) {
      if (!e.bToolbar) continue;
      auto key = reinterpret_cast<LONG_PTR>(GetPropA(e.hWnd, cToolbar::kControlProperty));
      if (cToolbar* bar = mToolbar::ToolbarFromPtr(key)) {
        // Ends any mouse capture so that the menu loop gets the mouse.
        ReleaseCapture();
        bar->pMenuClick(cTbarMenu::kSystemMenuButton);
        return;
      }
      break;
    }
  }
  HWND child = ActiveDocument();
  if (!child) return;
  HMENU menu = GetSystemMenu(child, FALSE);
  if (!menu) return;
  RECT r{};
  GetWindowRect(picIcon.hWnd(), &r);
  // Excluding the icon's screen rectangle with TPM_VERTICAL keeps the menu from covering the icon.
  // TPM_RETURNCMD returns the chosen ID, or 0 on cancel, and that ID is forwarded as a system
  // command.
  TPMPARAMS params{sizeof(TPMPARAMS), r};
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_VERTICAL, r.left + 1, r.top + 1, hWnd(), &params));
  if (chosen) SendMessageA(child, WM_SYSCOMMAND, chosen, 0);
}
