#include "vlPopupMenu.h"

namespace vlcore {

const runtime::com::DispatchTable<vlPopupMenu>& vlPopupMenu::dispatch_table() {
  static const runtime::com::DispatchTable<vlPopupMenu> table(
      std::initializer_list<runtime::com::Member<vlPopupMenu>>{});
  return table;
}

}  // namespace vlcore
