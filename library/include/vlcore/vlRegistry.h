// Registry access by root key, section key, value key and value type.
// Its members come with the class.
#pragma once

#include "oleauto.h"

struct _vlRegistry : IDispatch {
 protected:
  ~_vlRegistry() = default;
};
DECLARE_INTERFACE_IID(_vlRegistry, "2CDC6C49-759B-11D3-9F15-0080AD2E8A32");
using vlRegistry = _vlRegistry;
