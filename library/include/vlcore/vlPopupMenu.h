// An owner-drawn popup menu of keyed items.
// Its members come with the class.
#pragma once

#include "ocidl.h"
#include "oleauto.h"

struct _vlPopupMenu : IDispatch {
 protected:
  ~_vlPopupMenu() = default;
};
DECLARE_INTERFACE_IID(_vlPopupMenu, "2CDC6C70-759B-11D3-9F15-0080AD2E8A32");
using vlPopupMenu = _vlPopupMenu;

// The class's event interface (dispatch only).
struct __vlPopupMenu : IDispatch {
 protected:
  ~__vlPopupMenu() = default;
};
DECLARE_INTERFACE_IID(__vlPopupMenu, "2CDC6C72-759B-11D3-9F15-0080AD2E8A32");
