// INI files and saved form positions.
// Creatable; its members come with the class.
#pragma once

#include "vlcore/vlInifile.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlInifile final : public runtime::com::Object<vlInifile, _vlInifile> {
 public:
  static constexpr CLSID clsid = CLSID_vlInifile;

  static const runtime::com::DispatchTable<vlInifile>& dispatch_table();
};

}  // namespace vlcore
