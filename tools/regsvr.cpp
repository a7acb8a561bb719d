// regsvr [-u] path/to/server.so: registers (or with -u unregisters) an in-process COM server by
// calling its DllRegisterServer (DllUnregisterServer).
#include <objbase.h>
#include <windows.h>

#include "platform/registry_store.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// What a failed registration's result means and, when the registry gave one (the thread's last
// error after the call), the reason.
std::string failure_text(HRESULT hr, DWORD last_error) {
  // Builds the message in two parts: a phrase chosen by the HRESULT, then a reason chosen by the
  // thread's last error; an unlisted last error adds no reason.
  std::string text;
  switch (hr) {
    case SELFREG_E_CLASS: text = "its classes could not be written to or removed from the registry"; break;
    case SELFREG_E_TYPELIB: text = "its type library could not be written to the registry"; break;
    case E_OUTOFMEMORY: text = "there was not enough memory"; break;
    default: text = "the server reported a failure of its own"; break;
  }
  // Filled only in the registry cases, where the store's name goes into the message.
  char store[4096] = {};
  switch (last_error) {
    case ERROR_KEY_DELETED:
      return text +
             ", because a key was deleted while it was being written: another registration or "
             "unregistration of the same server ran at the same time. Run regsvr again once it has finished";
    case ERROR_ACCESS_DENIED:
    case ERROR_REGISTRY_CORRUPT:
    case ERROR_REGISTRY_IO_FAILED: {
      char reason[512] = {};
      // An empty reason gives the general message instead of naming the store.
      platform_registry_store(store, sizeof store, reason, sizeof reason);
      if (!*reason) return text + ", because the registry may not be written there";
      return text + ", because the registry \"" + store + "\" cannot be used: " + reason;
    }
    case ERROR_NOT_ENOUGH_MEMORY: return text + ", because there was not enough memory";
    default: return text;
  }
}

int usage() {
  std::fprintf(stderr, "usage: regsvr [-u] path/to/server.so\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  const char* path = nullptr;
  // "-u" is taken once and the first argument not starting with '-' is the path; a second "-u", a
  // second path or any other dash option gives the usage text and exit code 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-u") == 0 && !unregister) unregister = true;
    else if (!path && argv[i][0] != '-') path = argv[i];
    else return usage();
  }
  if (!path) return usage();

  // A bare file name would make dlopen search the library path instead of the current folder.
  std::string file = std::strchr(path, '/') ? path : std::string("./") + path;
  // RTLD_NOW resolves every symbol at load time, so a server with an unresolved dependency fails
  // here with dlerror's text instead of part way through registering.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "regsvr: cannot load %s: %s\n", path, dlerror());
    return 1;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto function = reinterpret_cast<LPFNREGISTERSERVER>(dlsym(module, entry));
  if (!function) {
    std::fprintf(stderr, "regsvr: %s was loaded, but the %s entry point was not found.\n", path, entry);
    dlclose(module);
    return 1;
  }
  // Cleared first so that a nonzero last error afterwards can only come from the entry point, not
  // from an earlier call.
  SetLastError(0);
  HRESULT hr = function();
  // Taken straight after the call, before dlclose runs.
  const DWORD why = GetLastError();
  dlclose(module);
  if (FAILED(hr)) {
    std::fprintf(stderr, "regsvr: %s in %s failed with error code 0x%08X: %s.\n", entry, path,
                 static_cast<unsigned>(hr), failure_text(hr, why).c_str());
    return 1;
  }
  std::printf("%s in %s succeeded.\n", entry, path);
  // Exit codes: 0 on success, 1 when loading, finding the entry point or the call fails, 2 for bad
  // arguments.
  return 0;
}
