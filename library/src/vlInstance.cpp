#include "vlInstance.h"

#include "winbase.h"

namespace vlcore {
namespace {

// Any object of this shared object names it.
const char kAnchor = 0;

}  // namespace

HINSTANCE LibraryInstance() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          &kAnchor, &module))
    return nullptr;
  return module;
}

}  // namespace vlcore
