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
// The platform key of the type library's file entry.
constexpr char kTypeLibPlatform[] = "linux64";
// Automation marshalers: dual interfaces use the type-library marshaler, dispatch-only event
// interfaces the dispatch marshaler.
constexpr char kOleAutomationProxy[] = "{00020424-0000-0000-C000-000000000046}";
constexpr char kDispatchProxy[] = "{00020420-0000-0000-C000-000000000046}";

std::string GuidText(const GUID& guid) {
  char text[39];
  StringFromGUID2(guid, text, sizeof text);
  return text;
}

std::string TypeLibVersionText() {
  return std::to_string(vlcoreTypeLibMajor) + "." + std::to_string(vlcoreTypeLibMinor);
}

// The locale key is the locale identifier in hexadecimal without leading zeros.
std::string TypeLibLocaleText() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  LCID lcid = vlcoreTypeLibLocale;
  do {
    text.insert(text.begin(), kHex[lcid % 16]);
    lcid /= 16;
  } while (lcid != 0);
  return text;
}

std::string TypeLibKey() { return "TypeLib\\" + GuidText(LIBID_vlcore); }
std::string TypeLibVersionKey() { return TypeLibKey() + "\\" + TypeLibVersionText(); }
std::string InterfaceKey(const IID& iid) { return "Interface\\" + GuidText(iid); }

// Creates HKEY_CLASSES_ROOT\path and sets one string value in it (name null: the default value).
bool WriteString(const std::string& path, const char* name, std::string_view value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const std::string data(value);
  const LSTATUS status =
      RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>(data.size() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// A key that is already gone counts as removed.
bool RemoveTree(const std::string& path) {
  const LSTATUS status = RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// Removes a key only when nothing is left in it: another version may still be registered there.
bool RemoveIfEmpty(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return true;
  DWORD subKeys = 0;
  DWORD values = 0;
  const LSTATUS status = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr,
                                          nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  if (subKeys != 0 || values != 0) return true;
  const LSTATUS removed = RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
  return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}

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

bool WriteInterfaceKeys(const IID& iid, const std::string& name, const char* proxy) {
  const std::string key = InterfaceKey(iid);
  return WriteString(key, nullptr, name) &&
         WriteString(key + "\\ProxyStubClsid32", nullptr, proxy) &&
         WriteString(key + "\\TypeLib", nullptr, GuidText(LIBID_vlcore)) &&
         WriteString(key + "\\TypeLib", "Version", TypeLibVersionText());
}

bool WriteInterfaces() {
  for (const ClassEntry& c : Classes()) {
    if (!WriteInterfaceKeys(c.defaultInterface, std::string("_") + c.name, kOleAutomationProxy))
      return false;
    if (c.eventInterface &&
        !WriteInterfaceKeys(*c.eventInterface, std::string("__") + c.name, kDispatchProxy))
      return false;
  }
  return true;
}

bool WriteTypeLib(const std::string& server) {
  const std::string key = TypeLibVersionKey();
  const auto slash = server.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : server.substr(0, slash);
  return WriteString(key, nullptr, TypeLibHelpText()) &&
         WriteString(key + "\\" + TypeLibLocaleText() + "\\" + kTypeLibPlatform, nullptr,
                     server) &&
         WriteString(key + "\\FLAGS", nullptr, "0") &&
         WriteString(key + "\\HELPDIR", nullptr, folder);
}

bool RemoveAll() {
  std::vector<std::string> progIds;
  bool ok = SUCCEEDED(runtime::com::unregister_server(ServerClasses(progIds)));
  for (const ClassEntry& c : Classes()) {
    ok = RemoveTree(InterfaceKey(c.defaultInterface)) && ok;
    if (c.eventInterface) ok = RemoveTree(InterfaceKey(*c.eventInterface)) && ok;
  }
  ok = RemoveTree(TypeLibVersionKey()) && ok;
  ok = RemoveIfEmpty(TypeLibKey()) && ok;
  return ok;
}

}  // namespace
}  // namespace vlcore

VLCORE_EXPORT HRESULT DllRegisterServer() {
  using namespace vlcore;
  const std::string server = runtime::com::this_module_path();
  if (server.empty()) return SELFREG_E_CLASS;
  std::vector<std::string> progIds;
  HRESULT hr = runtime::com::register_server(ServerClasses(progIds), server);
  if (SUCCEEDED(hr) && !WriteInterfaces()) hr = SELFREG_E_CLASS;
  if (SUCCEEDED(hr) && !WriteTypeLib(server)) hr = SELFREG_E_TYPELIB;
  // A registration that stopped half-way is taken back whole.
  if (FAILED(hr)) RemoveAll();
  return hr;
}

VLCORE_EXPORT HRESULT DllUnregisterServer() {
  return vlcore::RemoveAll() ? S_OK : SELFREG_E_CLASS;
}
