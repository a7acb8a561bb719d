// IDispatch plumbing shared by the picture and font objects: names to DISPIDs, the arguments
// of one Invoke call, and the answer for a member that failed.
#pragma once

#include <oleauto.h>

#include <span>
#include <string_view>

namespace platform::ole {

struct DispatchName {
  std::string_view name;
  DISPID dispid;
};

// GetIDsOfNames over a table: names compare ignoring ASCII case; parameter names are not
// offered, so every name after the first is DISPID_UNKNOWN with DISP_E_UNKNOWNNAME.
HRESULT ids_of_names(std::span<const DispatchName> table, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids);

// The arguments of one Invoke call, read in natural order (the first argument is index 0).
class DispatchArgs {
 public:
  DispatchArgs(DISPPARAMS* params, UINT* arg_err) : params_(params), arg_err_(arg_err) {}

  // A method call or property get with between `min` and `max` positional arguments.
  HRESULT expect_call(UINT min, UINT max) const;
  // A property put: one value, named DISPID_PROPERTYPUT or given alone.
  HRESULT expect_put() const;

  UINT size() const { return params_ ? params_->cArgs : 0; }
  // The argument converted to `vt` in `out` (VariantInit'ed by the caller, who clears it).
  // DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with the argument's position on failure.
  HRESULT get(UINT index, VARTYPE vt, VARIANT& out) const;
  HRESULT get_long(UINT index, LONG& out) const;
  HRESULT get_short(UINT index, SHORT& out) const;
  HRESULT get_double(UINT index, double& out) const;
  HRESULT get_bool(UINT index, bool& out) const;
  // The property put's value (index 0 of a put).
  HRESULT put_value(VARTYPE vt, VARIANT& out) const { return get(0, vt, out); }

 private:
  VARIANT& at(UINT index) const { return params_->rgvarg[params_->cArgs - 1 - index]; }

  DISPPARAMS* params_;
  UINT* arg_err_;
};

inline bool is_get(WORD flags) { return (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0; }
inline bool is_put(WORD flags) { return (flags & DISPATCH_PROPERTYPUT) != 0; }

// What Invoke answers when the member itself failed with `hr`: DISP_E_EXCEPTION with the
// error in the EXCEPINFO, or `hr` itself when the caller gave none.
HRESULT member_failed(HRESULT hr, EXCEPINFO* info);

// A result variant from a value (nothing when the caller wants no result).
void set_result(VARIANT* result, LONG value);
void set_result(VARIANT* result, SHORT value);
void set_result(VARIANT* result, double value);
void set_result_bool(VARIANT* result, bool value);
// Takes over the string.
void set_result(VARIANT* result, BSTR value);

}  // namespace platform::ole
