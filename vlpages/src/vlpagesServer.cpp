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

constexpr char kTypeLibPlatform[] = "linux64";
constexpr char kTypeLibHelpText[] = "vlpages Page Component";
// Dual interfaces use the type-library marshaler.
constexpr char kOleAutomationProxy[] = "{00020424-0000-0000-C000-000000000046}";

const runtime::com::ServerClass kClasses[] = {
    {CLSID_vlPageDocument, "vlpages.vlPageDocument", "vlPageDocument"},
};

struct InterfaceEntry {
  const IID& iid;
  const char* name;
};
const InterfaceEntry kInterfaces[] = {
    {IID__vlPageDocument, "_vlPageDocument"},
    {IID_vlIPAO, "vlIPAO"},
};

std::string GuidText(const GUID& guid) {
  char text[39];
  StringFromGUID2(guid, text, sizeof text);
  return text;
}

std::string TypeLibVersionText() {
  return std::to_string(vlpagesTypeLibMajor) + "." + std::to_string(vlpagesTypeLibMinor);
}

// The locale key is the locale identifier in hexadecimal without leading zeros.
std::string TypeLibLocaleText() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  LCID lcid = vlpagesTypeLibLocale;
  do {
    text.insert(text.begin(), kHex[lcid % 16]);
    lcid /= 16;
  } while (lcid != 0);
  return text;
}

std::string TypeLibKey() { return "TypeLib\\" + GuidText(LIBID_vlpages); }
std::string TypeLibVersionKey() { return TypeLibKey() + "\\" + TypeLibVersionText(); }
std::string InterfaceKey(const IID& iid) { return "Interface\\" + GuidText(iid); }

// Creates HKEY_CLASSES_ROOT\path and sets one string value in it (name null: the default value).
bool WriteString(const std::string& path, const char* name, std::string_view value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  const std::string data(value);
  const LSTATUS status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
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
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
  DWORD subKeys = 0;
  DWORD values = 0;
  const LSTATUS status = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                                          nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  if (subKeys != 0 || values != 0) return true;
  const LSTATUS removed = RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
  return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}

bool WriteInterfaces() {
  for (const InterfaceEntry& i : kInterfaces) {
    const std::string key = InterfaceKey(i.iid);
    if (!WriteString(key, nullptr, i.name) || !WriteString(key + "\\ProxyStubClsid32", nullptr, kOleAutomationProxy) ||
        !WriteString(key + "\\TypeLib", nullptr, GuidText(LIBID_vlpages)) ||
        !WriteString(key + "\\TypeLib", "Version", TypeLibVersionText()))
      return false;
  }
  return true;
}

bool WriteTypeLib(const std::string& server) {
  const std::string key = TypeLibVersionKey();
  const auto slash = server.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : server.substr(0, slash);
  return WriteString(key, nullptr, kTypeLibHelpText) &&
         WriteString(key + "\\" + TypeLibLocaleText() + "\\" + kTypeLibPlatform, nullptr, server) &&
         WriteString(key + "\\FLAGS", nullptr, "0") && WriteString(key + "\\HELPDIR", nullptr, folder);
}

bool RemoveAll() {
  bool ok = SUCCEEDED(runtime::com::unregister_server(kClasses));
  for (const InterfaceEntry& i : kInterfaces) ok = RemoveTree(InterfaceKey(i.iid)) && ok;
  ok = RemoveTree(TypeLibVersionKey()) && ok;
  ok = RemoveIfEmpty(TypeLibKey()) && ok;
  return ok;
}

}  // namespace
}  // namespace vlpages

VLPAGES_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  return runtime::com::get_class_object<vlpages::vlPageDocument>(rclsid, riid, ppv);
}

VLPAGES_EXPORT HRESULT DllCanUnloadNow() { return runtime::com::can_unload_now(); }

VLPAGES_EXPORT HRESULT DllRegisterServer() {
  using namespace vlpages;
  const std::string server = runtime::com::this_module_path();
  if (server.empty()) return SELFREG_E_CLASS;
  HRESULT hr = runtime::com::register_server(kClasses, server);
  if (SUCCEEDED(hr) && !WriteInterfaces()) hr = SELFREG_E_CLASS;
  if (SUCCEEDED(hr) && !WriteTypeLib(server)) hr = SELFREG_E_TYPELIB;
  // A registration that stopped half-way is taken back whole.
  if (FAILED(hr)) RemoveAll();
  return hr;
}

VLPAGES_EXPORT HRESULT DllUnregisterServer() { return vlpages::RemoveAll() ? S_OK : SELFREG_E_CLASS; }
