/*
 * Manages the standard horizontal and vertical scroll bars of a window handed to Create. Range,
 * position and page are never stored: each read and write goes through ReadInfo and WriteInfo to
 * the flat-scroll-bar functions, or to the regular ones when InitializeFlatSB failed for that
 * window. Visible, Enabled and SmallChange live in two-element arrays indexed by BarIndex. Create
 * must run before the bar properties, which all act on m_hWnd. Scroll messages reach WindowProc as
 * a subclass client, OnScroll moves the position, and ChangeReport fires Scroll or Change to
 * connected sinks only when the value differs from the last one reported.
 */
#include "vlScrollBars.h"

#include "vlHandles.h"
#include "vlSubclass.h"

#include "runtime/com/boundary.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include "commctrl.h"

#include <algorithm>

namespace vlcore {
namespace {

// Refreshes the frame only: SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED.
constexpr UINT kFrameChanged = 0x27;

// Raises subscript-out-of-range for anything but the two bar constants. The number returned is
// both the index into the per-bar arrays and the bar argument passed to the platform scroll
// functions.
int BarIndex(LONG eBar) {
  if (eBar != efsHorizontal && eBar != efsVertical) runtime::raise(runtime::kErrSubscriptOutOfRange);
  return static_cast<int>(eBar);
}

bool ShowsHorizontal(LONG orientation) { return orientation == efsoHorizontal || orientation == efsoBoth; }
bool ShowsVertical(LONG orientation) { return orientation == efsoVertical || orientation == efsoBoth; }

template <class T, class Body>
HRESULT Answer(T* out, Body body) {
  // A null out pointer gives E_POINTER without running the body. Otherwise the body runs inside
  // runtime::com::boundary, and its HRESULT is returned.
  if (!out) return E_POINTER;
  return runtime::com::boundary([&] { *out = body(); });
}

}  // namespace

vlScrollBars::~vlScrollBars() { ReleaseWindow(); }

HRESULT vlScrollBars::get_Visible(LONG eBar, VARIANT_BOOL* visible) {
  return Answer(visible, [&] { return runtime::com::variant_bool(m_bVisible[BarIndex(eBar)]); });
}

HRESULT vlScrollBars::put_Visible(LONG eBar, VARIANT_BOOL visible) {
  return runtime::com::boundary([&] {
    const int bar = BarIndex(eBar);
    m_bVisible[bar] = visible != VARIANT_FALSE;
    // The flag is stored first, and the same value is then passed to whichever show function this
    // window uses.
    if (m_bNoFlatScrollBars) ShowScrollBar(m_hWnd, bar, m_bVisible[bar]);
    else FlatSB_ShowScrollBar(m_hWnd, bar, m_bVisible[bar]);
  });
}

HRESULT vlScrollBars::get_Orientation(LONG* orientation) {
  return Answer(orientation, [&] { return m_eOrientation; });
}

HRESULT vlScrollBars::put_Orientation(LONG orientation) {
  // Shows or hides both bars at once from the orientation. m_bVisible is not touched, so
  // get_Visible still reports the last put_Visible.
  m_eOrientation = orientation;
  ShowScrollBar(m_hWnd, SB_HORZ, ShowsHorizontal(orientation));
  ShowScrollBar(m_hWnd, SB_VERT, ShowsVertical(orientation));
  return S_OK;
}

HRESULT vlScrollBars::get_Style(LONG* style) {
  return Answer(style, [&] { return m_eStyle; });
}

HRESULT vlScrollBars::put_Style(LONG style) {
  return runtime::com::boundary([&] { SetStyle(style); });
}

// Without the flat functions only the regular look is there: it is kept without a call that
// could only fail, so that asking for the look the bars already have is never an error.
void vlScrollBars::SetStyle(LONG style) {
  if (m_bNoFlatScrollBars) {
    if (style == efsRegular) m_eStyle = style;
    return;
  }
  // Only bars included in the current orientation get the new look; m_eStyle is stored after both
  // calls.
  if (ShowsHorizontal(m_eOrientation)) FlatSB_SetScrollProp(m_hWnd, WSB_PROP_HSTYLE, style, TRUE);
  if (ShowsVertical(m_eOrientation)) FlatSB_SetScrollProp(m_hWnd, WSB_PROP_VSTYLE, style, TRUE);
  m_eStyle = style;
}

HRESULT vlScrollBars::get_SmallChange(LONG eBar, LONG* change) {
  return Answer(change, [&] { return m_lSmallChange[BarIndex(eBar)]; });
}

HRESULT vlScrollBars::put_SmallChange(LONG eBar, LONG change) {
  return runtime::com::boundary([&] { m_lSmallChange[BarIndex(eBar)] = change; });
}

HRESULT vlScrollBars::get_Enabled(LONG eBar, VARIANT_BOOL* enabled) {
  return Answer(enabled, [&] { return runtime::com::variant_bool(m_bEnabled[BarIndex(eBar)]); });
}

HRESULT vlScrollBars::put_Enabled(LONG eBar, VARIANT_BOOL enabled) {
  return runtime::com::boundary([&] {
    const int bar = BarIndex(eBar);
    const UINT arrows = enabled != VARIANT_FALSE ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
    if (m_bNoFlatScrollBars) EnableScrollBar(m_hWnd, static_cast<UINT>(bar), arrows);
    else FlatSB_EnableScrollBar(m_hWnd, bar, arrows);
    // Recorded only after the platform call, so a raise in BarIndex leaves the flag unchanged.
    m_bEnabled[bar] = enabled != VARIANT_FALSE;
  });
}

HRESULT vlScrollBars::get_Min(LONG eBar, LONG* value) {
  return Answer(value, [&] { return Min(BarIndex(eBar)); });
}

HRESULT vlScrollBars::get_Max(LONG eBar, LONG* value) {
  return Answer(value, [&] { return Max(BarIndex(eBar)); });
}

HRESULT vlScrollBars::get_Value(LONG eBar, LONG* value) {
  return Answer(value, [&] { return Value(BarIndex(eBar)); });
}

HRESULT vlScrollBars::get_LargeChange(LONG eBar, LONG* value) {
  return Answer(value, [&] { return LargeChange(BarIndex(eBar)); });
}

HRESULT vlScrollBars::put_Min(LONG eBar, LONG value) {
  return runtime::com::boundary([&] {
    const int bar = BarIndex(eBar);
    // A zero mask gives a blank structure without reading the window.
    SCROLLINFO info = ReadInfo(bar, 0);
    info.fMask = SIF_RANGE;
    // SIF_RANGE writes both ends, so nMax is rebuilt to keep Max. With Max 100 and page 10, nMax
    // becomes 110.
    info.nMax = Max(bar) + LargeChange(bar);
    info.nMin = value;
    WriteInfo(bar, info);
  });
}

HRESULT vlScrollBars::put_Max(LONG eBar, LONG value) {
  return runtime::com::boundary([&] {
    const int bar = BarIndex(eBar);
    SCROLLINFO info = ReadInfo(bar, 0);
    info.fMask = SIF_RANGE;
    // Max is stored with the page added. With a page of 10, put_Max(100) writes nMax 110, and Max
    // later reads 110 - 10 = 100.
    info.nMax = value + LargeChange(bar);
    info.nMin = Min(bar);
    WriteInfo(bar, info);
    // The platform keeps the position inside the new range, so the value may have moved;
    // ChangeReport fires only if it did.
    ChangeReport(bar, false);
  });
}

HRESULT vlScrollBars::put_Value(LONG eBar, LONG value) {
  return runtime::com::boundary([&] { SetValue(BarIndex(eBar), value); });
}

void vlScrollBars::SetValue(int bar, LONG value) {
  // An unchanged value returns early, with no write and no event.
  if (value == Value(bar)) return;
  SCROLLINFO info = ReadInfo(bar, 0);
  info.fMask = SIF_POS;
  info.nPos = value;
  WriteInfo(bar, info);
  ChangeReport(bar, false);
}

HRESULT vlScrollBars::put_LargeChange(LONG eBar, LONG value) {
  return runtime::com::boundary([&] {
    const int bar = BarIndex(eBar);
    SCROLLINFO info = ReadInfo(bar, SIF_ALL);
    // Keeps Max fixed while the page changes. With nMax 110, page 10 and a new value of 20, nMax
    // becomes 120, and Max stays 120 - 20 = 100.
    info.nMax = info.nMax - static_cast<LONG>(info.nPage) + value;
    info.nPage = static_cast<UINT>(value);
    info.fMask = SIF_RANGE | SIF_PAGE;
    WriteInfo(bar, info);
  });
}

HRESULT vlScrollBars::get_CanBeFlat(VARIANT_BOOL* flat) {
  return Answer(flat, [&] { return runtime::com::variant_bool(!m_bNoFlatScrollBars); });
}

// The frame is refreshed in place: moving the window under its own parent would make an
// owned top-level window a child of its owner.
HRESULT vlScrollBars::Create(LONG hWndA) {
  return runtime::com::boundary([&] {
    // Any earlier window is let go first, so flat mode and subclass hooks do not stay on it.
    ReleaseWindow();
    m_hWnd = HandleOf<HWND>(hWndA);
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, kFrameChanged);
    // The choice is made per window; when it fails, every later read and write uses the regular
    // functions.
    m_bNoFlatScrollBars = !InitializeFlatSB(m_hWnd);
    if (!m_bNoFlatScrollBars) {
      try {
        // Reapplies the stored look to the new window.
        SetStyle(m_eStyle);
      } catch (const runtime::Error&) {
        // The look is a nicety; the bars work without it.
      }
    }
    AttachClient(this, m_hWnd, WM_HSCROLL);
    AttachClient(this, m_hWnd, WM_VSCROLL);
    m_bAttached = true;
  });
}

void vlScrollBars::ReleaseWindow() {
  // Nothing is attached before Create; this runs both from the destructor and from Create.
  if (!m_hWnd) return;
  // Flat mode is undone only when it was set up.
  if (!m_bNoFlatScrollBars) UninitializeFlatSB(m_hWnd);
  try {
    DetachClient(this, m_hWnd, WM_HSCROLL);
    DetachClient(this, m_hWnd, WM_VSCROLL);
  } catch (const runtime::Error&) {
    // Letting go of a window that has gone needs nothing more.
  }
  m_hWnd = HWND{};
  m_bAttached = false;
}

HRESULT vlScrollBars::get_MsgResponse(EMsgResponse* response) {
  // Always post-processing, and put_MsgResponse ignores its argument, so the window's own handling
  // runs as well.
  return Answer(response, [] { return emrPostProcess; });
}

HRESULT vlScrollBars::put_MsgResponse(EMsgResponse) { return S_OK; }

// Only the window's own bars (lParam 0) are this object's: a scroll-bar control among the
// window's children sends the same messages with its handle in lParam.
HRESULT vlScrollBars::WindowProc(LONG, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam, LONG_PTR* result) {
  // Zeroed first, so ignored messages also report 0.
  if (result) *result = 0;
  if (lParam != 0 || (iMsg != WM_HSCROLL && iMsg != WM_VSCROLL)) return S_OK;
  return runtime::com::boundary(
      [&] { OnScroll(iMsg == WM_HSCROLL ? efsHorizontal : efsVertical, LOWORD(static_cast<WPARAM>(wParam))); });
}

void vlScrollBars::OnScroll(int bar, int request) {
  switch (request) {
    // Line moves are clamped to [Min, Max]. With Value 5, SmallChange 10 and Min 0, the new value
    // is max(-5, 0) = 0. Page moves are passed on unclamped.
    case SB_LINEUP: SetValue(bar, std::max(Value(bar) - m_lSmallChange[bar], Min(bar))); break;
    case SB_LINEDOWN: SetValue(bar, std::min(Value(bar) + m_lSmallChange[bar], Max(bar))); break;
    case SB_PAGEUP: SetValue(bar, Value(bar) - LargeChange(bar)); break;
    case SB_PAGEDOWN: SetValue(bar, Value(bar) + LargeChange(bar)); break;
    // Reads the live thumb position; this request reports Scroll rather than Change.
    case SB_THUMBTRACK: SetValue(bar, ReadInfo(bar, SIF_TRACKPOS).nTrackPos); break;
    case SB_TOP: SetValue(bar, Min(bar)); break;
    case SB_BOTTOM: SetValue(bar, Max(bar)); break;
    // Changes nothing, but still reaches ChangeReport, which fires only if the value moved since
    // the last report.
    case SB_ENDSCROLL: break;
    default: return;  // SB_THUMBPOSITION and unknown requests
  }
  ChangeReport(bar, request == SB_THUMBTRACK);
}

void vlScrollBars::ChangeReport(int bar, bool asScroll) {
  if (Value(bar) == m_lLastValue[bar]) return;
  LONG eBar = bar;
  VARIANT arg;
  VariantInit(&arg);
  // The bar number is passed by reference to a local, which is valid only while fire runs.
  arg.vt = VT_I4 | VT_BYREF;
  arg.plVal = &eBar;
  m_cEvents.fire(asScroll ? __vlScrollBars::dispidScroll : __vlScrollBars::dispidChange, std::span<VARIANT>(&arg, 1));
  // Value is read again after firing, so a position a handler set during the event is the one
  // recorded.
  m_lLastValue[bar] = Value(bar);
}

SCROLLINFO vlScrollBars::ReadInfo(int bar, UINT mask) const {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = mask;
  // A zero mask skips the platform call and returns a zeroed structure with only cbSize set, which
  // callers use as a blank for writing.
  if (!mask) return info;
  if (m_bNoFlatScrollBars) GetScrollInfo(m_hWnd, bar, &info);
  else FlatSB_GetScrollInfo(m_hWnd, bar, &info);
  return info;
}

void vlScrollBars::WriteInfo(int bar, SCROLLINFO& info) const {
  // cbSize is set here so any structure can be passed; TRUE redraws the bar.
  info.cbSize = sizeof info;
  if (m_bNoFlatScrollBars) SetScrollInfo(m_hWnd, bar, &info, TRUE);
  else FlatSB_SetScrollInfo(m_hWnd, bar, &info, TRUE);
}

LONG vlScrollBars::Min(int bar) const { return ReadInfo(bar, SIF_RANGE).nMin; }

LONG vlScrollBars::Max(int bar) const {
  const SCROLLINFO info = ReadInfo(bar, SIF_RANGE | SIF_PAGE);
  // The reported Max is nMax minus the page. With nMax 110 and page 10, it is 100.
  return info.nMax - static_cast<LONG>(info.nPage);
}

LONG vlScrollBars::Value(int bar) const { return ReadInfo(bar, SIF_POS).nPos; }

LONG vlScrollBars::LargeChange(int bar) const { return static_cast<LONG>(ReadInfo(bar, SIF_PAGE).nPage); }

const runtime::com::DispatchTable<vlScrollBars>& vlScrollBars::dispatch_table() {
  using namespace runtime::com;
  // Built once, on first call. Each get and put pair shares a dispid and lists its parameter names
  // for late-bound callers.
  static const DispatchTable<vlScrollBars> table{
      property_get<&vlScrollBars::get_Visible>("Visible", dispidVisible, {"eBar"}),
      property_put<&vlScrollBars::put_Visible>("Visible", dispidVisible, {"eBar", "bState"}),
      property_get<&vlScrollBars::get_Orientation>("Orientation", dispidOrientation),
      property_put<&vlScrollBars::put_Orientation>("Orientation", dispidOrientation),
      property_get<&vlScrollBars::get_Style>("Style", dispidStyle),
      property_put<&vlScrollBars::put_Style>("Style", dispidStyle),
      property_get<&vlScrollBars::get_SmallChange>("SmallChange", dispidSmallChange, {"eBar"}),
      property_put<&vlScrollBars::put_SmallChange>("SmallChange", dispidSmallChange, {"eBar", "iSmallChange"}),
      property_get<&vlScrollBars::get_Enabled>("Enabled", dispidEnabled, {"eBar"}),
      property_put<&vlScrollBars::put_Enabled>("Enabled", dispidEnabled, {"eBar", "bEnabled"}),
      property_get<&vlScrollBars::get_Min>("Min", dispidMin, {"eBar"}),
      property_get<&vlScrollBars::get_Max>("Max", dispidMax, {"eBar"}),
      property_get<&vlScrollBars::get_Value>("Value", dispidValue, {"eBar"}),
      property_get<&vlScrollBars::get_LargeChange>("LargeChange", dispidLargeChange, {"eBar"}),
      property_put<&vlScrollBars::put_Min>("Min", dispidMin, {"eBar", "iMin"}),
      property_put<&vlScrollBars::put_Max>("Max", dispidMax, {"eBar", "iMax"}),
      property_put<&vlScrollBars::put_Value>("Value", dispidValue, {"eBar", "iValue"}),
      property_put<&vlScrollBars::put_LargeChange>("LargeChange", dispidLargeChange, {"eBar", "iLargeChange"}),
      property_get<&vlScrollBars::get_CanBeFlat>("CanBeFlat", dispidCanBeFlat),
      method<&vlScrollBars::Create>("Create", dispidCreate, {"hWndA"}),
  };
  return table;
}

}  // namespace vlcore
