// The recent-file list.
// Creatable; its members come with the class.
#pragma once

#include "vlcore/vlMRUFileList.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlMRUFileList final : public runtime::com::Object<vlMRUFileList, _vlMRUFileList> {
 public:
  static constexpr CLSID clsid = CLSID_vlMRUFileList;

  static const runtime::com::DispatchTable<vlMRUFileList>& dispatch_table();
};

}  // namespace vlcore
