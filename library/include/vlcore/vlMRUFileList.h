// The recent-file list.
// Its members come with the class.
#pragma once

#include "oleauto.h"

struct _vlMRUFileList : IDispatch {
 protected:
  ~_vlMRUFileList() = default;
};
DECLARE_INTERFACE_IID(_vlMRUFileList, "2CDC6C4C-759B-11D3-9F15-0080AD2E8A32");
using vlMRUFileList = _vlMRUFileList;
