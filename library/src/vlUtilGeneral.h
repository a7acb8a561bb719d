// String settings under the current user's "Software\Vorlane\<application>" key, through a
// vlRegistry, and the library's version text. Creatable; stateless.
#pragma once

#include "vlcore/vlUtilGeneral.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlUtilGeneral final : public runtime::com::Object<vlUtilGeneral, _vlUtilGeneral> {
 public:
  static constexpr CLSID clsid = CLSID_vlUtilGeneral;

  HRESULT STDMETHODCALLTYPE extractVersion(BSTR* text) override;
  HRESULT STDMETHODCALLTYPE rGetRegistry(BSTR* rGetValueKey, BSTR* rGetApp, BSTR* text) override;
  HRESULT STDMETHODCALLTYPE rSetRegistry(BSTR* rSetValueKey, BSTR* rSetValue, BSTR* rSetApp, VARIANT* result) override;

  static const runtime::com::DispatchTable<vlUtilGeneral>& dispatch_table();
};

}  // namespace vlcore
