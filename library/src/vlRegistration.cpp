// Self-registration of the in-process server: every creatable class under CLSID with this file
// as its server and a ProgID, the type library, and the library's interfaces. Unregistration
// removes what registration writes and nothing else.
#include "vlClassTable.h"
#include "vlExports.h"
#include "vlVersionInfo.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/module.h"
#include "runtime/com/server.h"

#include "windows.h"

#include <string>
#include <string_view>
#include <vector>

namespace vlcore {
namespace {

constexpr std::string_view kProgIdPrefix = "vlcore.";

// The creatable classes as the runtime's server registration takes them; the ProgIDs live in
// progIds, which must outlive the result.
std::vector<runtime::com::ServerClass> ServerClasses(std::vector<std::string>& progIds) {
  progIds.clear();
  for (const ClassEntry& c : Classes())
    if (c.classObject) progIds.push_back(std::string(kProgIdPrefix) + c.name);
  std::vector<runtime::com::ServerClass> result;
  size_t n = 0;
  for (const ClassEntry& c : Classes())
    if (c.classObject) result.push_back({c.clsid, progIds[n++], c.name});
  return result;
}

// Each class's dual interface ("_" and its name) and event interface ("__" and its name).
std::vector<runtime::com::ServerInterface> ServerInterfaces() {
  std::vector<runtime::com::ServerInterface> result;
  for (const ClassEntry& c : Classes()) {
    result.push_back({c.defaultInterface, std::string("_") + c.name, runtime::com::kOleAutomationProxy});
    if (c.eventInterface)
      result.push_back({*c.eventInterface, std::string("__") + c.name, runtime::com::kDispatchProxy});
  }
  return result;
}

runtime::com::ServerTypeLibrary TypeLibrary() {
  return {LIBID_vlcore, vlcoreTypeLibMajor, vlcoreTypeLibMinor, vlcoreTypeLibLocale, TypeLibHelpText()};
}

}  // namespace
}  // namespace vlcore

VLCORE_EXPORT HRESULT DllRegisterServer() {
  using namespace vlcore;
  std::vector<std::string> progIds;
  return runtime::com::register_typed_server(ServerClasses(progIds), ServerInterfaces(), TypeLibrary(),
                                             runtime::com::this_module_path());
}

VLCORE_EXPORT HRESULT DllUnregisterServer() {
  using namespace vlcore;
  std::vector<std::string> progIds;
  return runtime::com::unregister_typed_server(ServerClasses(progIds), ServerInterfaces(), TypeLibrary());
}
