#include "vlScrollBars.h"

namespace vlcore {

const runtime::com::DispatchTable<vlScrollBars>& vlScrollBars::dispatch_table() {
  static const runtime::com::DispatchTable<vlScrollBars> table(
      std::initializer_list<runtime::com::Member<vlScrollBars>>{});
  return table;
}

}  // namespace vlcore
