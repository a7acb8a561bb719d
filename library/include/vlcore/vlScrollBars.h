// Flat scroll bars.
// Its members come with the class.
#pragma once

#include "ocidl.h"
#include "oleauto.h"

struct _vlScrollBars : IDispatch {
 protected:
  ~_vlScrollBars() = default;
};
DECLARE_INTERFACE_IID(_vlScrollBars, "2CDC6C50-759B-11D3-9F15-0080AD2E8A32");
using vlScrollBars = _vlScrollBars;

// The class's event interface (dispatch only).
struct __vlScrollBars : IDispatch {
 protected:
  ~__vlScrollBars() = default;
};
DECLARE_INTERFACE_IID(__vlScrollBars, "2CDC6C54-759B-11D3-9F15-0080AD2E8A32");
