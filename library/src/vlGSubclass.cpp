/*
 * Forwards late-bound subclassing calls to the subclass module. AttachMessage and DetachMessage
 * add or remove a client for one window message, and CurrentMessage reads the message in progress.
 * CallOldWindowProc hands a message to the window's previous procedure. Window handles arrive as
 * Long and are widened through WindowOf. Work that can raise runs inside runtime::com::boundary,
 * which yields the returned HRESULT.
 */
#include "vlGSubclass.h"

#include "vlErrors.h"
#include "vlSubclass.h"

#include "runtime/com/boundary.h"
#include "runtime/error_numbers.h"

namespace vlcore {
namespace {

// A window handle passed as Long: handles are small values that fit in 32 bits.
HWND WindowOf(LONG hwnd) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(hwnd)); }

// "Object variable or With block variable not set": a client must be an object.

}  // namespace

HRESULT vlGSubclass::AttachMessage(vlISubclass* iwp, LONG hwnd, LONG iMsg) {
  return runtime::com::boundary([&] {
    // A null client raises through RaiseWindowProcError, which decides by the number whether the
    // object-error base and a source are added.
    if (!iwp) RaiseWindowProcError(runtime::kErrObjectVariableNotSet);
    AttachClient(iwp, WindowOf(hwnd), iMsg);
  });
}

HRESULT vlGSubclass::DetachMessage(vlISubclass* iwp, LONG hwnd, LONG iMsg) {
  return runtime::com::boundary([&] {
    // Detaching a null client does nothing, whereas attaching one raises.
    if (iwp) DetachClient(iwp, WindowOf(hwnd), iMsg);
  });
}

HRESULT vlGSubclass::get_CurrentMessage(LONG* message) {
  // A null out-pointer is refused before anything is read.
  if (!message) return E_POINTER;
  *message = CurrentMessage();
  return S_OK;
}

HRESULT vlGSubclass::CallOldWindowProc(LONG hwnd, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam, LONG_PTR* result) {
  // Checked outside boundary, so a null result never reaches the forwarded call.
  if (!result) return E_POINTER;
  return runtime::com::boundary([&] {
    *result = vlcore::CallOldWindowProc(WindowOf(hwnd), static_cast<UINT>(iMsg), static_cast<WPARAM>(wParam), lParam);
  });
}

const runtime::com::DispatchTable<vlGSubclass>& vlGSubclass::dispatch_table() {
  using namespace runtime::com;
  // Function-local static: built once on first use, and C++ makes that initialisation thread-safe.
  static const DispatchTable<vlGSubclass> table{
      method<&vlGSubclass::AttachMessage>("AttachMessage", dispidAttachMessage, {"iwp", "hwnd", "iMsg"}),
      method<&vlGSubclass::DetachMessage>("DetachMessage", dispidDetachMessage, {"iwp", "hwnd", "iMsg"}),
      property_get<&vlGSubclass::get_CurrentMessage>("CurrentMessage", dispidCurrentMessage),
      // wParam, lParam and the result are pointer-sized: they travel as 64-bit integers.
      Member<vlGSubclass>{"CallOldWindowProc",
                          dispidCallOldWindowProc,
                          MemberKind::Method,
                          {Param(VT_I4, "hwnd"), Param(VT_I4, "iMsg"), Param(VT_I8, "wParam"), Param(VT_I8, "lParam")},
                          [](vlGSubclass& self, Args& args, VARIANT& result) -> HRESULT {
                            // Stays 0 unless the call succeeds.
                            LONG_PTR answer = 0;
                            HRESULT hr =
                                self.CallOldWindowProc(args[0].lVal, args[1].lVal, static_cast<LONG_PTR>(args[2].llVal),
                                                       static_cast<LONG_PTR>(args[3].llVal), &answer);
                            // A failed call leaves the result VARIANT as the table handed it.
                            if (SUCCEEDED(hr)) {
                              // VT_I8 keeps a pointer-sized answer whole instead of cutting it to
                              // 32 bits.
                              result.vt = VT_I8;
                              result.llVal = answer;
                            }
                            return hr;
                          }},
  };
  return table;
}

}  // namespace vlcore
