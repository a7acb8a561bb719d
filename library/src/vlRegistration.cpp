// Self-registration of the in-process server: every creatable class under CLSID with this file
// as its server and a ProgID, the type library, and the library's interfaces. Unregistration
// removes what registration writes and nothing else.
#include "vlClassTable.h"
#include "vlVersionInfo.h"
#include "vlcore/vlcore_ids.h"

#include "windows.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace vlcore {
namespace {

constexpr char kProgIdPrefix[] = "vlcore.";
constexpr char kThreadingModel[] = "Apartment";
// The platform key of the type library's file entry.
constexpr char kTypeLibPlatform[] = "linux64";
// Automation marshalers: dual interfaces use the type-library marshaler, dispatch-only event
// interfaces the dispatch marshaler.
constexpr char kOleAutomationProxy[] = "{00020424-0000-0000-C000-000000000046}";
constexpr char kDispatchProxy[] = "{00020420-0000-0000-C000-000000000046}";

std::string GuidText(const GUID& g) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

std::string TypeLibVersionText() {
  return std::to_string(vlcoreTypeLibMajor) + "." + std::to_string(vlcoreTypeLibMinor);
}

std::string TypeLibLocaleText() {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(vlcoreTypeLibLocale));
  return text;
}

class Key {
 public:
  Key() = default;
  explicit Key(HKEY h) : h_(h) {}
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (h_) RegCloseKey(h_);
  }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

// Creates HKEY_CLASSES_ROOT\path and sets one string value in it (name null: the default value).
bool WriteString(const std::string& path, const char* name, std::string_view value) {
  HKEY h = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
    return false;
  Key key(h);
  std::string data(value);
  return RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                        static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
}

std::optional<std::string> ReadString(const std::string& path, const char* name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
    return std::nullopt;
  Key key(h);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(h, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return std::nullopt;
  std::string data(size, '\0');
  if (RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  data.resize(size);
  while (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}

// A key that is already gone counts as removed.
bool RemoveTree(const std::string& path) {
  LSTATUS status = RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// Removes a key only when nothing is left in it (another version or writer may still use it).
bool RemoveIfEmpty(const std::string& path) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
    return true;
  DWORD subKeys = 0;
  DWORD values = 0;
  {
    Key key(h);
    if (RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return false;
  }
  if (subKeys != 0 || values != 0) return true;
  LSTATUS status = RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// The path of this shared object, found from an address inside it.
std::optional<std::string> ModulePath() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&ModulePath), &module))
    return std::nullopt;
  char path[4096];
  DWORD length = GetModuleFileNameA(module, path, sizeof path);
  if (length == 0 || length >= sizeof path) return std::nullopt;
  return std::string(path, length);
}

std::string Folder(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ClsidKey(const ClassEntry& c) { return "CLSID\\" + GuidText(c.clsid); }
std::string ProgId(const ClassEntry& c) { return std::string(kProgIdPrefix) + c.name; }
std::string InterfaceKey(const IID& iid) { return "Interface\\" + GuidText(iid); }
std::string TypeLibKey() { return "TypeLib\\" + GuidText(LIBID_vlcore); }
std::string TypeLibVersionKey() { return TypeLibKey() + "\\" + TypeLibVersionText(); }

bool WriteClassKeys(const ClassEntry& c, const std::string& server) {
  const std::string key = ClsidKey(c);
  const std::string progId = ProgId(c);
  const std::string libid = GuidText(LIBID_vlcore);
  return WriteString(key, nullptr, c.name) &&
         WriteString(key + "\\InprocServer32", nullptr, server) &&
         WriteString(key + "\\InprocServer32", "ThreadingModel", kThreadingModel) &&
         WriteString(key + "\\ProgID", nullptr, progId) &&
         WriteString(key + "\\TypeLib", nullptr, libid) &&
         WriteString(key + "\\VERSION", nullptr, TypeLibVersionText()) &&
         WriteString(progId, nullptr, c.name) &&
         WriteString(progId + "\\CLSID", nullptr, GuidText(c.clsid));
}

bool WriteInterfaceKeys(const IID& iid, const std::string& name, const char* proxy) {
  const std::string key = InterfaceKey(iid);
  return WriteString(key, nullptr, name) &&
         WriteString(key + "\\ProxyStubClsid32", nullptr, proxy) &&
         WriteString(key + "\\TypeLib", nullptr, GuidText(LIBID_vlcore)) &&
         WriteString(key + "\\TypeLib", "Version", TypeLibVersionText());
}

bool WriteTypeLibKeys(const std::string& server) {
  const std::string key = TypeLibVersionKey();
  return WriteString(key, nullptr, TypeLibHelpText()) &&
         WriteString(key + "\\" + TypeLibLocaleText() + "\\" + kTypeLibPlatform, nullptr,
                     server) &&
         WriteString(key + "\\FLAGS", nullptr, "0") &&
         WriteString(key + "\\HELPDIR", nullptr, Folder(server));
}

bool RemoveClassKeys(const ClassEntry& c) {
  bool ok = RemoveTree(ClsidKey(c));
  // A ProgID that now names another class belongs to someone else.
  const std::string progId = ProgId(c);
  auto clsid = ReadString(progId + "\\CLSID", nullptr);
  if (!clsid || *clsid == GuidText(c.clsid)) ok = RemoveTree(progId) && ok;
  return ok;
}

bool RemoveAllKeys() {
  bool ok = true;
  for (const ClassEntry& c : Classes()) {
    if (c.create) ok = RemoveClassKeys(c) && ok;
    ok = RemoveTree(InterfaceKey(c.defaultInterface)) && ok;
    if (c.eventInterface) ok = RemoveTree(InterfaceKey(*c.eventInterface)) && ok;
  }
  ok = RemoveTree(TypeLibVersionKey()) && ok;
  ok = RemoveIfEmpty(TypeLibKey()) && ok;
  return ok;
}

}  // namespace
}  // namespace vlcore

STDAPI DllRegisterServer() {
  using namespace vlcore;
  auto server = ModulePath();
  if (!server) return SELFREG_E_CLASS;
  for (const ClassEntry& c : Classes()) {
    bool ok = (!c.create || WriteClassKeys(c, *server)) &&
              WriteInterfaceKeys(c.defaultInterface, std::string("_") + c.name,
                                kOleAutomationProxy) &&
              (!c.eventInterface ||
               WriteInterfaceKeys(*c.eventInterface, std::string("__") + c.name, kDispatchProxy));
    if (!ok) {
      RemoveAllKeys();
      return SELFREG_E_CLASS;
    }
  }
  if (!WriteTypeLibKeys(*server)) {
    RemoveAllKeys();
    return SELFREG_E_TYPELIB;
  }
  return S_OK;
}

STDAPI DllUnregisterServer() { return vlcore::RemoveAllKeys() ? S_OK : SELFREG_E_CLASS; }
