// Flat scroll bars.
// Creatable; its members come with the class.
#pragma once

#include "vlcore/vlScrollBars.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/connection_point.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlScrollBars final : public runtime::com::Object<vlScrollBars, _vlScrollBars,
                                                 runtime::com::ConnectionPointContainer> {
 public:
  static constexpr CLSID clsid = CLSID_vlScrollBars;

  vlScrollBars() { add_connection_point(m_cEvents); }

  static const runtime::com::DispatchTable<vlScrollBars>& dispatch_table();

 private:
  runtime::com::ConnectionPoint m_cEvents{*identity(), *this, IID___vlScrollBars};
};

}  // namespace vlcore
