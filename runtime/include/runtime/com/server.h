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
#include <string>
#include <string_view>

namespace runtime::com {

struct ServerClass {
  CLSID clsid;
  std::string_view prog_id;  // may be empty
  std::string_view description;
};

// S_OK, or SELFREG_E_CLASS when a key cannot be written (the registry's status of that write is
// then the thread's last error, as it is for every failure below).
HRESULT register_server(std::span<const ServerClass> classes, std::string_view module_path) noexcept;
// Removes the class keys and each ProgID that still names the class; S_OK also when they were
// already gone.
HRESULT unregister_server(std::span<const ServerClass> classes) noexcept;

// The automation marshalers an interface names as its proxy: dual interfaces use the
// type-library marshaler, dispatch-only (event) interfaces the dispatch marshaler.
inline constexpr std::string_view kOleAutomationProxy = "{00020424-0000-0000-C000-000000000046}";
inline constexpr std::string_view kDispatchProxy = "{00020420-0000-0000-C000-000000000046}";

struct ServerInterface {
  IID iid;
  std::string name;
  std::string_view proxy;
};

struct ServerTypeLibrary {
  GUID libid;
  WORD major = 0;
  WORD minor = 0;
  LCID locale = 0;
  std::string help_text;
};

// A whole server: its classes (as register_server), each interface under Interface\{iid} with
// its proxy and type library, and the type library under TypeLib\{libid}\major.minor with its
// help text, the server's path for the locale and platform, FLAGS and HELPDIR. A registration
// that stops half-way is taken back whole. S_OK, SELFREG_E_CLASS or SELFREG_E_TYPELIB.
HRESULT register_typed_server(std::span<const ServerClass> classes, std::span<const ServerInterface> interfaces,
                              const ServerTypeLibrary& library, std::string_view module_path) noexcept;
// Removes what register_typed_server writes, and the library's key when no other version is
// left in it. S_OK also when it was already gone, else SELFREG_E_CLASS.
HRESULT unregister_typed_server(std::span<const ServerClass> classes, std::span<const ServerInterface> interfaces,
                                const ServerTypeLibrary& library) noexcept;

}  // namespace runtime::com
