// The open, save, colour, font, print and page-setup dialogs.
// Its members come with the class.
#pragma once

#include "oleauto.h"

struct _vlCommonDialog : IDispatch {
 protected:
  ~_vlCommonDialog() = default;
};
DECLARE_INTERFACE_IID(_vlCommonDialog, "2CDC6C73-759B-11D3-9F15-0080AD2E8A32");
using vlCommonDialog = _vlCommonDialog;
