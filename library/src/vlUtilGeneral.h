// String settings and the library's version text.
// Creatable; its members come with the class.
#pragma once

#include "vlcore/vlUtilGeneral.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlUtilGeneral final : public runtime::com::Object<vlUtilGeneral, _vlUtilGeneral> {
 public:
  static constexpr CLSID clsid = CLSID_vlUtilGeneral;

  static const runtime::com::DispatchTable<vlUtilGeneral>& dispatch_table();
};

}  // namespace vlcore
