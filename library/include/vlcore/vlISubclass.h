// The subclass client interface: every object that watches a window's messages through
// vlGSubclass implements it.
#pragma once

#include "oleauto.h"
#include "vlcore/vlcore_enums.h"

struct _vlISubclass : IDispatch {
  // When the window's previous procedure runs for the message being dispatched; the library
  // asks while it dispatches, and a client answers from vlGSubclass's CurrentMessage.
  virtual HRESULT STDMETHODCALLTYPE get_MsgResponse(EMsgResponse* response) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MsgResponse(EMsgResponse response) = 0;
  // Receives a message; *result becomes the window procedure's result as the previous
  // procedure's placement decides. wParam, lParam and the result are pointer-sized.
  virtual HRESULT STDMETHODCALLTYPE WindowProc(LONG hwnd, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam,
                                               LONG_PTR* result) = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID { dispidMsgResponse = 1, dispidWindowProc = 2 };

 protected:
  ~_vlISubclass() = default;
};
DECLARE_INTERFACE_IID(_vlISubclass, "2CDC6C4E-759B-11D3-9F15-0080AD2E8A32");
using vlISubclass = _vlISubclass;
