/*
 * Keeps each property of the progress bar in a member and, when a progress window exists, passes
 * the change to it at once; without a window the setters only store. Each setter returns early
 * when the value is unchanged, so RecreateProgressWindow and ReadProperties first set a member to
 * kForceChange to make its setter apply anyway. Orientation and smoothness are fixed when the
 * window is made, so changing either rebuilds the window and replays range, position, border and
 * colours onto it. The lifecycle hooks create, load, save, size and free the window, and
 * define_members gives late-bound callers the same setters.
 */
#include "ProgressBar.h"

#include "TranslateColor.h"

#include "runtime/app.h"
#include "runtime/forms/screen.h"

#include <commctrl.h>
#include <winuser.h>

#include <cmath>

using runtime::com::Variant;
using runtime::forms::PropertyBag;
using runtime::forms::Screen;

namespace {

// System colour constants of the forms runtime; they go through TranslateColor before reaching the
// window.
constexpr LONG kDefaultForeColor = static_cast<LONG>(runtime::forms::rtHighlight);
constexpr LONG kDefaultBackColor = static_cast<LONG>(runtime::forms::rtButtonFace);
// Match the header's values for Orientation and BorderStyle, where 0 means horizontal and no
// border.
constexpr LONG kOrientationVertical = 1;
constexpr LONG kBorderStatic = 1;
constexpr LONG kBorderClient = 2;
// SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED: only the frame is told that it changed.
constexpr UINT kFrameChanged = SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED;
// A stored value that no accessor can hold, so that the next write counts as a change.
constexpr LONG kForceChange = -1;

// Rounds half away from zero, so 14.5 gives 15.
LONG rounded(double v) { return static_cast<LONG>(std::lround(v)); }

// Reads, changes and writes back one extended-style bit; the frame shows the change only after a
// SWP_FRAMECHANGED call, which every caller makes.
void SetExStyleBit(HWND hwnd, DWORD bit, bool on) {
  DWORD ex = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  ex = on ? (ex | bit) : (ex & ~bit);
  SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<LONG>(ex));
}

}  // namespace

ProgressBar::ProgressBar(runtime::forms::Container& container, std::string_view name)
    : UserControl(container, name, "ProgressBar") {}

ProgressBar::~ProgressBar() = default;

// Orientation is fixed when the window is made, so a change rebuilds it; without a window only the
// stored value changes.
void ProgressBar::SetOrientation(LONG value) {
  if (value == m_lOrientation) return;
  m_lOrientation = value;
  if (m_hWndProgress) RecreateProgressWindow();
  PropertyChanged("Orientation");
}

// ApplyRange sends both limits each time, so changing Min alone also resends the held Max.
void ProgressBar::SetMin(LONG value) {
  if (value == m_lMin) return;
  m_lMin = value;
  if (m_hWndProgress) ApplyRange();
  PropertyChanged("Min");
}

void ProgressBar::SetMax(LONG value) {
  if (value == m_lMax) return;
  m_lMax = value;
  if (m_hWndProgress) ApplyRange();
  PropertyChanged("Max");
}

// Smoothness is a creation style too, so like Orientation it rebuilds a live window.
void ProgressBar::SetSmooth(bool value) {
  if (value == m_bSmooth) return;
  m_bSmooth = value;
  if (m_hWndProgress) RecreateProgressWindow();
  PropertyChanged("Smooth");
}

// Style 2 sets the client edge on the control's window and style 1 the static edge on the bar;
// each call sets one bit and clears the other, so going from 1 to 2 removes the static edge. Both
// frames are then redrawn.
void ProgressBar::SetBorderStyle(LONG value) {
  if (value == m_lBorderStyle) return;
  m_lBorderStyle = value;
  HWND own = window();
  if (own) SetExStyleBit(own, WS_EX_CLIENTEDGE, value == kBorderClient);
  if (m_hWndProgress) {
    SetExStyleBit(m_hWndProgress, WS_EX_STATICEDGE, value == kBorderStatic);
    SetWindowPos(m_hWndProgress, nullptr, 0, 0, 0, 0, kFrameChanged);
  }
  if (own) SetWindowPos(own, nullptr, 0, 0, 0, 0, kFrameChanged);
  PropertyChanged("BorderStyle");
}

// The OLE colour is stored as given, for the getter and for saving; the window gets its translated
// RGB form.
void ProgressBar::SetBackColor(OLE_COLOR value) {
  if (static_cast<LONG>(value) == m_lBackColor) return;
  m_lBackColor = static_cast<LONG>(value);
  if (m_hWndProgress) SendMessageA(m_hWndProgress, CCM_SETBKCOLOR, 0, TranslateColor(m_lBackColor));
  PropertyChanged("BackColor");
}

void ProgressBar::SetForeColor(OLE_COLOR value) {
  if (static_cast<LONG>(value) == m_lForeColor) return;
  m_lForeColor = static_cast<LONG>(value);
  if (m_hWndProgress) SendMessageA(m_hWndProgress, PBM_SETBARCOLOR, 0, TranslateColor(m_lForeColor));
  PropertyChanged("ForeColor");
}

// The stored value is the one given, whatever the window makes of it.
void ProgressBar::SetPosition(LONG value) {
  if (value == m_lPosition) return;
  m_lPosition = value;
  if (m_hWndProgress) SendMessageA(m_hWndProgress, PBM_SETPOS, static_cast<WPARAM>(value), 0);
  PropertyChanged("Position");
}

void ProgressBar::SetStep(LONG value) {
  if (value == m_lStep) return;
  m_lStep = value;
  if (m_hWndProgress) SendMessageA(m_hWndProgress, PBM_SETSTEP, static_cast<WPARAM>(value), 0);
  PropertyChanged("Step");
}

// Without a window the step is added to the stored position, so a window made later starts from
// it.
void ProgressBar::StepIt() {
  if (m_hWndProgress) SendMessageA(m_hWndProgress, PBM_STEPIT, 0, 0);
  else m_lPosition += m_lStep;
}

// ---- Lifecycle --------------------------------------------------------------------------------

void ProgressBar::UserControl_Initialize() {
  // Starting values before defaults or a property bag apply; BackColor, BorderStyle, Position and
  // Orientation stay 0 here.
  m_lMin = 1;
  m_lMax = 100;
  m_lForeColor = kDefaultForeColor;
  m_lStep = 1;
}

void ProgressBar::UserControl_InitProperties() {
  // The members already hold false and 0, so these two calls return early; the window below is
  // made from those values.
  SetSmooth(false);
  SetOrientation(0);
  CreateProgressWindow();
  // Applied after the window exists, so the static edge reaches the bar.
  SetBorderStyle(kBorderStatic);
  // Kept for the next save only; the new bar keeps its own colours until they are set.
  m_lBackColor = static_cast<LONG>(Ambient().BackColor);
}

void ProgressBar::UserControl_ReadProperties(PropertyBag& PropBag) {
  // Styles are read first, so CreateProgressWindow makes the window with them.
  SetSmooth(PropBag.ReadProperty("Smooth", Variant(false)).to_bool());
  SetOrientation(PropBag.ReadProperty("Orientation", Variant(LONG(0))).to_long());
  CreateProgressWindow();
  // Forcing the stored border makes SetBorderStyle write both edge bits even when the saved style
  // equals the one held.
  m_lBorderStyle = kForceChange;
  SetBorderStyle(PropBag.ReadProperty("BorderStyle", Variant(kBorderStatic)).to_long());
  // A saved colour equal to the held one sends nothing, so a default ForeColor leaves the bar its
  // own colour.
  SetForeColor(static_cast<OLE_COLOR>(PropBag.ReadProperty("ForeColor", Variant(kDefaultForeColor)).to_long()));
  SetBackColor(static_cast<OLE_COLOR>(PropBag.ReadProperty("BackColor", Variant(kDefaultBackColor)).to_long()));
  // Min is set before Max, each through ApplyRange; Position is not among the saved values.
  SetMin(PropBag.ReadProperty("Min", Variant(LONG(0))).to_long());
  SetMax(PropBag.ReadProperty("Max", Variant(LONG(100))).to_long());
  SetStep(PropBag.ReadProperty("Step", Variant(LONG(1))).to_long());
}

void ProgressBar::UserControl_WriteProperties(PropertyBag& PropBag) {
  // Each value is written beside its default, the same defaults ReadProperties falls back to.
  PropBag.WriteProperty("BorderStyle", Variant(m_lBorderStyle), Variant(kBorderStatic));
  PropBag.WriteProperty("Smooth", Variant(m_bSmooth), Variant(false));
  PropBag.WriteProperty("Orientation", Variant(m_lOrientation), Variant(LONG(0)));
  PropBag.WriteProperty("ForeColor", Variant(m_lForeColor), Variant(kDefaultForeColor));
  PropBag.WriteProperty("BackColor", Variant(m_lBackColor), Variant(kDefaultBackColor));
  PropBag.WriteProperty("Min", Variant(m_lMin), Variant(LONG(0)));
  PropBag.WriteProperty("Max", Variant(m_lMax), Variant(LONG(100)));
  PropBag.WriteProperty("Step", Variant(m_lStep), Variant(LONG(1)));
}

void ProgressBar::UserControl_Resize() {
  if (!m_hWndProgress) return;
  // The bar always fills the control from its top-left corner.
  SIZE size = ProgressWindowSize();
  MoveWindow(m_hWndProgress, 0, 0, size.cx, size.cy, TRUE);
}

void ProgressBar::UserControl_Terminate() { DestroyProgressWindow(); }

// ---- The progress window ----------------------------------------------------------------------

SIZE ProgressBar::ProgressWindowSize() const {
  // Example: ScaleWidth 3000 twips at 15 twips per pixel gives 200 pixels; the division truncates,
  // so 3010 twips still gives 200.
  LONG tx = rounded(Screen().TwipsPerPixelX());
  LONG ty = rounded(Screen().TwipsPerPixelY());
  return SIZE{rounded(ScaleWidth()) / tx, rounded(ScaleHeight()) / ty};
}

void ProgressBar::CreateProgressWindow() {
  // Any earlier bar is destroyed first, so the control never has more than one.
  DestroyProgressWindow();
  // Registers the common-control window classes, the progress class among them, before the window
  // is made.
  InitCommonControls();
  DWORD style = WS_CHILD | WS_VISIBLE;
  if (m_lOrientation == kOrientationVertical) style |= PBS_VERTICAL;
  if (m_bSmooth) style |= PBS_SMOOTH;
  SIZE size = ProgressWindowSize();
  m_hWndProgress = CreateWindowExA(0, PROGRESS_CLASSA, "", style, 0, 0, size.cx, size.cy, window(), nullptr,
                                   runtime::App().hInstance(), nullptr);
  // If creation fails the member stays null and every setter goes back to only storing.
  if (!m_hWndProgress) return;
  SendMessageA(m_hWndProgress, PBM_SETPOS, static_cast<WPARAM>(m_lPosition), 0);
  // The window's own step is 10; StepIt moves by the Step the control reports.
  SendMessageA(m_hWndProgress, PBM_SETSTEP, static_cast<WPARAM>(m_lStep), 0);
}

// The member is cleared before destruction, so anything called meanwhile sees no window; the
// window is hidden and taken off the control's window first.
void ProgressBar::DestroyProgressWindow() {
  if (!m_hWndProgress) return;
  HWND hwnd = m_hWndProgress;
  m_hWndProgress = nullptr;
  ShowWindow(hwnd, SW_HIDE);
  SetParent(hwnd, nullptr);
  DestroyWindow(hwnd);
}

void ProgressBar::ApplyRange() {
  if (!m_hWndProgress) return;
  // Example: Min 0 and Max 70000 need a 32-bit range; PBM_GETRANGE with 0 returns the high limit
  // and with 1 the low, and both are compared with what was asked.
  SendMessageA(m_hWndProgress, PBM_SETRANGE32, static_cast<WPARAM>(m_lMin), m_lMax);
  auto high = static_cast<LONG>(SendMessageA(m_hWndProgress, PBM_GETRANGE, 0, 0));
  auto low = static_cast<LONG>(SendMessageA(m_hWndProgress, PBM_GETRANGE, 1, 0));
  // Matching limits mean the 32-bit range took; otherwise only the low 16 bits of each limit are
  // sent, so Max 70000 becomes 4464.
  if (high == m_lMax && low == m_lMin) return;
  // A common-controls library without 32-bit ranges: the 16-bit range is all it has.
  SendMessageA(m_hWndProgress, PBM_SETRANGE, 0,
               MAKELPARAM(static_cast<WORD>(m_lMin & 0xFFFF), static_cast<WORD>(m_lMax & 0xFFFF)));
}

void ProgressBar::RecreateProgressWindow() {
  // The current values are copied before each member is overwritten with kForceChange, which makes
  // its setter send it to the new window.
  LONG border = m_lBorderStyle;
  LONG position = m_lPosition;
  LONG back = m_lBackColor;
  LONG fore = m_lForeColor;
  CreateProgressWindow();
  // The range goes before the position, so the position is set within the bar's final range rather
  // than the window's starting one.
  ApplyRange();
  m_lPosition = kForceChange;
  SetPosition(position);
  m_lBorderStyle = kForceChange;
  SetBorderStyle(border);
  m_lBackColor = kForceChange;
  SetBackColor(static_cast<OLE_COLOR>(back));
  m_lForeColor = kForceChange;
  SetForeColor(static_cast<OLE_COLOR>(fore));
}

// ---- Late binding -----------------------------------------------------------------------------

void ProgressBar::define_members(runtime::forms::LateMembers& m) {
  // Base members first; each property calls the same setter as native code, so late-bound changes
  // also raise PropertyChanged.
  UserControl::define_members(m);
  m.property<LONG>(
      "Orientation", [this] { return Orientation(); }, [this](LONG v) { SetOrientation(v); });
  m.property<LONG>(
      "Min", [this] { return Min(); }, [this](LONG v) { SetMin(v); });
  m.property<LONG>(
      "Max", [this] { return Max(); }, [this](LONG v) { SetMax(v); });
  m.property<bool>(
      "Smooth", [this] { return Smooth(); }, [this](bool v) { SetSmooth(v); });
  // Read-only: the progress window's handle as a LONG, 0 without one.
  m.property<LONG>("hwnd", [this] { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd())); });
  m.property<LONG>(
      "BorderStyle", [this] { return BorderStyle(); }, [this](LONG v) { SetBorderStyle(v); });
  m.property<LONG>(
      "BackColor", [this] { return m_lBackColor; }, [this](LONG v) { SetBackColor(static_cast<OLE_COLOR>(v)); });
  m.property<LONG>(
      "ForeColor", [this] { return m_lForeColor; }, [this](LONG v) { SetForeColor(static_cast<OLE_COLOR>(v)); });
  m.property<LONG>(
      "Position", [this] { return Position(); }, [this](LONG v) { SetPosition(v); });
  m.property<LONG>(
      "Step", [this] { return Step(); }, [this](LONG v) { SetStep(v); });
  m.method("StepIt", [this](runtime::com::Args&) {
    StepIt();
    return Variant();
  });
  // Position is the member used when the control is read or set without naming one.
  m.set_default("Position");
}
