#include "vlUtilGeneral.h"

namespace vlcore {

const runtime::com::DispatchTable<vlUtilGeneral>& vlUtilGeneral::dispatch_table() {
  static const runtime::com::DispatchTable<vlUtilGeneral> table(
      std::initializer_list<runtime::com::Member<vlUtilGeneral>>{});
  return table;
}

}  // namespace vlcore
