// The class factory of a creatable class, and the body of DllGetClassObject.
//
// A creatable class names its CLSID:
//   class vlCTimer : public Object<vlCTimer, _vlCTimer, ConnectionPointContainer> {
//    public:
//     static constexpr CLSID clsid = MakeGuid("{C3479B32-702F-11D3-9F15-0080AD2E8A32}");
//     ...
//   };
//   extern "C" __attribute__((visibility("default")))
//   HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
//     return runtime::com::get_class_object<vlCTimer, vlRegistry>(rclsid, riid, ppv);
//   }
//   extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
//     return runtime::com::can_unload_now();
//   }
#pragma once

#include <objbase.h>

#include "runtime/com/boundary.h"
#include "runtime/com/module.h"
#include "runtime/com/object.h"

namespace runtime::com {

template <class T>
class ClassFactory : public Object<ClassFactory<T>, IClassFactory> {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    return boundary([&] { return make<T>()->QueryInterface(riid, ppvObject); });
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override {
    lock_module(fLock != FALSE);
    return S_OK;
  }
};

// Answers for the listed classes (each with a static `clsid`); CLASS_E_CLASSNOTAVAILABLE else.
template <class... Classes>
HRESULT get_class_object(REFCLSID rclsid, REFIID riid, void** ppv) noexcept {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  HRESULT hr = CLASS_E_CLASSNOTAVAILABLE;
  bool found = false;
  ((!found && rclsid == Classes::clsid
        ? void((found = true, hr = boundary([&] { return make<ClassFactory<Classes>>()->QueryInterface(riid, ppv); })))
        : void()),
   ...);
  return hr;
}

}  // namespace runtime::com
