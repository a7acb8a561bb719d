// The standard scroll bars of an existing window managed as scroll-bar properties, in one of
// the flat looks where the platform has them. Creatable; it is also a subclass client of the
// window, for its WM_HSCROLL and WM_VSCROLL.
#pragma once

#include "vlcore/vlISubclass.h"
#include "vlcore/vlScrollBars.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/connection_point.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

#include "windows.h"

namespace vlcore {

// COM object exposing _vlScrollBars and the _vlISubclass client interface, and acting as a
// connection-point container for its events.
class vlScrollBars final
    : public runtime::com::Object<vlScrollBars, _vlScrollBars, _vlISubclass, runtime::com::ConnectionPointContainer> {
 public:
  static constexpr CLSID clsid = CLSID_vlScrollBars;

  // Registers m_cEvents so that sinks can connect for Scroll and Change.
  vlScrollBars() { add_connection_point(m_cEvents); }
  // Lets go of the window through ReleaseWindow.
  ~vlScrollBars() override;

  HRESULT STDMETHODCALLTYPE get_Visible(LONG eBar, VARIANT_BOOL* visible) override;
  HRESULT STDMETHODCALLTYPE put_Visible(LONG eBar, VARIANT_BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Orientation(LONG* orientation) override;
  HRESULT STDMETHODCALLTYPE put_Orientation(LONG orientation) override;
  HRESULT STDMETHODCALLTYPE get_Style(LONG* style) override;
  HRESULT STDMETHODCALLTYPE put_Style(LONG style) override;
  HRESULT STDMETHODCALLTYPE get_SmallChange(LONG eBar, LONG* change) override;
  HRESULT STDMETHODCALLTYPE put_SmallChange(LONG eBar, LONG change) override;
  HRESULT STDMETHODCALLTYPE get_Enabled(LONG eBar, VARIANT_BOOL* enabled) override;
  HRESULT STDMETHODCALLTYPE put_Enabled(LONG eBar, VARIANT_BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE get_Min(LONG eBar, LONG* value) override;
  HRESULT STDMETHODCALLTYPE get_Max(LONG eBar, LONG* value) override;
  HRESULT STDMETHODCALLTYPE get_Value(LONG eBar, LONG* value) override;
  HRESULT STDMETHODCALLTYPE get_LargeChange(LONG eBar, LONG* value) override;
  HRESULT STDMETHODCALLTYPE put_Min(LONG eBar, LONG value) override;
  HRESULT STDMETHODCALLTYPE put_Max(LONG eBar, LONG value) override;
  HRESULT STDMETHODCALLTYPE put_Value(LONG eBar, LONG value) override;
  HRESULT STDMETHODCALLTYPE put_LargeChange(LONG eBar, LONG value) override;
  HRESULT STDMETHODCALLTYPE get_CanBeFlat(VARIANT_BOOL* flat) override;
  // Takes the window handle as a LONG, turned into an HWND by HandleOf.
  HRESULT STDMETHODCALLTYPE Create(LONG hWndA) override;

  // vlISubclass.
  HRESULT STDMETHODCALLTYPE get_MsgResponse(EMsgResponse* response) override;
  HRESULT STDMETHODCALLTYPE put_MsgResponse(EMsgResponse response) override;
  HRESULT STDMETHODCALLTYPE WindowProc(LONG hwnd, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam,
                                       LONG_PTR* result) override;

  static const runtime::com::DispatchTable<vlScrollBars>& dispatch_table();

 private:
  // A mask of 0 returns a blank structure without reading the window.
  SCROLLINFO ReadInfo(int bar, UINT mask) const;
  void WriteInfo(int bar, SCROLLINFO& info) const;
  LONG Min(int bar) const;
  LONG Max(int bar) const;
  LONG Value(int bar) const;
  LONG LargeChange(int bar) const;
  void SetStyle(LONG style);
  void SetValue(int bar, LONG value);
  void ChangeReport(int bar, bool asScroll);
  void OnScroll(int bar, int request);
  void ReleaseWindow();

  // Null until Create, and null again after ReleaseWindow.
  HWND m_hWnd{};
  LONG m_eOrientation = efsoBoth;
  LONG m_eStyle = efsRegular;
  // True when InitializeFlatSB failed for the current window; every bar call then uses the regular
  // functions.
  bool m_bNoFlatScrollBars = false;
  // Per-bar arrays, indexed by BarIndex. Small change starts at 1.
  LONG m_lSmallChange[2] = {1, 1};
  // Enabled and Visible record the last put and start false; they are not read back from the
  // window.
  bool m_bEnabled[2] = {false, false};
  bool m_bVisible[2] = {false, false};
  // Value last sent in an event, so the same value is never reported twice in a row.
  LONG m_lLastValue[2] = {0, 0};
  // Set by Create, cleared by ReleaseWindow.
  bool m_bAttached = false;
  // Connection point for __vlScrollBars events, built from the object's identity.
  runtime::com::ConnectionPoint m_cEvents{*identity(), *this, IID___vlScrollBars};
};

}  // namespace vlcore
