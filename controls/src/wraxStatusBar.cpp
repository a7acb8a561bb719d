/*
 * Wraps one common-controls status window in a user control that keeps its own 1-based list of
 * panels and pushes their texts, tips, icons and right edges to the window. Each panel setter
 * resolves its key through PanelIndex and updates the Panel record. It then sends the change to
 * the window when one exists, and re-measures and re-lays-out when the width can change. The
 * window exists only in run mode. ReadProperties or InitProperties builds it and then attaches to
 * the control window's WM_DRAWITEM and WM_NOTIFY; Terminate detaches first and destroys after.
 * Key-state and clock panels are owner-drawn by the control, and a 250 ms timer invalidates any
 * whose text or on/off state has changed since it was last drawn. define_members exposes every
 * member by name to late-bound callers.
 */
#include "wraxStatusBar.h"

#include "ControlFont.h"
#include "ItemKey.h"
#include "TranslateColor.h"

#include "runtime/app.h"
#include "runtime/com/boundary.h"
#include "runtime/conversion.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/forms/late_bound.h"
#include "runtime/forms/screen.h"
#include "vlcore/vlcore_ids.h"

#include <winbase.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using runtime::com::Variant;
using runtime::forms::PropertyBag;
using runtime::forms::Screen;

namespace {

// Error numbers are added to runtime::kObjectErrorBase by RaiseStatusError.
constexpr LONG kErrImageList = 1049;
constexpr LONG kErrInvalidPanelIndex = 1050;
constexpr LONG kErrTooManyPanels = 1051;
constexpr LONG kDefaultBackColor = static_cast<LONG>(runtime::forms::rtButtonFace);
constexpr LONG kDefaultSimpleStyle = 256;  // SBT_NOBORDERS
constexpr LONG kIdealPadding = 12;         // text width + 12 is a panel's ideal width
constexpr LONG kSpecialPadding = 8;        // text width + 8 is a key-state or clock panel's minimum
// The part number in SB_SETTEXTA's low byte that addresses the simple-mode text rather than a
// panel.
constexpr WPARAM kSimplePart = 255;
constexpr LONG kKeyTimerInterval = 250;  // milliseconds
// What the status window tells its parent: its drawing requests and its clicks.
constexpr UINT kParentMessages[] = {WM_DRAWITEM, WM_NOTIFY};
// The same default font is built for reading and for writing the property bag, so both sides agree
// on what counts as the default.
constexpr double kDefaultFontSize = 8;
constexpr char kDefaultFontName[] = "MS Sans Serif";

// Rounds half away from zero, so 2.5 gives 3.
LONG rounded(double v) { return static_cast<LONG>(std::lround(v)); }

// For a program named App the source is "App.wraxStatusBar".
std::string ErrorSource() { return runtime::App().EXEName() + ".wraxStatusBar"; }

[[noreturn]] void RaiseStatusError(LONG number, std::string description) {
  runtime::raise(runtime::kObjectErrorBase + number, ErrorSource(), std::move(description));
}

// The pointer is valid only while the string lives unchanged, which is why the setters send the
// copy stored in the panel rather than their argument.
LPARAM TextParam(const std::string& text) { return reinterpret_cast<LPARAM>(text.c_str()); }

// The subclassing library takes window handles as 32-bit Longs.
LONG AsLong(HWND hwnd) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)); }

// A message's wParam or lParam handed in by name: a Long, or a 64-bit integer where it carries
// an address.
LONG_PTR MessageParam(const VARIANT& v) { return static_cast<LONG_PTR>(Variant(v).converted(VT_I8).llVal); }

}  // namespace

wraxStatusBar::wraxStatusBar(runtime::forms::Container& container, std::string_view name)
    : UserControl(container, name, "wraxStatusBar") {}

wraxStatusBar::~wraxStatusBar() {
  // The form ends the instance before it goes; what is left here is freed without messages.
  if (m_cClient) m_cClient->Disconnect();
  // Panel icons belong to the control, so they are destroyed here even when no window remains.
  for (Panel& p : m_tPanels) DestroyPanelIcon(p);
}

// ---- Members ----------------------------------------------------------------------------------

void wraxStatusBar::SetSimpleMode(bool value) {
  m_bSimpleMode = value;
  // Without a window the value is only stored; ReadProperties sets it after building the window,
  // so it reaches the window then.
  if (m_hWnd) SendMessageA(m_hWnd, SB_SIMPLE, value ? 1 : 0, 0);
  PropertyChanged("SimpleMode");
}

std::string wraxStatusBar::PanelKey(LONG lIndex) const {
  // The range check comes first, so on an empty list every index raises 1050.
  if (lIndex < 1 || lIndex > PanelCount()) RaiseInvalidIndex(Variant(lIndex));
  return panel(lIndex).sKey;
}

void wraxStatusBar::SetPanelKey(LONG lIndex, const Variant& vKey) {
  if (lIndex < 1 || lIndex > PanelCount()) RaiseInvalidIndex(Variant(lIndex));
  // Keys are not checked against each other; with duplicates PanelIndex finds the lowest-numbered
  // panel.
  panel(lIndex).sKey = vKey.to_string();
}

LONG wraxStatusBar::PanelIndex(const Variant& vKey) const {
  // A numeric key never falls back to the key search: a position out of range raises here. With
  // three panels, 2 gives 2 and 4 raises.
  bool numeric = KeyIsPosition(vKey);
  if (numeric) {
    double value = vKey.to_double();
    // A fraction that rounds to no panel names none either.
    if (value > 0 && value <= PanelCount() && vKey.to_long() >= 1) return vKey.to_long();
    RaiseInvalidIndex(vKey);
  }
  // Only a string variant is looked up as a key. Any other non-numeric type, like an unmatched
  // key, falls through to the raise below.
  if (vKey.type() == VT_BSTR) {
    std::string key = vKey.to_string();
    for (LONG i = 1; i <= PanelCount(); ++i)
      if (panel(i).sKey == key) return i;
  }
  RaiseInvalidIndex(vKey);
}

void wraxStatusBar::RaiseInvalidIndex(const Variant& vKey) const {
  RaiseStatusError(kErrInvalidPanelIndex, "Invalid Panel Index: " + KeyText(vKey));
}

std::string wraxStatusBar::PanelText(const Variant& vKey) const { return panel(PanelIndex(vKey)).sText; }

void wraxStatusBar::SetPanelText(const Variant& vKey, std::string sText) {
  LONG i = PanelIndex(vKey);
  panel(i).sText = std::move(sText);
  // The text is not re-measured here, so a fit-to-contents panel keeps its width until a later
  // MeasurePanels on it.
  SendPanelText(i);
}

WPARAM wraxStatusBar::SetTextWord(LONG i) const {
  // The low byte is replaced by the 0-based part. Style 256 on panel 3 gives 0x102. kStyleCaps
  // 4097 (0x1001) on panel 1 gives 0x1000, which is SBT_OWNERDRAW, so every style above 4096
  // reaches the window as owner-drawn.
  return static_cast<WPARAM>((static_cast<DWORD>(panel(i).eStyle) & ~0xFFu) | static_cast<DWORD>(i - 1));
}

void wraxStatusBar::SendPanelText(LONG i) {
  if (!m_hWnd) return;
  const Panel& p = panel(i);
  LPARAM what = 0;
  // An owner-drawn part takes 32-bit data instead of a text; the window hands it back with each
  // WM_DRAWITEM.
  if (p.eStyle & SBT_OWNERDRAW) what = p.lItemData;
  else if (!p.sText.empty()) what = TextParam(p.sText);
  SendMessageA(m_hWnd, SB_SETTEXTA, SetTextWord(i), what);
}

void wraxStatusBar::SetSimpleText(std::string sText) {
  m_sSimpleText = std::move(sText);
  if (m_hWnd) {
    // The style's upper bits with part 255; the default 256 gives 0x1FF.
    WPARAM word = (static_cast<DWORD>(m_lSimpleStyle) & ~0xFFu) | kSimplePart;
    SendMessageA(m_hWnd, SB_SETTEXTA, word, TextParam(m_sSimpleText));
  }
  PropertyChanged("SimpleText");
}

void wraxStatusBar::SetSimpleStyle(LONG eStyle) {
  // Only stored: the window sees the style with the next SetSimpleText.
  m_lSimpleStyle = eStyle;
  PropertyChanged("SimpleStyle");
}

std::string wraxStatusBar::PanelToolTipText(const Variant& vKey) const { return panel(PanelIndex(vKey)).sToolTipText; }

void wraxStatusBar::SetPanelToolTipText(const Variant& vKey, std::string sText) {
  LONG i = PanelIndex(vKey);
  panel(i).sToolTipText = std::move(sText);
  // The window numbers its parts from 0, the control from 1.
  if (m_hWnd) SendMessageA(m_hWnd, SB_SETTIPTEXTA, static_cast<WPARAM>(i - 1), TextParam(panel(i).sToolTipText));
}

bool wraxStatusBar::PanelSpring(const Variant& vKey) const { return panel(PanelIndex(vKey)).bSpring; }

void wraxStatusBar::SetPanelSpring(const Variant& vKey, bool bState) {
  LONG i = PanelIndex(vKey);
  // Setting a value the panel already has returns early and skips the layout.
  if (panel(i).bSpring == bState) return;
  // At most one spring panel. Clearing the flag on the current spring panel leaves none, and the
  // layout then gives the spare width to the last panel.
  for (Panel& p : m_tPanels) p.bSpring = false;
  panel(i).bSpring = bState;
  MeasurePanels(i, i);
  LayoutPanels();
}

bool wraxStatusBar::PanelFitToContents(const Variant& vKey) const { return panel(PanelIndex(vKey)).bFitToContents; }

void wraxStatusBar::SetPanelFitToContents(const Variant& vKey, bool bState) {
  LONG i = PanelIndex(vKey);
  if (panel(i).bFitToContents == bState) return;
  panel(i).bFitToContents = bState;
  MeasurePanels(i, i);
  LayoutPanels();
}

LONG wraxStatusBar::PanelIcon(const Variant& vKey) const { return panel(PanelIndex(vKey)).iImgIndex; }

HICON wraxStatusBar::PanelhIcon(const Variant& vKey) const { return panel(PanelIndex(vKey)).hIcon; }

void wraxStatusBar::SetPanelIcon(const Variant& vKey, LONG iImgIndex) {
  LONG i = PanelIndex(vKey);
  Panel& p = panel(i);
  // The old icon goes whether it came from the image list or from SetPanelhIcon; a negative index
  // leaves the panel with no icon.
  DestroyPanelIcon(p);
  p.iImgIndex = iImgIndex;
  // ImageList_GetIcon makes a new icon, which the panel owns and DestroyPanelIcon frees.
  if (iImgIndex >= 0) p.hIcon = ImageList_GetIcon(m_hIml, iImgIndex, ILD_NORMAL);
  if (m_hWnd) SendMessageA(m_hWnd, SB_SETICON, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(p.hIcon));
  // The icon counts in the layout as m_lIconWidth, so the parts are recomputed.
  MeasurePanels(i, i);
  LayoutPanels();
}

void wraxStatusBar::SetPanelhIcon(const Variant& vKey, HICON hIcon) {
  LONG i = PanelIndex(vKey);
  Panel& p = panel(i);
  // The panel's own icon handed in again stays: destroying it first would leave the panel
  // holding a destroyed icon.
  if (p.hIcon != hIcon) DestroyPanelIcon(p);
  p.hIcon = hIcon;
  if (m_hWnd) SendMessageA(m_hWnd, SB_SETICON, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(hIcon));
  MeasurePanels(i, i);
  LayoutPanels();
}

LONG wraxStatusBar::PanelStyle(const Variant& vKey) const { return panel(PanelIndex(vKey)).eStyle; }

void wraxStatusBar::SetPanelStyle(const Variant& vKey, LONG eStyle) {
  LONG i = PanelIndex(vKey);
  panel(i).eStyle = eStyle;
  // An owner-drawn panel (4096 and the panels the control draws itself) hands the window its
  // item data, never the address of its text.
  SendPanelText(i);
}

LONG wraxStatusBar::PanelMinWidth(const Variant& vKey) const { return panel(PanelIndex(vKey)).lMinWidth; }

LONG wraxStatusBar::PanelIdealWidth(const Variant& vKey) const { return panel(PanelIndex(vKey)).lIdealWidth; }

void wraxStatusBar::SetPanelIdealWidth(const Variant& vKey, LONG lWidth) {
  LONG i = PanelIndex(vKey);
  // MeasurePanels overwrites this value at the panel's next measuring. It counts in the layout
  // only while the panel fits its contents.
  panel(i).lIdealWidth = lWidth;
  LayoutPanels();
}

LONG wraxStatusBar::PanelWidth(const Variant& vKey) const { return panel(PanelIndex(vKey)).lWidth; }

void wraxStatusBar::GetPanelRect(const Variant& vKey, LONG* iLeftPixels, LONG* iTopPixels, LONG* iRightPixels,
                                 LONG* iBottomPixels) const {
  LONG i = PanelIndex(vKey);
  RECT r{};
  // Without a window the rectangle stays all zeros.
  if (m_hWnd) SendMessageA(m_hWnd, SB_GETRECT, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(&r));
  if (iLeftPixels) *iLeftPixels = r.left;
  if (iTopPixels) *iTopPixels = r.top;
  if (iRightPixels) *iRightPixels = r.right;
  if (iBottomPixels) *iBottomPixels = r.bottom;
}

void wraxStatusBar::SetFontObject(IUnknown* fntThis) { SetFont(runtime::forms::font_from_object(fntThis)); }

void wraxStatusBar::SetFont(const runtime::forms::Font& font) {
  UserControl::SetFont(font);
  LOGFONTA lf = ControlLogFont(*this, font);
  // The character set is taken from the font object itself.
  lf.lfCharSet = static_cast<BYTE>(font.Charset);
  // The old font goes once the window holds the new one.
  platform::GdiHandle<HFONT> previous = std::move(m_hFont);
  m_hFont.reset(CreateFontIndirectA(&lf));
  if (m_hWnd) {
    SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont.get()), TRUE);
    // Only with a window are all panels re-measured and laid out; otherwise the new font waits for
    // the next measuring.
    MeasurePanels(1, PanelCount());
    LayoutPanels();
  }
  previous.reset();
  PropertyChanged("Font");
}

void wraxStatusBar::SetEnabled(bool bState) {
  UserControl::SetEnabled(bState);
  if (m_hWnd) EnableWindow(m_hWnd, bState);
  PropertyChanged("Enabled");
}

LONG wraxStatusBar::AddPanel(LONG eStyle, std::string sText, std::string sToolTipText, LONG iImgIndex, LONG lMinWidth,
                             bool bSpring, bool bFitContents, LONG lItemData, std::string sKey,
                             const Variant& vKeyBefore) {
  // At most kMaxPanels (255) panels, so a part number never reaches 255, the simple-mode part.
  if (PanelCount() >= kMaxPanels) RaiseStatusError(kErrTooManyPanels, "Too many panels.");
  // A key-state or clock panel ignores the text passed in and fits its contents. Its minimum is
  // the generated text's width plus 8: "CAPS" at 30 pixels gives 38, and MeasurePanels then makes
  // its ideal width max(30 + 12, 38) = 42.
  if (eStyle > kStyleOwnerDraw) {
    bFitContents = true;
    bool on = true;
    GetSpecialPanelText(eStyle, sText, on);
    RECT r{0, 0, 0, 0};
    DrawTextA(hDC(), sText.c_str(), static_cast<int>(sText.size()), &r, DT_CALCRECT);
    lMinWidth = (r.right - r.left) + kSpecialPadding;
  }
  LONG i = PanelCount() + 1;
  // The before-key is resolved before the insertion, so that panel and every panel after it move
  // up by one.
  if (!vKeyBefore.is_missing()) i = PanelIndex(vKeyBefore);
  if (bSpring)
    for (Panel& p : m_tPanels) p.bSpring = false;
  Panel added;
  added.bFitToContents = bFitContents;
  added.bSpring = bSpring;
  added.eStyle = eStyle;
  added.iImgIndex = iImgIndex;
  added.lMinWidth = lMinWidth;
  added.lItemData = lItemData;
  added.sKey = std::move(sKey);
  added.sText = std::move(sText);
  added.sToolTipText = std::move(sToolTipText);
  m_tPanels.insert(m_tPanels.begin() + (i - 1), std::move(added));
  // The new panel is measured and the parts set before its text, tip and icon are sent, so its
  // part exists in the window.
  MeasurePanels(i, i);
  LayoutPanels();
  // The panels that moved up take their texts, tips and icons to their new parts of the window.
  for (LONG k = i + 1; k <= PanelCount(); ++k) SendPanelToWindow(k);
  // These setters re-resolve position i and send to the window. SetPanelIcon is also where the
  // icon is first made from iImgIndex.
  SetPanelText(i, panel(i).sText);
  SetPanelToolTipText(i, panel(i).sToolTipText);
  SetPanelIcon(i, panel(i).iImgIndex);
  if (panel(i).hIcon) {
    MeasurePanels(i, i);
    LayoutPanels();
  }
  // Starts the key timer when the new panel is one the control draws itself.
  CheckKeyTimer();
  // Returns 0 whatever position the panel took.
  return 0;
}

Variant wraxStatusBar::RemovePanel(const Variant& vKey) {
  LONG i = PanelIndex(vKey);
  DestroyPanelIcon(panel(i));
  m_tPanels.erase(m_tPanels.begin() + (i - 1));
  // SB_SETPARTS with one part fewer makes the window drop its last part.
  LayoutPanels();
  // The panels that moved down take their texts, tips and icons to their new parts.
  for (LONG k = i; k <= PanelCount(); ++k) SendPanelToWindow(k);
  return Variant();
}

// Resends one panel's text, tip and icon to its current part after the list shifted.
void wraxStatusBar::SendPanelToWindow(LONG i) {
  if (!m_hWnd) return;
  const Panel& p = panel(i);
  SendPanelText(i);
  SendMessageA(m_hWnd, SB_SETTIPTEXTA, static_cast<WPARAM>(i - 1), TextParam(p.sToolTipText));
  SendMessageA(m_hWnd, SB_SETICON, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(p.hIcon));
}

void wraxStatusBar::SetBackColor(OLE_COLOR oColor) {
  UserControl::SetBackColor(oColor);
  LONG color = TranslateColor(static_cast<LONG>(oColor));
  // The window gets TranslateColor's result, not the OLE colour itself.
  if (m_hWnd) SendMessageA(m_hWnd, SB_SETBKCOLOR, 0, color);
  PropertyChanged("BackColor");
}

void wraxStatusBar::SetImageList(const Variant& vThis) {
  // The list is cleared first, so a failed lookup, an error or a wrong type leaves the control
  // with no list.
  m_hIml = nullptr;
  m_lIconWidth = 0;
  HIMAGELIST found = nullptr;
  if ((vThis.type() == VT_DISPATCH || vThis.type() == VT_UNKNOWN) &&
      runtime::forms::TypeName(vThis.type() == VT_DISPATCH ? static_cast<IUnknown*>(vThis.pdispVal) : vThis.punkVal) ==
          "ImageList") {
    // The image-list control makes its list when it first draws; an error leaves no list.
    try {
      runtime::forms::Late list(vThis);
      list.get("ListImages", {Variant(LONG(1))})
          .call("Draw", {Variant(LONG(0)), Variant(LONG(0)), Variant(LONG(0)), Variant(LONG(0))});
      // The list's handle is read as a Long.
      found = reinterpret_cast<HIMAGELIST>(static_cast<LONG_PTR>(list.value("hImageList").to_long()));
    } catch (const runtime::Error&) { return; }
  } else if (vThis.type() == VT_I4 || vThis.type() == VT_I2) {
    // A Long or Integer is taken as the handle itself.
    found = reinterpret_cast<HIMAGELIST>(static_cast<LONG_PTR>(vThis.to_long()));
  } else {
    RaiseStatusError(kErrImageList, "ImageList property expects ImageList object or long hImageList handle.");
  }
  m_hIml = found;
  int cx = 0, cy = 0;
  // The list's icon width becomes the room every panel with an icon adds in the layout; panels
  // already laid out keep their widths until the next layout.
  if (m_hIml && ImageList_GetIconSize(m_hIml, &cx, &cy)) m_lIconWidth = cx;
}

void wraxStatusBar::RedrawPanel(const Variant& vKey) {
  // The key is resolved before the window check, so a bad key raises even without a window.
  LONG i = PanelIndex(vKey);
  if (!m_hWnd) return;
  RECT r{};
  SendMessageA(m_hWnd, SB_GETRECT, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(&r));
  // Invalidating without erasing and updating at once makes the window redraw the part now, which
  // brings WM_DRAWITEM for owner-drawn parts.
  InvalidateRect(m_hWnd, &r, FALSE);
  UpdateWindow(m_hWnd);
}

void wraxStatusBar::SetSizeGrip(bool bSizeGrip) {
  m_bSizeGrip = bSizeGrip;
  if (!m_hWnd) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
  // On a live window only the style bit changes. Otherwise the value waits for BuildStatusWindow;
  // the layout is not redone either way.
  style = bSizeGrip ? (style | SBARS_SIZEGRIP) : (style & ~static_cast<DWORD>(SBARS_SIZEGRIP));
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
}

// ---- Measuring and layout ---------------------------------------------------------------------

void wraxStatusBar::MeasurePanels(LONG first, LONG last) {
  if (m_tPanels.empty()) return;
  // A reversed range measures only first; the loop also stops at the last panel.
  if (last < first) last = first;
  HDC dc = hDC();
  for (LONG i = first; i <= last && i <= PanelCount(); ++i) {
    Panel& p = panel(i);
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, p.sText.c_str(), static_cast<int>(p.sText.size()), &r, DT_CALCRECT);
    // A 50-pixel text with minimum 64 gives max(62, 64) = 64; a 70-pixel text gives 82.
    p.lIdealWidth = std::max<LONG>((r.right - r.left) + kIdealPadding, p.lMinWidth);
  }
}

// Height is in twips; three quarters of it becomes pixels. 345 twips at 15 twips per pixel gives
// 1035 / 60 = 17 with integer division.
LONG wraxStatusBar::GripRoom() const { return rounded(3 * Height()) / rounded(4 * Screen().TwipsPerPixelY()); }

void wraxStatusBar::LayoutPanels() {
  if (m_tPanels.empty()) return;
  const LONG n = PanelCount();
  const LONG grip = GripRoom();
  auto room = [&](LONG i) {
    const Panel& p = panel(i);
    LONG base = p.bFitToContents ? p.lIdealWidth : p.lMinWidth;
    LONG icon = p.hIcon ? m_lIconWidth : 0;
    // A panel takes its ideal width when fitted, else its minimum, plus the icon room. The last
    // panel also takes the grip room when there are several.
    return base + icon + (i == n && n > 1 ? grip : 0);
  };
  std::vector<int> r(static_cast<size_t>(n));
  auto edge = [&](LONG i) -> int& { return r[static_cast<size_t>(i - 1)]; };
  LONG spring = 0;
  for (LONG i = 1; i <= n; ++i) {
    // The window wants right edges, so widths are summed into edges.
    edge(i) = (i == 1 ? 0 : edge(i - 1)) + room(i);
    if (panel(i).bSpring) spring = i;
  }
  RECT client{};
  // Without a window W is 0, so the spare-width step runs only when every room is 0, and panels
  // keep their natural widths.
  if (m_hWnd) GetClientRect(m_hWnd, &client);
  const LONG W = client.right;
  // Client 400 with two panels of 100 and 64 and grip 17: the edges are 100 and 181, so 219 spare
  // goes to the last panel, giving widths 100 and 300. With the spring on panel 1, the edges
  // become 319 and 400. When the panels overflow, the edges stay as summed.
  if (edge(n) <= W) {
    if (spring == 0) spring = n;
    edge(spring) += W - edge(n);
    for (LONG i = spring + 1; i <= n; ++i) edge(i) = edge(i - 1) + room(i);
  }
  for (LONG i = 1; i <= n; ++i) panel(i).lWidth = edge(i) - (i == 1 ? 0 : edge(i - 1));
  // SB_SETPARTS takes an array of ints, hence the int vector.
  if (m_hWnd) SendMessageA(m_hWnd, SB_SETPARTS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(r.data()));
  // Resize is raised after every layout, with or without a window.
  Resize.raise();
}

// ---- The status window ------------------------------------------------------------------------

bool wraxStatusBar::BuildStatusWindow() {
  // In a designer no window is built and the control paints a placeholder instead.
  if (!Ambient().UserMode) return false;
  InitCommonControls();
  DWORD style = WS_CHILD | SBARS_TOOLTIPS;
  if (m_bSizeGrip) style |= SBARS_SIZEGRIP;
  // Created at zero size as a child of the control's window; the status window picks its own
  // height from its font.
  HWND hwnd = CreateWindowExA(0, STATUSCLASSNAMEA, "", style, 0, 0, 0, 0, window(), nullptr, runtime::App().hInstance(),
                              nullptr);
  if (!hwnd) return false;
  m_hWnd = hwnd;
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  // The control takes the window's natural height: 23 pixels at 15 twips per pixel gives 345
  // twips.
  SetHeight((r.bottom - r.top) * Screen().TwipsPerPixelY());
  // The control's twips become pixels: 6000 twips wide at 15 gives 400.
  LONG width = rounded(Width()) / rounded(Screen().TwipsPerPixelX());
  LONG height = rounded(Height()) / rounded(Screen().TwipsPerPixelY());
  MoveWindow(m_hWnd, 0, 0, width, height, TRUE);
  ShowWindow(m_hWnd, SW_SHOW);
  return true;
}

void wraxStatusBar::CreateStatusWindow() {
  // Detaching needs the old window, so it runs before the destroy. Attaching runs only when a new
  // window was built.
  if (m_bParentMessagesAttached) DetachParentMessages();
  DestroyStatusWindow();
  if (BuildStatusWindow()) AttachParentMessages();
}

void wraxStatusBar::DestroyStatusWindow() {
  // The timer goes first so no tick reaches a window being destroyed.
  m_tmr.reset();
  if (m_hWnd) {
    HWND hwnd = m_hWnd;
    // m_hWnd is cleared before destruction, so drawing and notify handlers no longer match the
    // dying window.
    m_hWnd = nullptr;
    ShowWindow(hwnd, SW_HIDE);
    SetParent(hwnd, nullptr);
    DestroyWindow(hwnd);
  }
  // The font goes after the window that used it. Panels keep their image indexes but lose their
  // icons.
  m_hFont.reset();
  for (Panel& p : m_tPanels) DestroyPanelIcon(p);
}

void wraxStatusBar::DestroyPanelIcon(Panel& p) {
  if (!p.hIcon) return;
  DestroyIcon(p.hIcon);
  p.hIcon = nullptr;
}

// ---- Lifecycle --------------------------------------------------------------------------------

void wraxStatusBar::UserControl_Initialize() {
  // Each load starts a new instance: no panels, the grip on.
  for (Panel& p : m_tPanels) DestroyPanelIcon(p);
  // The list is emptied without messages, since no window exists yet.
  m_tPanels.clear();
  m_bSizeGrip = true;
}

void wraxStatusBar::UserControl_InitProperties() {
  // A new instance gets a window and docks at the bottom of its container.
  CreateStatusWindow();
  Extender().SetAlign(runtime::forms::rtAlignBottom);
}

void wraxStatusBar::UserControl_ReadProperties(PropertyBag& PropBag) {
  // SizeGrip is read before the window is built because BuildStatusWindow reads m_bSizeGrip; the
  // remaining setters then push their values into the new window.
  SetSizeGrip(PropBag.ReadProperty("SizeGrip", Variant(true)).to_bool());
  CreateStatusWindow();
  auto default_font = runtime::forms::make_std_font({.Name = kDefaultFontName, .Size = kDefaultFontSize});
  Variant font = PropBag.ReadProperty("Font", Variant(static_cast<IDispatch*>(default_font.get())));
  SetFontObject(font.type() == VT_DISPATCH ? static_cast<IUnknown*>(font.pdispVal) : nullptr);
  SetBackColor(static_cast<OLE_COLOR>(PropBag.ReadProperty("BackColor", Variant(kDefaultBackColor)).to_long()));
  SetSimpleText(PropBag.ReadProperty("SimpleText", Variant("")).to_string());
  SetSimpleStyle(PropBag.ReadProperty("SimpleStyle", Variant(kDefaultSimpleStyle)).to_long());
  SetSimpleMode(PropBag.ReadProperty("SimpleMode", Variant(false)).to_bool());
}

void wraxStatusBar::UserControl_WriteProperties(PropertyBag& PropBag) {
  auto default_font = runtime::forms::make_std_font({.Name = kDefaultFontName, .Size = kDefaultFontSize});
  // Each default mirrors the one ReadProperties uses; BackColor is written without a default.
  PropBag.WriteProperty("SizeGrip", Variant(m_bSizeGrip), Variant(true));
  PropBag.WriteProperty("Font", Variant(static_cast<IDispatch*>(FontObject().get())),
                        Variant(static_cast<IDispatch*>(default_font.get())));
  PropBag.WriteProperty("BackColor", Variant(static_cast<LONG>(BackColor())));
  PropBag.WriteProperty("SimpleText", Variant(m_sSimpleText), Variant(""));
  PropBag.WriteProperty("SimpleStyle", Variant(m_lSimpleStyle), Variant(kDefaultSimpleStyle));
  PropBag.WriteProperty("SimpleMode", Variant(m_bSimpleMode), Variant(false));
}

void wraxStatusBar::UserControl_Resize() {
  // In a designer there is no window to fit; the guard stops the height change below from
  // re-entering.
  if (!Ambient().UserMode || m_bInResize) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(m_bInResize);
  if (m_hWnd) {
    // A status window repositions and resizes itself to its parent on WM_SIZE.
    SendMessageA(m_hWnd, WM_SIZE, 0, 0);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    double height = client.bottom * Screen().TwipsPerPixelY();
    // The height is set only when it differs, so the container's answering Resize usually changes
    // nothing.
    if (height != Height()) SetHeight(height);
  }
  LayoutPanels();
}

void wraxStatusBar::UserControl_Paint() {
  // Only in a designer: draws the control's display name as a status-bar text.
  if (Ambient().UserMode) return;
  RECT client{};
  GetClientRect(window(), &client);
  std::string caption = Ambient().DisplayName;
  DrawStatusTextA(hDC(), &client, caption.c_str(), 0);
}

void wraxStatusBar::UserControl_Terminate() {
  // Detach before destroy: DetachParentMessages does nothing once m_hWnd is gone.
  if (m_bParentMessagesAttached) DetachParentMessages();
  DestroyStatusWindow();
}

// ---- Key-state and clock panels, owner drawing, clicks ----------------------------------------

void wraxStatusBar::AttachParentMessages() {
  if (!m_hWnd) return;
  // The subclasser and client are made once and reused each time the window is rebuilt; check
  // throws on a failing call.
  if (!m_cSubclass)
    runtime::com::check(
        CoCreateInstance(CLSID_vlGSubclass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cSubclass.put())));
  if (!m_cClient) m_cClient = runtime::com::make<SubclassClient>(*this, emrPostProcess);
  // The parent is remembered so that detaching uses the same window the messages were attached on.
  m_hWndParent = window();
  for (UINT msg : kParentMessages)
    runtime::com::check(m_cSubclass->AttachMessage(m_cClient.get(), AsLong(m_hWndParent), static_cast<LONG>(msg)));
  // The flag is set only after every message attached without throwing.
  m_bParentMessagesAttached = true;
}

void wraxStatusBar::DetachParentMessages() {
  // With no status window, or nothing attached, this returns without touching the subclasser.
  if (!m_hWnd || !m_bParentMessagesAttached) return;
  m_bParentMessagesAttached = false;
  for (UINT msg : kParentMessages)
    m_cSubclass->DetachMessage(m_cClient.get(), AsLong(m_hWndParent), static_cast<LONG>(msg));
  m_hWndParent = nullptr;
}

void wraxStatusBar::CheckKeyTimer() {
  // Special means any style above kStyleOwnerDraw, the key-state and clock panels.
  bool special =
      std::any_of(m_tPanels.begin(), m_tPanels.end(), [](const Panel& p) { return p.eStyle > kStyleOwnerDraw; });
  if (special && !m_tmr) {
    m_tmr.emplace(*this);
    // A timer that would not start is no key timer: the next panel added tries again.
    try {
      runtime::com::check(m_tmr->put_Interval(kKeyTimerInterval));
    } catch (...) {
      m_tmr.reset();
      throw;
    }
  } else if (!special && m_tmr) {
    // No such panel remains, so the timer is released.
    m_tmr.reset();
  }
}

void wraxStatusBar::GetSpecialPanelText(LONG eStyle, std::string& sText, bool& bOn) {
  sText.clear();
  bOn = true;
  BYTE keys[256]{};
  // A byte is nonzero when the key is toggled on or held down.
  auto keyOn = [&](int vk) {
    GetKeyboardState(keys);
    return keys[vk] != 0;
  };
  switch (eStyle) {
    case kStyleCaps:
      sText = "CAPS";
      bOn = keyOn(VK_CAPITAL);
      break;
    case kStyleNum:
      sText = "NUM";
      bOn = keyOn(VK_NUMLOCK);
      break;
    case kStyleOvr:
      sText = "OVR";
      bOn = keyOn(VK_INSERT);
      break;
    case kStyleScrl:
      sText = "SCRL";
      bOn = keyOn(VK_SCROLL);
      break;
    // Clock panels are always drawn as on; an unknown style gives an empty text, also on.
    case kStyleTime: sText = runtime::Format(runtime::Now(), "Short Time"); break;
    case kStyleDate: sText = runtime::Format(runtime::Now(), "Medium Date"); break;
    case kStyleDateTime:
      sText = runtime::Format(runtime::Now(), "Medium Date");
      sText += " ";
      sText += runtime::Format(runtime::Now(), "Short Time");
      break;
    default: break;
  }
}

void wraxStatusBar::DrawSpecialPanel(LONG eStyle, HDC hdc, LONG i, RECT rcItem) {
  std::string text;
  bool on = true;
  GetSpecialPanelText(eStyle, text, on);
  // The item is as wide as the laid-out width, grip room included.
  rcItem.right = rcItem.left + panel(i).lWidth;
  RECT measured = rcItem;
  DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT);
  LONG tw = measured.right - measured.left;
  LONG th = measured.bottom - measured.top;
  // Centred in the width less 4 pixels, 2 pixels above the bottom edge.
  rcItem.left += ((rcItem.right - rcItem.left - 4) - tw) / 2;
  rcItem.top = rcItem.bottom - th - 2;
  // A key that is off is drawn greyed.
  UINT flags = DST_TEXT | (on ? 0 : DSS_DISABLED);
  SetBkMode(hdc, TRANSPARENT);
  DrawStateA(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.c_str()), static_cast<WPARAM>(text.size()),
             rcItem.left, rcItem.top, rcItem.right - rcItem.left, rcItem.bottom - rcItem.top, flags);
  // The drawn text and state are stored so the timer can tell when they change.
  panel(i).sText = text;
  panel(i).bKeyState = on;
}

void wraxStatusBar::m_tmr_ThatTime() {
  if (!m_hWnd) return;
  bool changed = false;
  for (LONG i = 1; i <= PanelCount(); ++i) {
    const Panel& p = panel(i);
    // Plain and owner-drawn panels are skipped.
    if (p.eStyle <= kStyleOwnerDraw) continue;
    std::string text;
    bool on = true;
    GetSpecialPanelText(p.eStyle, text, on);
    // Only panels whose text or key state differs from the last drawing are invalidated, so an
    // unchanged clock costs nothing.
    if (text == p.sText && on == p.bKeyState) continue;
    RECT r{};
    SendMessageA(m_hWnd, SB_GETRECT, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(&r));
    InvalidateRect(m_hWnd, &r, FALSE);
    changed = true;
  }
  // Drawing the panels stores their new texts and states.
  if (changed) UpdateWindow(m_hWnd);
}

LONG wraxStatusBar::PanelFromCursor(float& X, float& Y) const {
  POINT pt{};
  // The cursor is read when the notification arrives, not taken from the click itself.
  GetCursorPos(&pt);
  ScreenToClient(m_hWnd, &pt);
  X = static_cast<float>(pt.x * Screen().TwipsPerPixelX());
  Y = static_cast<float>(pt.y * Screen().TwipsPerPixelY());
  for (LONG i = 1; i <= PanelCount(); ++i) {
    RECT r{};
    SendMessageA(m_hWnd, SB_GETRECT, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(&r));
    // The first part containing the point wins.
    if (PtInRect(&r, pt)) return i;
  }
  return 0;
}

void wraxStatusBar::OnDrawItem(const DRAWITEMSTRUCT& dis) {
  if (dis.hwndItem != m_hWnd) return;
  // itemID is the 0-based part. The simple-mode part 255 gives 256, always beyond the 255 panels
  // at most, so it is ignored.
  auto i = static_cast<LONG>(dis.itemID) + 1;
  if (i < 1 || i > PanelCount()) return;
  LONG style = panel(i).eStyle;
  // Styles up to 4096 go to the owner through DrawItem; higher ones are drawn by the control.
  if (style <= kStyleOwnerDraw) {
    DrawItem.raise(dis.hDC, i, dis.rcItem.left, dis.rcItem.top, dis.rcItem.right, dis.rcItem.bottom);
  } else {
    DrawSpecialPanel(style, dis.hDC, i, dis.rcItem);
  }
}

void wraxStatusBar::OnNotify(const NMHDR& header) {
  // The parent window also receives notifications from its other children, which are ignored here.
  if (header.hwndFrom != m_hWnd) return;
  const bool is_double = header.code == NM_DBLCLK || header.code == NM_RDBLCLK;
  LONG button = 0;
  switch (header.code) {
    case NM_CLICK:
    // Button 1 is the left, 2 the right; any other notification code raises nothing.
    case NM_DBLCLK: button = 1; break;
    case NM_RCLICK:
    case NM_RDBLCLK: button = 2; break;
    default: return;
  }
  float X = 0, Y = 0;
  LONG i = PanelFromCursor(X, Y);
  (is_double ? DblClick : Click).raise(i, X, Y, button);
}

LRESULT wraxStatusBar::WindowProc(HWND, UINT iMsg, WPARAM, LPARAM lParam) {
  // Without a message structure there is nothing to read.
  if (!lParam) return 0;
  if (iMsg == WM_DRAWITEM) OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  else if (iMsg == WM_NOTIFY) OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
  // 0 leaves the message's result to the window's previous procedure.
  return 0;
}

// ---- Late binding -----------------------------------------------------------------------------

void wraxStatusBar::define_members(runtime::forms::LateMembers& m) {
  using runtime::com::Args;
  UserControl::define_members(m);
  // The key argument is copied as it came, so a number, a numeric text or a key all reach
  // PanelIndex.
  auto key = [](Args& a, size_t i) { return Variant(a[i]); };
  m.add({"SimpleMode", [this](Args&) { return Variant(SimpleMode()); },
         [this](Args&, const VARIANT& v) { SetSimpleMode(static_cast<const Variant&>(v).to_bool()); }});
  // PanelKey takes a plain index, not a key.
  m.add({"PanelKey", [this](Args& a) { return Variant(PanelKey(a.i4(0))); },
         [this](Args& a, const VARIANT& v) { SetPanelKey(a.i4(0), Variant(v)); }});
  m.method("PanelIndex", [this, key](Args& a) { return Variant(PanelIndex(key(a, 0))); });
  m.add({"PanelText", [this, key](Args& a) { return Variant(PanelText(key(a, 0))); },
         [this, key](Args& a, const VARIANT& v) {
           SetPanelText(key(a, 0), static_cast<const Variant&>(v).to_string());
         }});
  m.add({"SimpleText", [this](Args&) { return Variant(SimpleText()); },
         [this](Args&, const VARIANT& v) { SetSimpleText(static_cast<const Variant&>(v).to_string()); }});
  m.add({"SimpleStyle", [this](Args&) { return Variant(SimpleStyle()); },
         [this](Args&, const VARIANT& v) { SetSimpleStyle(static_cast<const Variant&>(v).to_long()); }});
  m.add({"PanelToolTipText", [this, key](Args& a) { return Variant(PanelToolTipText(key(a, 0))); },
         [this, key](Args& a, const VARIANT& v) {
           SetPanelToolTipText(key(a, 0), static_cast<const Variant&>(v).to_string());
         }});
  m.add({"PanelSpring", [this, key](Args& a) { return Variant(PanelSpring(key(a, 0))); },
         [this, key](Args& a, const VARIANT& v) {
           SetPanelSpring(key(a, 0), static_cast<const Variant&>(v).to_bool());
         }});
  m.add({"PanelFitToContents", [this, key](Args& a) { return Variant(PanelFitToContents(key(a, 0))); },
         [this, key](Args& a, const VARIANT& v) {
           SetPanelFitToContents(key(a, 0), static_cast<const Variant&>(v).to_bool());
         }});
  m.add(
      {"PanelIcon", [this, key](Args& a) { return Variant(PanelIcon(key(a, 0))); },
       [this, key](Args& a, const VARIANT& v) { SetPanelIcon(key(a, 0), static_cast<const Variant&>(v).to_long()); }});
  m.add({"PanelhIcon",
         [this, key](Args& a) { return Variant(static_cast<LONG>(reinterpret_cast<LONG_PTR>(PanelhIcon(key(a, 0))))); },
         [this, key](Args& a, const VARIANT& v) {
           SetPanelhIcon(key(a, 0),
                         reinterpret_cast<HICON>(static_cast<LONG_PTR>(static_cast<const Variant&>(v).to_long())));
         }});
  m.add(
      {"PanelStyle", [this, key](Args& a) { return Variant(PanelStyle(key(a, 0))); },
       [this, key](Args& a, const VARIANT& v) { SetPanelStyle(key(a, 0), static_cast<const Variant&>(v).to_long()); }});
  m.method("PanelMinWidth", [this, key](Args& a) { return Variant(PanelMinWidth(key(a, 0))); });
  m.add({"PanelIdealWidth", [this, key](Args& a) { return Variant(PanelIdealWidth(key(a, 0))); },
         [this, key](Args& a, const VARIANT& v) {
           SetPanelIdealWidth(key(a, 0), static_cast<const Variant&>(v).to_long());
         }});
  m.method("PanelCount", [this](Args&) { return Variant(PanelCount()); });
  // The four optional results go back into the caller's by-reference variables.
  m.method("GetPanelRect", [this, key](Args& a) {
    LONG edges[4] = {};
    GetPanelRect(key(a, 0), &edges[0], &edges[1], &edges[2], &edges[3]);
    // Arguments 1 to 4 receive left, top, right and bottom, each only when the caller passed it.
    for (size_t i = 1; i <= 4; ++i)
      if (!a.missing(i)) static_cast<Variant&>(a[i]) = Variant(edges[i - 1]);
    return Variant();
  });
  m.add({"Font", [this](Args&) { return Variant(static_cast<IDispatch*>(FontObject().get())); },
         [this](Args&, const VARIANT& v) {
           // A font that is neither a dispatch nor an unknown object is passed on as null.
           SetFontObject(v.vt == VT_DISPATCH  ? static_cast<IUnknown*>(v.pdispVal)
                         : v.vt == VT_UNKNOWN ? v.punkVal
                                              : nullptr);
         }});
  m.add({"Enabled", [this](Args&) { return Variant(Enabled()); },
         [this](Args&, const VARIANT& v) { SetEnabled(static_cast<const Variant&>(v).to_bool()); }});
  m.method("AddPanel", [this](Args& a) {
    // The defaults for missing arguments match AddPanel's declared defaults.
    return Variant(AddPanel(
        a.missing(0) ? 0 : a.i4(0), a.missing(1) ? std::string() : a.str(1), a.missing(2) ? std::string() : a.str(2),
        a.missing(3) ? -1 : a.i4(3), a.missing(4) ? kDefaultMinWidth : a.i4(4), a.missing(5) ? false : a.boolean(5),
        a.missing(6) ? false : a.boolean(6), a.missing(7) ? 0 : a.i4(7), a.missing(8) ? std::string() : a.str(8),
        a.missing(9) ? Variant::missing() : Variant(a[9])));
  });
  m.method("RemovePanel", [this, key](Args& a) { return RemovePanel(key(a, 0)); });
  m.add({"BackColor", [this](Args&) { return Variant(static_cast<LONG>(BackColor())); },
         [this](Args&, const VARIANT& v) {
           SetBackColor(static_cast<OLE_COLOR>(static_cast<const Variant&>(v).to_long()));
         }});
  // Write-only: there is no getter.
  m.add({"ImageList", nullptr, [this](Args&, const VARIANT& v) { SetImageList(Variant(v)); }});
  m.method("RedrawPanel", [this, key](Args& a) {
    RedrawPanel(key(a, 0));
    return Variant();
  });
  m.add({"SizeGrip", [this](Args&) { return Variant(SizeGrip()); },
         [this](Args&, const VARIANT& v) { SetSizeGrip(static_cast<const Variant&>(v).to_bool()); }});
  m.property<LONG>(
      "MsgResponse", [this] { return MsgResponse(); }, [this](LONG v) { SetMsgResponse(v); });
  m.method("WindowProc", [this](Args& a) {
    // The window and message come in as Longs; the two message parameters may be 64-bit.
    HWND hwnd = reinterpret_cast<HWND>(static_cast<LONG_PTR>(a.i4(0)));
    LRESULT result = WindowProc(hwnd, static_cast<UINT>(a.i4(1)), static_cast<WPARAM>(MessageParam(a[2])),
                                static_cast<LPARAM>(MessageParam(a[3])));
    return Variant(static_cast<LONG>(result));
  });
}
