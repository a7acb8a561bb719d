// A keyed image list of icons.
// Creatable; its members come with the class.
#pragma once

#include "vlcore/vlWRAXImageList.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlWRAXImageList final : public runtime::com::Object<vlWRAXImageList, _vlWRAXImageList> {
 public:
  static constexpr CLSID clsid = CLSID_vlWRAXImageList;

  static const runtime::com::DispatchTable<vlWRAXImageList>& dispatch_table();
};

}  // namespace vlcore
