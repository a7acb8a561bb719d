#include "vlCommonDialog.h"

namespace vlcore {

const runtime::com::DispatchTable<vlCommonDialog>& vlCommonDialog::dispatch_table() {
  static const runtime::com::DispatchTable<vlCommonDialog> table(
      std::initializer_list<runtime::com::Member<vlCommonDialog>>{});
  return table;
}

}  // namespace vlcore
