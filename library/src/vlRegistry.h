// Registry access by root key, section key, value key and value type, on the platform's
// registry functions. Creatable.
#pragma once

#include "vlcore/vlRegistry.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"

#include <string>

namespace vlcore {

class vlRegistry final : public runtime::com::Object<vlRegistry, _vlRegistry> {
 public:
  // Class id under which the object is created.
  static constexpr CLSID clsid = CLSID_vlRegistry;

  // The action methods take no key arguments, so the entry they act on can only come from the
  // object's fields below.
  HRESULT STDMETHODCALLTYPE get_KeyExists(VARIANT_BOOL* exists) override;
  HRESULT STDMETHODCALLTYPE CreateKey(VARIANT_BOOL* created) override;
  HRESULT STDMETHODCALLTYPE DeleteKey(VARIANT_BOOL* deleted) override;
  HRESULT STDMETHODCALLTYPE DeleteValue(VARIANT_BOOL* deleted) override;
  HRESULT STDMETHODCALLTYPE get_Value(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE put_Value(VARIANT value) override;
  HRESULT STDMETHODCALLTYPE EnumerateValues(SAFEARRAY** sKeyNames, LONG* iKeyCount, VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE EnumerateSections(SAFEARRAY** sSect, LONG* iSectCount, VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE CreateEXEAssociation(BSTR sExePath, BSTR sClassName, BSTR sClassDescription,
                                                 BSTR sAssociation, LONG lDefaultIconIndex) override;
  HRESULT STDMETHODCALLTYPE get_ValueType(ERegistryValueTypes* type) override;
  HRESULT STDMETHODCALLTYPE put_ValueType(ERegistryValueTypes type) override;
  HRESULT STDMETHODCALLTYPE get_ClassKey(ERegistryClassConstants* root) override;
  HRESULT STDMETHODCALLTYPE put_ClassKey(ERegistryClassConstants root) override;
  HRESULT STDMETHODCALLTYPE get_SectionKey(BSTR* path) override;
  HRESULT STDMETHODCALLTYPE put_SectionKey(BSTR path) override;
  HRESULT STDMETHODCALLTYPE get_ValueKey(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE put_ValueKey(BSTR name) override;
  HRESULT STDMETHODCALLTYPE get_Default(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE put_Default(VARIANT value) override;

  static const runtime::com::DispatchTable<vlRegistry>& dispatch_table();

 private:
  // Const and without arguments, so both can only be derived from the object's fields.
  HKEY Root() const;
  std::string RootText() const;
  runtime::com::Variant ReadValue();
  void WriteValue(const VARIANT& value);
  bool ListValueNames(SAFEARRAY** names, LONG* count);
  bool ListSectionNames(SAFEARRAY** names, LONG* count);

  // Stored as a LONG while the ClassKey accessors use ERegistryClassConstants.
  LONG m_eClassKey = 0;
  std::string m_sSectionKey;
  std::string m_sValueKey;
  // Starts at vlREG_NONE; stored as a LONG while the ValueType accessors use ERegistryValueTypes.
  LONG m_eValueType = vlREG_NONE;
  // Held for the Default property.
  runtime::com::Variant m_vDefault;
  // The last value given to Value; kept as the object's state, never read back.
  runtime::com::Variant m_vValue;
};

}  // namespace vlcore
