// A window-less timer: ThatTime arrives every Interval milliseconds while Interval is above 0.
// A running timer is held by the library's per-thread timer table until it is stopped.
#pragma once

#include "ocidl.h"
#include "oleauto.h"

struct _vlCTimer : IDispatch {
  // A value the client may use freely; empty at creation.
  virtual HRESULT STDMETHODCALLTYPE get_Item(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Item(VARIANT value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_Item(VARIANT value) = 0;
  // Milliseconds; 0 at creation. A positive value starts the timer (a different one restarts
  // it), 0 or less stops it and stores 0.
  virtual HRESULT STDMETHODCALLTYPE get_Interval(LONG* milliseconds) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Interval(LONG milliseconds) = 0;
  // Raises ThatTime once.
  virtual HRESULT STDMETHODCALLTYPE PulseTimer() = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID { dispidItem = 1, dispidInterval = 2, dispidPulseTimer = 3 };

 protected:
  ~_vlCTimer() = default;
};
DECLARE_INTERFACE_IID(_vlCTimer, "2CDC6C55-759B-11D3-9F15-0080AD2E8A32");
using vlCTimer = _vlCTimer;

// The timer's event interface (dispatch only): a sink connected through the timer's
// connection point receives ThatTime as IDispatch::Invoke(dispidThatTime, DISPATCH_METHOD)
// without arguments.
struct __vlCTimer : IDispatch {
  enum : DISPID { dispidThatTime = 1 };

 protected:
  ~__vlCTimer() = default;
};
DECLARE_INTERFACE_IID(__vlCTimer, "2CDC6C57-759B-11D3-9F15-0080AD2E8A32");
