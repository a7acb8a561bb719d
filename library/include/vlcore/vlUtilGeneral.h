// String settings and the library's version text.
// Its members come with the class.
#pragma once

#include "oleauto.h"

struct _vlUtilGeneral : IDispatch {
 protected:
  ~_vlUtilGeneral() = default;
};
DECLARE_INTERFACE_IID(_vlUtilGeneral, "2CDC6C4D-759B-11D3-9F15-0080AD2E8A32");
using vlUtilGeneral = _vlUtilGeneral;
