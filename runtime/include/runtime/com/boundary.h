// The one place where the runtime's error and COM's HRESULT + error object meet.
//
// Inside a COM method, run the body through boundary(): nothing thrown crosses the method.
//   HRESULT STDMETHODCALLTYPE put_Interval(LONG lValue) override {
//     return runtime::com::boundary([&] {
//       if (lValue > kMax) runtime::raise(kObjectErrorBase + 13651, "vlcore.WindowProc", "Too many timers");
//       m_lInterval = lValue;
//     });
//   }
// The body may return void (S_OK) or an HRESULT of its own. A runtime::Error becomes its HRESULT
// with an error object (source, description); std::bad_alloc becomes E_OUTOFMEMORY and any other
// exception E_UNEXPECTED with a description.
//
// Calling a COM method, check() turns a failure back into the runtime error that was raised:
//   runtime::com::check(timer->put_Interval(100));   // throws runtime::Error on failure
#pragma once

#include <oleauto.h>

#include "runtime/error.h"

#include <exception>
#include <new>
#include <type_traits>

namespace runtime::com {

// Makes an error object for the error, sets it for the thread and returns the error's HRESULT.
HRESULT set_error_info(const Error& error, REFIID iid = IID_NULL) noexcept;
// The same with a given HRESULT (used for failures that are not runtime errors).
HRESULT set_error_info(HRESULT hr, std::string_view source, std::string_view description,
                       REFIID iid = IID_NULL) noexcept;
// What the current exception means at a COM boundary; call only inside a catch block.
HRESULT hresult_from_current_exception(REFIID iid = IID_NULL) noexcept;

template <class Body>
HRESULT boundary(Body&& body) noexcept {
  try {
    if constexpr (std::is_same_v<std::invoke_result_t<Body&>, HRESULT>) {
      return body();
    } else {
      body();
      return S_OK;
    }
  } catch (...) { return hresult_from_current_exception(); }
}

// The runtime error a failed call stands for: the number from the HRESULT, source and
// description from the thread's error object (which is consumed), or the runtime's text for
// the number when there is none.
Error error_from_hresult(HRESULT hr);
// The same for a DISP_E_EXCEPTION from IDispatch::Invoke (frees the EXCEPINFO strings).
Error error_from_excepinfo(EXCEPINFO& info);

// Throws error_from_hresult(hr) when hr is a failure; returns hr (S_OK, S_FALSE ...) otherwise.
HRESULT check(HRESULT hr);
// As check(), but the error object is believed only when the object says through
// ISupportErrorInfo that interface `iid` sets it (as a careful client does).
HRESULT check(HRESULT hr, IUnknown* object, REFIID iid);

}  // namespace runtime::com
