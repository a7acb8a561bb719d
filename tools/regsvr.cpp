// regsvr [-u] path/to/server.so: registers (or with -u unregisters) an in-process COM server by
// calling its DllRegisterServer (DllUnregisterServer).
#include <objbase.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr, "usage: regsvr [-u] path/to/server.so\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-u") == 0 && !unregister)
      unregister = true;
    else if (!path && argv[i][0] != '-')
      path = argv[i];
    else
      return usage();
  }
  if (!path) return usage();

  // A bare file name would make dlopen search the library path instead of the current folder.
  std::string file = std::strchr(path, '/') ? path : std::string("./") + path;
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
  HRESULT hr = function();
  dlclose(module);
  if (FAILED(hr)) {
    std::fprintf(stderr, "regsvr: %s in %s failed with error code 0x%08X.\n", entry, path, static_cast<unsigned>(hr));
    return 1;
  }
  std::printf("%s in %s succeeded.\n", entry, path);
  return 0;
}
