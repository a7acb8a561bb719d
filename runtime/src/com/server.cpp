// Registration of in-process server classes under HKEY_CLASSES_ROOT.
#include "runtime/com/server.h"

#include <platform/registry_key.h>
#include <winreg.h>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace runtime::com {
namespace {

// StringFromGUID2 writes the braced form, 38 characters plus the terminator, which fills the
// 39-character buffer.
std::string guid_text(REFGUID g) {
  char text[39];
  StringFromGUID2(g, text, sizeof text);
  return text;
}

// The registry's status of a failed write stays the thread's last error, for the caller to say
// why the registration failed.
bool set_string(HKEY root, const std::string& path, const char* name, std::string_view value) {
  LSTATUS status = ERROR_SUCCESS;
  {
    // The key is closed at the end of this block, before the status becomes the thread's last
    // error.
    platform::RegKey key;
    status = key.create(root, path.c_str(), KEY_WRITE);
    if (status == ERROR_SUCCESS) {
      std::string data(value);
      // The stored size counts the terminating null, as REG_SZ data includes it.
      status = RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                              static_cast<DWORD>(data.size() + 1));
    }
  }
  if (status != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(status));
  return status == ERROR_SUCCESS;
}

// The platform key of a type library's file entry.
constexpr char kTypeLibPlatform[] = "linux64";

// A key that is already gone counts as removed.
bool remove_tree(const std::string& path) {
  // Deletes the key together with all its sub keys and values.
  const LSTATUS status = RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return true;
  SetLastError(static_cast<DWORD>(status));
  return false;
}

// Removes a key only when nothing is left in it: another version may still be registered there.
bool remove_if_empty(const std::string& path) {
  DWORD sub_keys = 0;
  DWORD values = 0;
  LSTATUS status = ERROR_SUCCESS;
  {
    platform::RegKey key;
    // A key that cannot be opened for any reason is treated as already gone.
    if (key.open(HKEY_CLASSES_ROOT, path.c_str(), KEY_READ) != ERROR_SUCCESS) return true;
    status = RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr, &values, nullptr,
                              nullptr, nullptr, nullptr);
  }
  if (status != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(status));
    return false;
  }
  if (sub_keys != 0 || values != 0) return true;
  const LSTATUS removed = RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
  if (removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND) return true;
  SetLastError(static_cast<DWORD>(removed));
  return false;
}

std::string type_lib_version_text(const ServerTypeLibrary& library) {
  return std::to_string(library.major) + "." + std::to_string(library.minor);
}

// The locale key is the locale identifier in hexadecimal without leading zeros.
std::string type_lib_locale_text(LCID lcid) {
  // Digits are prepended from the lowest: 1033 gives "409", and the do-while makes 0 give "0"
  // rather than an empty string.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), kHex[lcid % 16]);
    lcid /= 16;
  } while (lcid != 0);
  return text;
}

std::string type_lib_key(const ServerTypeLibrary& library) { return "TypeLib\\" + guid_text(library.libid); }
std::string type_lib_version_key(const ServerTypeLibrary& library) {
  return type_lib_key(library) + "\\" + type_lib_version_text(library);
}
std::string interface_key(const IID& iid) { return "Interface\\" + guid_text(iid); }

// Each interface gets its name, its proxy stub class and the type library's GUID and version; the
// first failed write stops the loop with its status left as the last error.
bool write_interfaces(std::span<const ServerInterface> interfaces, const ServerTypeLibrary& library) {
  for (const ServerInterface& i : interfaces) {
    const std::string key = interface_key(i.iid);
    if (!set_string(HKEY_CLASSES_ROOT, key, nullptr, i.name) ||
        !set_string(HKEY_CLASSES_ROOT, key + "\\ProxyStubClsid32", nullptr, i.proxy) ||
        !set_string(HKEY_CLASSES_ROOT, key + "\\TypeLib", nullptr, guid_text(library.libid)) ||
        !set_string(HKEY_CLASSES_ROOT, key + "\\TypeLib", "Version", type_lib_version_text(library)))
      return false;
  }
  return true;
}

// For major 1, minor 0 and locale 0 the server path goes under "TypeLib\{libid}\1.0\0\linux64",
// and HELPDIR is the server's folder, empty for a path without a slash.
bool write_type_lib(const ServerTypeLibrary& library, const std::string& server) {
  const std::string key = type_lib_version_key(library);
  const auto slash = server.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : server.substr(0, slash);
  return set_string(HKEY_CLASSES_ROOT, key, nullptr, library.help_text) &&
         set_string(HKEY_CLASSES_ROOT, key + "\\" + type_lib_locale_text(library.locale) + "\\" + kTypeLibPlatform,
                    nullptr, server) &&
         set_string(HKEY_CLASSES_ROOT, key + "\\FLAGS", nullptr, "0") &&
         set_string(HKEY_CLASSES_ROOT, key + "\\HELPDIR", nullptr, folder);
}

}  // namespace

// Finds the loaded module that contains the address and makes its name absolute; if realpath fails
// the loader's name is returned as it is, and an address outside any module gives an empty string.
std::string module_path_of(const void* address_in_module) {
  Dl_info info{};
  if (!dladdr(address_in_module, &info) || !info.dli_fname) return {};
  // The loader keeps the name it was given, which may be relative to the folder of that moment.
  char resolved[PATH_MAX];
  return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

// Writes each class in turn and stops at the first that fails, leaving the classes before it
// registered; register_typed_server takes such a partial write back. An empty path fails before
// anything is written, and an allocation failure becomes E_OUTOFMEMORY.
HRESULT register_server(std::span<const ServerClass> classes, std::string_view module_path) noexcept {
  try {
    if (module_path.empty()) return SELFREG_E_CLASS;
    for (const ServerClass& c : classes) {
      std::string clsid = guid_text(c.clsid);
      std::string key = "CLSID\\" + clsid;
      // Each class gets its description and the module as its in-process server with the Apartment
      // threading model, and, when it has a ProgID, links in both directions between the ProgID
      // and the CLSID.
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
  } catch (...) { return E_OUTOFMEMORY; }
}

// Goes on after a failed removal so that as much as possible is removed, and reports
// SELFREG_E_CLASS if any removal failed.
HRESULT unregister_server(std::span<const ServerClass> classes) noexcept {
  try {
    HRESULT hr = S_OK;
    for (const ServerClass& c : classes) {
      std::string clsid = guid_text(c.clsid);
      if (!c.prog_id.empty()) {
        std::string prog_id(c.prog_id);
        // A ProgID taken over by another class is not ours to remove.
        if (platform::default_value_text(HKEY_CLASSES_ROOT, prog_id + "\\CLSID") == clsid) {
          if (!remove_tree(prog_id)) hr = SELFREG_E_CLASS;
        }
      }
      if (!remove_tree("CLSID\\" + clsid)) hr = SELFREG_E_CLASS;
    }
    return hr;
  } catch (...) { return E_OUTOFMEMORY; }
}

// Writes classes, then interfaces, then the type library; any failure takes all three back,
// including parts never written, which remove_tree counts as removed.
HRESULT register_typed_server(std::span<const ServerClass> classes, std::span<const ServerInterface> interfaces,
                              const ServerTypeLibrary& library, std::string_view module_path) noexcept {
  try {
    const std::string server(module_path);
    if (server.empty()) return SELFREG_E_CLASS;
    HRESULT hr = register_server(classes, server);
    if (SUCCEEDED(hr) && !write_interfaces(interfaces, library)) hr = SELFREG_E_CLASS;
    if (SUCCEEDED(hr) && !write_type_lib(library, server)) hr = SELFREG_E_TYPELIB;
    if (FAILED(hr)) {
      // Taking the half back must not hide why it failed.
      const DWORD why = GetLastError();
      unregister_typed_server(classes, interfaces, library);
      SetLastError(why);
    }
    return hr;
  } catch (...) { return E_OUTOFMEMORY; }
}

HRESULT unregister_typed_server(std::span<const ServerClass> classes, std::span<const ServerInterface> interfaces,
                                const ServerTypeLibrary& library) noexcept {
  try {
    bool ok = SUCCEEDED(unregister_server(classes));
    // The removal comes before "&& ok" so that it still runs after an earlier failure.
    for (const ServerInterface& i : interfaces) ok = remove_tree(interface_key(i.iid)) && ok;
    ok = remove_tree(type_lib_version_key(library)) && ok;
    // Only the version's key goes unconditionally; the library's key goes once no other version or
    // value remains under it.
    ok = remove_if_empty(type_lib_key(library)) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
  } catch (...) { return E_OUTOFMEMORY; }
}

}  // namespace runtime::com
