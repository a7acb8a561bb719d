// Late-bound calls for the tests: arguments in natural order, named ones by DISPID.
#pragma once

#include "runtime/com/com.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Holds what one Invoke gave back: its HRESULT, result, exception fields and bad argument index.
// Copying is deleted because the destructor frees the three exception strings, and two copies
// would free them twice.
struct DispatchCall {
  HRESULT hr = S_OK;
  runtime::com::Variant result;
  EXCEPINFO excepinfo{};
  // Starts at 0xFFFF; the tests read it only after an argument error.
  UINT arg_err = 0xFFFF;

  DispatchCall() = default;
  DispatchCall(const DispatchCall&) = delete;
  ~DispatchCall() {
    SysFreeString(excepinfo.bstrSource);
    SysFreeString(excepinfo.bstrDescription);
    SysFreeString(excepinfo.bstrHelpFile);
  }
  std::string source() const { return std::string(runtime::com::bstr_view(excepinfo.bstrSource)); }
  std::string description() const { return std::string(runtime::com::bstr_view(excepinfo.bstrDescription)); }
};

// Looks up one member name and fails the test on any HRESULT but S_OK, then returns the id as the
// call left it.
inline DISPID dispid_of(IDispatch* object, const char* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << name;
  return id;
}

// positional: natural order; named: (DISPID, value) pairs.
inline void call(DispatchCall& out, IDispatch* object, DISPID id, WORD flags,
                 std::vector<runtime::com::Variant> positional,
                 std::vector<std::pair<DISPID, runtime::com::Variant>> named = {}) {
  // IDispatch takes its arguments in reverse order with the named ones first, each matching
  // rgdispidNamedArgs by index. So positional {a, b} with named {(n, v)} gives args {v, b, a} and
  // ids {n}.
  std::vector<VARIANT> args;
  std::vector<DISPID> ids;
  for (auto& [named_id, value] : named) {
    args.push_back(value);
    ids.push_back(named_id);
  }
  for (auto it = positional.rbegin(); it != positional.rend(); ++it) args.push_back(*it);
  DISPPARAMS params{args.data(), ids.data(), static_cast<UINT>(args.size()), static_cast<UINT>(ids.size())};
  out.hr =
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, out.result.put(), &out.excepinfo, &out.arg_err);
}
