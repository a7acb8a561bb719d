// A loadable module for the module-handle tests: it finds its own module handle from the
// address of one of its functions, as a component library does.
#include "winbase.h"

extern "C" __attribute__((visibility("default"))) HMODULE ptest_module_self() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ptest_module_self), &self);
  return self;
}

extern "C" __attribute__((visibility("default"))) int ptest_module_answer() { return 42; }
