// Registration of an in-process server's classes under HKEY_CLASSES_ROOT, for
// DllRegisterServer and DllUnregisterServer:
//
//   HKCR\CLSID\{clsid}                    (default) = description
//   HKCR\CLSID\{clsid}\InprocServer32     (default) = path of the server, ThreadingModel = Apartment
//   HKCR\CLSID\{clsid}\ProgID             (default) = prog_id          (when there is one)
//   HKCR\<prog_id>                        (default) = description, \CLSID (default) = {clsid}
//
//   static const runtime::com::ServerClass kClasses[] = {
//       {vlCTimer::clsid, "vlcore.vlCTimer", "vlCTimer"}, ...};
//   extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
//     return runtime::com::register_server(kClasses, runtime::com::this_module_path());
//   }
//   extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
//     return runtime::com::unregister_server(kClasses);
//   }
#pragma once

#include <objbase.h>

#include "runtime/com/module.h"

#include <span>
#include <string_view>

namespace runtime::com {

struct ServerClass {
  CLSID clsid;
  std::string_view prog_id;  // may be empty
  std::string_view description;
};

// S_OK, or SELFREG_E_CLASS when a key cannot be written.
HRESULT register_server(std::span<const ServerClass> classes, std::string_view module_path) noexcept;
// Removes the class keys and each ProgID that still names the class; S_OK also when they were
// already gone.
HRESULT unregister_server(std::span<const ServerClass> classes) noexcept;

}  // namespace runtime::com
