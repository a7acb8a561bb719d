// The in-process server's class object, unload check and self-registration: the class under
// CLSID with this file as its server and a ProgID, its two interfaces, and the type library.
// Unregistration removes what registration writes and nothing else.
#include "vlPageDocument.h"
#include "vlpagesExports.h"

#include "runtime/com/class_factory.h"
#include "runtime/com/module.h"
#include "runtime/com/server.h"

#include "windows.h"

#include <string>
#include <string_view>

namespace vlpages {
namespace {

constexpr char kTypeLibHelpText[] = "vlpages Page Component";

const runtime::com::ServerClass kClasses[] = {
    {CLSID_vlPageDocument, "vlpages.vlPageDocument", "vlPageDocument"},
};

const runtime::com::ServerInterface kInterfaces[] = {
    {IID__vlPageDocument, "_vlPageDocument", runtime::com::kOleAutomationProxy},
    {IID_vlIPAO, "vlIPAO", runtime::com::kOleAutomationProxy},
};

runtime::com::ServerTypeLibrary TypeLibrary() {
  return {LIBID_vlpages, vlpagesTypeLibMajor, vlpagesTypeLibMinor, vlpagesTypeLibLocale, kTypeLibHelpText};
}

}  // namespace
}  // namespace vlpages

VLPAGES_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  return runtime::com::get_class_object<vlpages::vlPageDocument>(rclsid, riid, ppv);
}

VLPAGES_EXPORT HRESULT DllCanUnloadNow() { return runtime::com::can_unload_now(); }

VLPAGES_EXPORT HRESULT DllRegisterServer() {
  using namespace vlpages;
  return runtime::com::register_typed_server(kClasses, kInterfaces, TypeLibrary(), runtime::com::this_module_path());
}

VLPAGES_EXPORT HRESULT DllUnregisterServer() {
  using namespace vlpages;
  return runtime::com::unregister_typed_server(kClasses, kInterfaces, TypeLibrary());
}
