#include "ComponentRegistration.h"

#include "vlcore/vlcore_ids.h"
#include "vlpages.h"

#include "objbase.h"
#include "windows.h"

#include <array>

namespace {

struct Component {
  std::string_view sFile;
  const CLSID& clsid;  // one class of the library, enough to tell whether it is registered
};

// The registration is missing, names no class, or names a file that is not there.
bool NeedsRegistration(HRESULT hr) {
  return hr == REGDB_E_CLASSNOTREG || hr == CO_E_DLLNOTFOUND || hr == CO_E_ERRORINDLL;
}

HRESULT TryCreate(const CLSID& clsid) {
  IUnknown* object = nullptr;
  const HRESULT hr =
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object));
  if (object) object->Release();
  return hr;
}

// The library's own registration, as the registration tool calls it; "" on success.
std::string Register(const std::string& sPath) {
  HMODULE module = LoadLibraryA(sPath.c_str());
  if (!module) return "it cannot be loaded";
  std::string problem;
  auto entry = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, "DllRegisterServer"));
  if (!entry) {
    problem = "it has no registration entry";
  } else if (FAILED(entry())) {
    problem = "its registration failed";
  }
  FreeLibrary(module);
  return problem;
}

}  // namespace

std::vector<std::string> RegisterMissingComponents(std::string_view sFolder) {
  const std::array<Component, 2> components{
      {{kComponentLibraries[0], CLSID_vlRegistry}, {kComponentLibraries[1], CLSID_vlPageDocument}}};
  std::vector<std::string> failures;
  for (const Component& c : components) {
    if (!NeedsRegistration(TryCreate(c.clsid))) continue;
    const std::string path = std::string(sFolder) + "/" + std::string(c.sFile);
    std::string problem = Register(path);
    if (problem.empty() && NeedsRegistration(TryCreate(c.clsid))) problem = "its classes still cannot be created";
    if (!problem.empty()) failures.push_back(path + ": " + problem);
  }
  return failures;
}
