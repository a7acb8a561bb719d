// String settings and the library's version text. The object holds no state.
#pragma once

#include "oleauto.h"

struct _vlUtilGeneral : IDispatch {
  // The library's version text: company, " - ", product, the runtime it was built for and the
  // version as major.minor.revision.
  virtual HRESULT STDMETHODCALLTYPE extractVersion(BSTR* text) = 0;
  // The text stored as value *rGetValueKey under HKEY_CURRENT_USER "Software\Vorlane\" followed
  // by *rGetApp; "" when the key or the value is missing. Creates nothing.
  virtual HRESULT STDMETHODCALLTYPE rGetRegistry(BSTR* rGetValueKey, BSTR* rGetApp, BSTR* text) = 0;
  // Stores *rSetValue there as a string value, creating the key when missing (the registry
  // error, kErrRegistry, when it cannot). *result is always Empty.
  virtual HRESULT STDMETHODCALLTYPE rSetRegistry(BSTR* rSetValueKey, BSTR* rSetValue, BSTR* rSetApp,
                                                 VARIANT* result) = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID { dispidextractVersion = 1, dispidrGetRegistry = 2, dispidrSetRegistry = 3 };

 protected:
  ~_vlUtilGeneral() = default;
};
DECLARE_INTERFACE_IID(_vlUtilGeneral, "2CDC6C4D-759B-11D3-9F15-0080AD2E8A32");
using vlUtilGeneral = _vlUtilGeneral;
