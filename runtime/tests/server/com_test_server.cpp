// A tiny in-process server for the end-to-end tests: the test counter class, created by CLSID.
#include "../test_counter.h"

#define SERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const runtime::com::ServerClass kClasses[] = {
    {Counter::clsid, "quorvel.TestCounter", "Quorvel test counter"},
};

}  // namespace

SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  return runtime::com::get_class_object<Counter>(rclsid, riid, ppv);
}

SERVER_EXPORT HRESULT DllCanUnloadNow() { return runtime::com::can_unload_now(); }

SERVER_EXPORT HRESULT DllRegisterServer() {
  return runtime::com::register_server(kClasses, runtime::com::this_module_path());
}

SERVER_EXPORT HRESULT DllUnregisterServer() { return runtime::com::unregister_server(kClasses); }
