/*
 * Exposes three dispatchable methods: one builds the library's version text from kVersionInfo, and
 * two read or write a string value in the current user's per-application settings key. Both
 * registry methods go through SettingsValue, which sets up a new vlRegistry object for one value
 * before it is read or written. Each method checks its pointer arguments, then does its work
 * inside runtime::com::boundary and returns the HRESULT that gives.
 */
#include "vlUtilGeneral.h"

#include "vlRegistry.h"
#include "vlVersionInfo.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/variant.h"

#include <string>
#include <string_view>

namespace vlcore {
namespace {

using runtime::com::Bstr;
using runtime::com::bstr_view;
using runtime::com::check;
using runtime::com::ComPtr;
using runtime::com::Variant;

// The settings of application `app` live in this key below HKEY_CURRENT_USER.
constexpr std::string_view kSettingsKey = "Software\\Vorlane\\";

// A registry object pointed at one string value of the application's settings.
ComPtr<_vlRegistry> SettingsValue(BSTR valueName, BSTR app) {
  ComPtr<_vlRegistry> registry = runtime::com::make<vlRegistry>();
  check(registry->put_ClassKey(vlHKEY_CURRENT_USER));
  // For app "Editor" the section becomes Software\Vorlane\Editor under HKEY_CURRENT_USER.
  check(registry->put_SectionKey(Bstr(std::string(kSettingsKey) + std::string(bstr_view(app))).get()));
  check(registry->put_ValueKey(valueName));
  check(registry->put_ValueType(vlREG_SZ));
  return registry;
}

}  // namespace

HRESULT vlUtilGeneral::extractVersion(BSTR* text) {
  // *text is set to null first, so a call that fails before the text is built leaves null rather
  // than an unset value.
  if (!text) return E_POINTER;
  *text = nullptr;
  return runtime::com::boundary([&] {
    const VersionInfo& v = kVersionInfo;
    // The text has the form "<company> - <product> <phrase>, version 2.5.1" for major 2, minor 5
    // and revision 1.
    std::string version = std::string(v.companyName) + " - " + v.productName + " " + kRuntimePhrase + ", version " +
                          std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision);
    *text = Bstr(version).detach();
  });
}

HRESULT vlUtilGeneral::rGetRegistry(BSTR* rGetValueKey, BSTR* rGetApp, BSTR* text) {
  if (!rGetValueKey || !rGetApp || !text) return E_POINTER;
  *text = nullptr;
  return runtime::com::boundary([&] {
    ComPtr<_vlRegistry> registry = SettingsValue(*rGetValueKey, *rGetApp);
    Variant value;
    // Whatever type the stored value has, it is handed back as text through Variant::to_string.
    check(registry->get_Value(value.put()));
    *text = Bstr(value.to_string()).detach();
  });
}

HRESULT vlUtilGeneral::rSetRegistry(BSTR* rSetValueKey, BSTR* rSetValue, BSTR* rSetApp, VARIANT* result) {
  if (!rSetValueKey || !rSetValue || !rSetApp || !result) return E_POINTER;
  // result starts as an empty VARIANT, and the work below never fills it.
  VariantInit(result);
  return runtime::com::boundary([&] {
    ComPtr<_vlRegistry> registry = SettingsValue(*rSetValueKey, *rSetApp);
    // The value is written as a string, the REG_SZ type set in SettingsValue.
    check(registry->put_Value(Variant(bstr_view(*rSetValue))));
  });
}

const runtime::com::DispatchTable<vlUtilGeneral>& vlUtilGeneral::dispatch_table() {
  using namespace runtime::com;
  // Built once, on the first call; each list names that method's parameters in order.
  static const DispatchTable<vlUtilGeneral> table{
      method<&vlUtilGeneral::extractVersion>("extractVersion", dispidextractVersion),
      method<&vlUtilGeneral::rGetRegistry>("rGetRegistry", dispidrGetRegistry, {"rGetValueKey", "rGetApp"}),
      method<&vlUtilGeneral::rSetRegistry>("rSetRegistry", dispidrSetRegistry,
                                           {"rSetValueKey", "rSetValue", "rSetApp"}),
  };
  return table;
}

}  // namespace vlcore
