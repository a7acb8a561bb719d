// Flat scroll bars.
// Creatable; its members come with the class.
#pragma once

#include "vlcore/vlScrollBars.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlScrollBars final : public runtime::com::Object<vlScrollBars, _vlScrollBars> {
 public:
  static constexpr CLSID clsid = CLSID_vlScrollBars;

  static const runtime::com::DispatchTable<vlScrollBars>& dispatch_table();
};

}  // namespace vlcore
