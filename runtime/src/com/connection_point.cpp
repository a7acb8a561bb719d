// The runtime's connection point: late-bound sinks, and events fired through IDispatch::Invoke.
#include "runtime/com/connection_point.h"

#include <vector>

namespace runtime::com {

HRESULT ConnectionPoint::connect_sink(IUnknown* given, ComPtr<IUnknown>& sink) {
  if (SUCCEEDED(platform::com::ConnectionPoint::connect_sink(given, sink))) return S_OK;
  return given->QueryInterface(IID_IDispatch, sink.put_void());
}

void ConnectionPoint::fire(DISPID dispid, std::span<VARIANT> args) {
  const std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // The event interface is a dispatch interface, so every sink is called through IDispatch.
  notify_all([&](IUnknown* sink) {
    // Each sink sees the arguments as given (by-reference ones as the caller's variables).
    std::vector<VARIANT> call_args = reversed;
    DISPPARAMS params{call_args.data(), nullptr, static_cast<UINT>(call_args.size()), 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excepinfo{};
    UINT arg_err = 0;
    HRESULT hr = static_cast<IDispatch*>(sink)->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                                       &result, &excepinfo, &arg_err);
    VariantClear(&result);
    if (hr == DISP_E_EXCEPTION) {
      SysFreeString(excepinfo.bstrSource);
      SysFreeString(excepinfo.bstrDescription);
      SysFreeString(excepinfo.bstrHelpFile);
    }
  });
}

}  // namespace runtime::com
