// Apartments (the per-thread CoInitialize count) and class creation by identifier through
// in-process servers found in HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32.
#include <objbase.h>
#include <platform/registry_key.h>
#include <winreg.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "com/thread_state.h"
#include "platform/testing_com.h"

namespace {

// One process-wide record per loaded server library. The table owns exactly one dlopen reference
// on handle, and both entry points are looked up once, when the library is first loaded.
struct Server {
  void* handle;
  std::string path;
  LPFNGETCLASSOBJECT get_class_object;
  LPFNCANUNLOADNOW can_unload_now;  // may be null: such a server stays loaded
};

// Loaded servers are per process, like the libraries themselves.
struct ServerTable {
  // Guards servers for every thread. It is recursive, so a thread that already holds it can lock
  // it again.
  std::recursive_mutex mutex;
  std::vector<Server> servers;
};

// A function-local static, so it is built on first use and shared by all threads.
ServerTable& server_table() {
  static ServerTable table;
  return table;
}

// %NAME% parts of a REG_EXPAND_SZ value from the environment; unknown names stay as written.
std::string expand_environment(const std::string& text) {
  // For example, "%A%\x" with A set to "/u" gives "/u\x". A name that is not set is kept with its
  // percent signs. A lone '%' with no partner is copied like any other character.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text[i] == '%' ? text.find('%', i + 1) : std::string::npos;
    if (end == std::string::npos) {
      out += text[i++];
      continue;
    }
    std::string name = text.substr(i + 1, end - i - 1);
    // "%%" gives an empty name, which is never looked up, so it stays "%%".
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    out += value ? std::string(value) : text.substr(i, end - i + 1);
    // Resumes after the closing '%', so that character never opens a new name.
    i = end + 1;
  }
  return out;
}

// The server file registered for the class, or REGDB_E_CLASSNOTREG.
HRESULT find_server_path(REFCLSID rclsid, std::string& path) {
  char clsid_text[39];
  StringFromGUID2(rclsid, clsid_text, sizeof clsid_text);
  std::string key_path = std::string("CLSID\\") + clsid_text + "\\InprocServer32";
  DWORD type = REG_SZ;
  // type goes in as REG_SZ and is read after the call to decide whether to expand the value.
  std::string value = platform::default_value_text(HKEY_CLASSES_ROOT, key_path, &type);
  // Any empty text, whatever its cause, is reported as class not registered.
  if (value.empty()) return REGDB_E_CLASSNOTREG;
  path = type == REG_EXPAND_SZ ? expand_environment(value) : value;
  return S_OK;
}

// The loaded server for the file, loading it on first use.
HRESULT load_server(const std::string& path, LPFNGETCLASSOBJECT& get_class_object) {
  ServerTable& table = server_table();
  std::lock_guard lock(table.mutex);
  // If the library is already loaded, dlopen hands back the same handle and adds a reference. That
  // is why a match below closes this one extra reference.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return CO_E_DLLNOTFOUND;
  // The match is by handle, so two paths that name the same library share one entry.
  for (const Server& s : table.servers) {
    if (s.handle == handle) {
      dlclose(handle);  // the table holds its own reference already
      get_class_object = s.get_class_object;
      return S_OK;
    }
  }
  auto getter = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(handle, "DllGetClassObject"));
  if (!getter) {
    dlclose(handle);
    return CO_E_ERRORINDLL;
  }
  auto can_unload = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(handle, "DllCanUnloadNow"));
  // The table keeps this reference until CoFreeUnusedLibraries closes it.
  table.servers.push_back({handle, path, getter, can_unload});
  get_class_object = getter;
  return S_OK;
}

}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  com_state::Apartment& apartment = com_state::apartment();
  // Only the COINIT_APARTMENTTHREADED bit is kept. Other flags do not affect the model.
  DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
  // For example, CoInitialize followed by a multithreaded CoInitializeEx fails here without
  // counting, so that failure needs no CoUninitialize.
  if (apartment.init_count > 0 && apartment.model != model) return RPC_E_CHANGED_MODE;
  apartment.model = model;
  // The first call answers S_OK and later ones S_FALSE. Every success adds one, so each needs a
  // matching CoUninitialize.
  return apartment.init_count++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize(void) {
  com_state::Apartment& apartment = com_state::apartment();
  // Unbalanced calls are ignored, so the count never drops below zero.
  if (apartment.init_count == 0) return;
  if (--apartment.init_count > 0) return;
  // The error object may come from a server about to be unloaded.
  if (IErrorInfo* info = com_state::take_error_info()) info->Release();
  // This runs only when the count returns to zero. It unloads only servers whose DllCanUnloadNow
  // answers S_OK, and the table is shared by the whole process.
  CoFreeUnusedLibraries();
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO*, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (com_state::apartment().init_count == 0) return CO_E_NOTINITIALIZED;
  // Only in-process servers are served. Any other context is reported as not registered.
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  std::string path;
  HRESULT hr = find_server_path(rclsid, path);
  if (FAILED(hr)) return hr;
  LPFNGETCLASSOBJECT get_class_object = nullptr;
  hr = load_server(path, get_class_object);
  if (FAILED(hr)) return hr;
  return get_class_object(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  // The reference from CoGetClassObject is dropped whether or not creation worked.
  factory->Release();
  return hr;
}

void CoFreeUnusedLibraries(void) {
  ServerTable& table = server_table();
  std::lock_guard lock(table.mutex);
  // i moves on only when nothing is erased, because erase shifts the later entries down.
  for (size_t i = 0; i < table.servers.size();) {
    Server& s = table.servers[i];
    if (s.can_unload_now && s.can_unload_now() == S_OK) {
      dlclose(s.handle);
      table.servers.erase(table.servers.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

int ptest_com_loaded_server_count(void) {
  ServerTable& table = server_table();
  std::lock_guard lock(table.mutex);
  return static_cast<int>(table.servers.size());
}

int ptest_com_is_server_loaded(const char* path) {
  ServerTable& table = server_table();
  std::lock_guard lock(table.mutex);
  // RTLD_NOLOAD returns a handle only for a library that is already loaded. The extra reference it
  // takes is closed at once, before the comparison.
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return 0;
  dlclose(handle);
  for (const Server& s : table.servers)
    if (s.handle == handle) return 1;
  return 0;
}
