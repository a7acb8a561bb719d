// The library's subclassing front object. It holds no state of its own: every instance
// forwards to the subclass module and reads the calling thread's state.
#pragma once

#include "vlcore/vlGSubclass.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

namespace vlcore {

class vlGSubclass final : public runtime::com::Object<vlGSubclass, _vlGSubclass> {
 public:
  static constexpr CLSID clsid = CLSID_vlGSubclass;

  HRESULT STDMETHODCALLTYPE AttachMessage(vlISubclass* iwp, LONG hwnd, LONG iMsg) override;
  HRESULT STDMETHODCALLTYPE DetachMessage(vlISubclass* iwp, LONG hwnd, LONG iMsg) override;
  HRESULT STDMETHODCALLTYPE get_CurrentMessage(LONG* message) override;
  HRESULT STDMETHODCALLTYPE CallOldWindowProc(LONG hwnd, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam,
                                              LONG_PTR* result) override;

  static const runtime::com::DispatchTable<vlGSubclass>& dispatch_table();
};

}  // namespace vlcore
