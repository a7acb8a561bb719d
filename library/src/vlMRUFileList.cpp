#include "vlMRUFileList.h"

namespace vlcore {

const runtime::com::DispatchTable<vlMRUFileList>& vlMRUFileList::dispatch_table() {
  static const runtime::com::DispatchTable<vlMRUFileList> table(
      std::initializer_list<runtime::com::Member<vlMRUFileList>>{});
  return table;
}

}  // namespace vlcore
