// The in-process server's class objects and unload check.
#include "vlClassTable.h"
#include "vlExports.h"

#include "runtime/com/module.h"

VLCORE_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  const vlcore::ClassEntry* entry = vlcore::FindClass(rclsid);
  if (!entry || !entry->classObject) return CLASS_E_CLASSNOTAVAILABLE;
  return entry->classObject(rclsid, riid, ppv);
}

// Running timers are objects held by their thread's timer table, so they keep the library
// loaded as well.
VLCORE_EXPORT HRESULT DllCanUnloadNow() { return runtime::com::can_unload_now(); }
