// A keyed image list of icons.
// Its members come with the class.
#pragma once

#include "oleauto.h"

struct _vlWRAXImageList : IDispatch {
 protected:
  ~_vlWRAXImageList() = default;
};
DECLARE_INTERFACE_IID(_vlWRAXImageList, "2CDC6C82-759B-11D3-9F15-0080AD2E8A32");
using vlWRAXImageList = _vlWRAXImageList;
