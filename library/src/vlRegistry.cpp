#include "vlRegistry.h"

namespace vlcore {

const runtime::com::DispatchTable<vlRegistry>& vlRegistry::dispatch_table() {
  static const runtime::com::DispatchTable<vlRegistry> table(
      std::initializer_list<runtime::com::Member<vlRegistry>>{});
  return table;
}

}  // namespace vlcore
