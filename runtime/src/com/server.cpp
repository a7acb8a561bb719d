// Registration of in-process server classes under HKEY_CLASSES_ROOT.
#include "runtime/com/server.h"

#include <winreg.h>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace runtime::com {
namespace {

std::string guid_text(REFGUID g) {
  char text[39];
  StringFromGUID2(g, text, sizeof text);
  return text;
}

bool set_string(HKEY root, const std::string& path, const char* name, std::string_view value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  std::string data(value);
  bool ok = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

std::string get_string(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  std::string value;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size) {
    value.resize(size);
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
      value.clear();
    value.resize(std::strlen(value.c_str()));
  }
  RegCloseKey(key);
  return value;
}

}  // namespace

std::string module_path_of(const void* address_in_module) {
  Dl_info info{};
  if (!dladdr(address_in_module, &info) || !info.dli_fname) return {};
  // The loader keeps the name it was given, which may be relative to the folder of that moment.
  char resolved[PATH_MAX];
  return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

HRESULT register_server(std::span<const ServerClass> classes, std::string_view module_path) noexcept {
  try {
    if (module_path.empty()) return SELFREG_E_CLASS;
    for (const ServerClass& c : classes) {
      std::string clsid = guid_text(c.clsid);
      std::string key = "CLSID\\" + clsid;
      bool ok = set_string(HKEY_CLASSES_ROOT, key, nullptr, c.description) &&
                set_string(HKEY_CLASSES_ROOT, key + "\\InprocServer32", nullptr, module_path) &&
                set_string(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel", "Apartment");
      if (ok && !c.prog_id.empty()) {
        std::string prog_id(c.prog_id);
        ok = set_string(HKEY_CLASSES_ROOT, key + "\\ProgID", nullptr, c.prog_id) &&
             set_string(HKEY_CLASSES_ROOT, prog_id, nullptr, c.description) &&
             set_string(HKEY_CLASSES_ROOT, prog_id + "\\CLSID", nullptr, clsid);
      }
      if (!ok) return SELFREG_E_CLASS;
    }
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT unregister_server(std::span<const ServerClass> classes) noexcept {
  try {
    HRESULT hr = S_OK;
    for (const ServerClass& c : classes) {
      std::string clsid = guid_text(c.clsid);
      if (!c.prog_id.empty()) {
        std::string prog_id(c.prog_id);
        // A ProgID taken over by another class is not ours to remove.
        if (get_string(HKEY_CLASSES_ROOT, prog_id + "\\CLSID") == clsid) {
          LSTATUS status = RegDeleteTreeA(HKEY_CLASSES_ROOT, prog_id.c_str());
          if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) hr = SELFREG_E_CLASS;
        }
      }
      LSTATUS status = RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid).c_str());
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) hr = SELFREG_E_CLASS;
    }
    return hr;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace runtime::com
