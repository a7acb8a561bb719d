// The in-process server's class objects and unload check.
#include "vlClassTable.h"
#include "vlExports.h"
#include "vlSubclass.h"

#include "runtime/com/module.h"

VLCORE_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  const vlcore::ClassEntry* entry = vlcore::FindClass(rclsid);
  if (!entry || !entry->classObject) return CLASS_E_CLASSNOTAVAILABLE;
  return entry->classObject(rclsid, riid, ppv);
}

// Running timers are objects held by their thread's timer table, so they keep the library
// loaded as well. A subclassed window has the library's code as its window procedure whether
// or not an object of the library is alive.
VLCORE_EXPORT HRESULT DllCanUnloadNow() {
  if (vlcore::AnyWindowSubclassed()) return S_FALSE;
  return runtime::com::can_unload_now();
}
