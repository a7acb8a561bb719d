#include "vlWRAXImageList.h"

namespace vlcore {

const runtime::com::DispatchTable<vlWRAXImageList>& vlWRAXImageList::dispatch_table() {
  static const runtime::com::DispatchTable<vlWRAXImageList> table(
      std::initializer_list<runtime::com::Member<vlWRAXImageList>>{});
  return table;
}

}  // namespace vlcore
