// The library's subclassing front object. It holds no state: any instance reaches the same
// per-thread subclass state.
#pragma once

#include "oleauto.h"
#include "vlcore/vlISubclass.h"

struct _vlGSubclass : IDispatch {
  // Starts delivering message iMsg of window hwnd to iwp, after the clients already attached
  // for it. The library holds no reference on iwp: the client detaches before it goes.
  virtual HRESULT STDMETHODCALLTYPE AttachMessage(vlISubclass* iwp, LONG hwnd, LONG iMsg) = 0;
  // Stops it; detaching a pair that is not attached changes nothing.
  virtual HRESULT STDMETHODCALLTYPE DetachMessage(vlISubclass* iwp, LONG hwnd, LONG iMsg) = 0;
  // The message the library is handing to a client at present on this thread.
  virtual HRESULT STDMETHODCALLTYPE get_CurrentMessage(LONG* message) = 0;
  // Calls the previous procedure of the window whose message is being dispatched on this
  // thread, with the four values unchanged.
  virtual HRESULT STDMETHODCALLTYPE CallOldWindowProc(LONG hwnd, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam,
                                                      LONG_PTR* result) = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID {
    dispidAttachMessage = 1,
    dispidDetachMessage = 2,
    dispidCurrentMessage = 3,
    dispidCallOldWindowProc = 4,
  };

 protected:
  ~_vlGSubclass() = default;
};
DECLARE_INTERFACE_IID(_vlGSubclass, "2CDC6C59-759B-11D3-9F15-0080AD2E8A32");
using vlGSubclass = _vlGSubclass;
