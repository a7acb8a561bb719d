// INI files and saved form positions.
// Its members come with the class.
#pragma once

#include "oleauto.h"

struct _vlInifile : IDispatch {
 protected:
  ~_vlInifile() = default;
};
DECLARE_INTERFACE_IID(_vlInifile, "2CDC6C81-759B-11D3-9F15-0080AD2E8A32");
using vlInifile = _vlInifile;
