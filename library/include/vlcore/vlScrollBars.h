// The standard scroll bars of an existing window (WS_HSCROLL / WS_VSCROLL) as scroll-bar
// properties, with Scroll and Change events and the flat looks.
//
//   sb->put_Style(efsFlat);                 // may come before Create
//   sb->Create(LongOf(hwnd));               // attaches the window's WM_HSCROLL / WM_VSCROLL
//   sb->put_Max(efsVertical, 200);
//   sb->put_LargeChange(efsVertical, 20);   // the page; Max stays 200
//
// Bars are EFSScrollBarConstants (efsHorizontal, efsVertical); another bar raises "Subscript out of
// range". The object also implements vlISubclass, through which the library hands it the window's
// scroll messages; only the window's own bars (lParam 0) move it.
#pragma once

#include "ocidl.h"
#include "oleauto.h"
#include "vlcore/vlcore_enums.h"

struct _vlScrollBars : IDispatch {
  // The flag last set (False until then); let shows or hides that bar.
  virtual HRESULT STDMETHODCALLTYPE get_Visible(LONG eBar, VARIANT_BOOL* visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Visible(LONG eBar, VARIANT_BOOL visible) = 0;
  // An EFSOrientationConstants, efsoBoth at creation; let shows the bars it names and hides
  // the other.
  virtual HRESULT STDMETHODCALLTYPE get_Orientation(LONG* orientation) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Orientation(LONG orientation) = 0;
  // An EFSStyleConstants, efsRegular at creation; applied to the bars the orientation shows.
  // Without the flat-scroll-bar functions only efsRegular is taken.
  virtual HRESULT STDMETHODCALLTYPE get_Style(LONG* style) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Style(LONG style) = 0;
  // The step of a line scroll, 1 at creation.
  virtual HRESULT STDMETHODCALLTYPE get_SmallChange(LONG eBar, LONG* change) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_SmallChange(LONG eBar, LONG change) = 0;
  // The flag last set (False until then); let enables or disables both arrows.
  virtual HRESULT STDMETHODCALLTYPE get_Enabled(LONG eBar, VARIANT_BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Enabled(LONG eBar, VARIANT_BOOL enabled) = 0;
  // The range's minimum; Max is the range's maximum less the page, the highest Value.
  virtual HRESULT STDMETHODCALLTYPE get_Min(LONG eBar, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Max(LONG eBar, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(LONG eBar, LONG* value) = 0;
  // The page.
  virtual HRESULT STDMETHODCALLTYPE get_LargeChange(LONG eBar, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Min(LONG eBar, LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Max(LONG eBar, LONG value) = 0;
  // A new value raises Change; the same value raises nothing.
  virtual HRESULT STDMETHODCALLTYPE put_Value(LONG eBar, LONG value) = 0;
  // Keeps Max: the range's maximum moves with the page.
  virtual HRESULT STDMETHODCALLTYPE put_LargeChange(LONG eBar, LONG value) = 0;
  // True when the flat-scroll-bar functions are there.
  virtual HRESULT STDMETHODCALLTYPE get_CanBeFlat(VARIANT_BOOL* flat) = 0;
  // Manages the bars of window hWndA (after letting go of any window before): refreshes its
  // frame, sets up the flat bars and attaches its scroll messages.
  virtual HRESULT STDMETHODCALLTYPE Create(LONG hWndA) = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID {
    dispidVisible = 1,
    dispidOrientation = 2,
    dispidStyle = 3,
    dispidSmallChange = 4,
    dispidEnabled = 5,
    dispidMin = 6,
    dispidMax = 7,
    dispidValue = 8,
    dispidLargeChange = 9,
    dispidCanBeFlat = 10,
    dispidCreate = 11,
  };

 protected:
  ~_vlScrollBars() = default;
};
DECLARE_INTERFACE_IID(_vlScrollBars, "2CDC6C50-759B-11D3-9F15-0080AD2E8A32");
using vlScrollBars = _vlScrollBars;

// The class's event interface (dispatch only): Scroll(eBar) while the thumb is dragged to a
// position not yet reported, Change(eBar) for every other new value; eBar arrives by reference
// (VT_I4 | VT_BYREF).
struct __vlScrollBars : IDispatch {
  enum : DISPID { dispidScroll = 1, dispidChange = 2 };

 protected:
  ~__vlScrollBars() = default;
};
DECLARE_INTERFACE_IID(__vlScrollBars, "2CDC6C54-759B-11D3-9F15-0080AD2E8A32");
