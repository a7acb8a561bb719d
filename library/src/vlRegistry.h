// Registry access by root key, section key, value key and value type.
// Creatable; its members come with the class.
#pragma once

#include "vlcore/vlRegistry.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlRegistry final : public runtime::com::Object<vlRegistry, _vlRegistry> {
 public:
  static constexpr CLSID clsid = CLSID_vlRegistry;

  static const runtime::com::DispatchTable<vlRegistry>& dispatch_table();
};

}  // namespace vlcore
