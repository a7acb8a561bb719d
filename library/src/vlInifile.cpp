#include "vlInifile.h"

namespace vlcore {

const runtime::com::DispatchTable<vlInifile>& vlInifile::dispatch_table() {
  static const runtime::com::DispatchTable<vlInifile> table(
      std::initializer_list<runtime::com::Member<vlInifile>>{});
  return table;
}

}  // namespace vlcore
