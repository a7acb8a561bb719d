// The open, save, colour, font, print and page-setup dialogs.
// Creatable; its members come with the class.
#pragma once

#include "vlcore/vlCommonDialog.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlCommonDialog final : public runtime::com::Object<vlCommonDialog, _vlCommonDialog> {
 public:
  static constexpr CLSID clsid = CLSID_vlCommonDialog;

  static const runtime::com::DispatchTable<vlCommonDialog>& dispatch_table();
};

}  // namespace vlcore
