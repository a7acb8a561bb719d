// An owner-drawn popup menu of keyed items.
// Creatable; its members come with the class.
#pragma once

#include "vlcore/vlPopupMenu.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/connection_point.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlPopupMenu final : public runtime::com::Object<vlPopupMenu, _vlPopupMenu,
                                                 runtime::com::ConnectionPointContainer> {
 public:
  static constexpr CLSID clsid = CLSID_vlPopupMenu;

  vlPopupMenu() { add_connection_point(m_cEvents); }

  static const runtime::com::DispatchTable<vlPopupMenu>& dispatch_table();

 private:
  runtime::com::ConnectionPoint m_cEvents{*identity(), *this, IID___vlPopupMenu};
};

}  // namespace vlcore
