/*
 * IDispatch helpers for the picture and font objects: name lookup against a table, argument checks
 * and conversion for one Invoke call, and the writing of results and member failures. DispatchArgs
 * reads rgvarg back to front so that index 0 is the first argument, and every typed getter goes
 * through get and VariantChangeType.
 */
#include "ole/dispatch_support.h"

#include "platform/ascii.h"

namespace platform::ole {

HRESULT ids_of_names(std::span<const DispatchName> table, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) {
  // GetIDsOfNames accepts only IID_NULL as riid.
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (count == 0) return S_OK;
  if (!names || !ids) return E_POINTER;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  // With the picture table, names {"width", "x"} give ids {DISPID_PICT_WIDTH, DISPID_UNKNOWN} and
  // the answer DISP_E_UNKNOWNNAME, even though the member was found.
  HRESULT hr = count > 1 ? DISP_E_UNKNOWNNAME : S_OK;  // the parameter names
  std::string_view wanted = names[0] ? std::string_view(names[0]) : std::string_view();
  for (const DispatchName& entry : table) {
    if (platform::equal_ignoring_ascii_case(entry.name, wanted)) {
      ids[0] = entry.dispid;
      return hr;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchArgs::expect_call(UINT min, UINT max) const {
  // A positive cArgs with no rgvarg is caught before any argument is read.
  if (params_ && params_->cArgs > 0 && !params_->rgvarg) return E_POINTER;
  if (params_ && params_->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  UINT n = size();
  if (n < min || n > max) return DISP_E_BADPARAMCOUNT;
  return S_OK;
}

HRESULT DispatchArgs::expect_put() const {
  if (!params_ || params_->cArgs != 1 || !params_->rgvarg) return DISP_E_BADPARAMCOUNT;
  if (params_->cNamedArgs > 1) return DISP_E_BADPARAMCOUNT;
  // A lone unnamed value also passes: cNamedArgs 0 with cArgs 1.
  if (params_->cNamedArgs == 1 && (!params_->rgdispidNamedArgs || params_->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
    return DISP_E_PARAMNOTFOUND;
  return S_OK;
}

HRESULT DispatchArgs::get(UINT index, VARTYPE vt, VARIANT& out) const {
  if (index >= size()) return DISP_E_PARAMNOTFOUND;
  HRESULT hr = VariantChangeType(&out, &at(index), 0, vt);
  // puArgErr takes the rgvarg position, so index 0 of three arguments is reported as 2.
  if (FAILED(hr) && arg_err_) *arg_err_ = params_->cArgs - 1 - index;
  return hr;
}

HRESULT DispatchArgs::get_long(UINT index, LONG& out) const {
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = get(index, VT_I4, v);
  if (SUCCEEDED(hr)) out = v.lVal;
  return hr;
}

HRESULT DispatchArgs::get_short(UINT index, SHORT& out) const {
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = get(index, VT_I2, v);
  if (SUCCEEDED(hr)) out = v.iVal;
  return hr;
}

HRESULT DispatchArgs::get_double(UINT index, double& out) const {
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = get(index, VT_R8, v);
  if (SUCCEEDED(hr)) out = v.dblVal;
  return hr;
}

HRESULT DispatchArgs::get_bool(UINT index, bool& out) const {
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = get(index, VT_BOOL, v);
  // Any VARIANT_BOOL other than VARIANT_FALSE reads as true.
  if (SUCCEEDED(hr)) out = v.boolVal != VARIANT_FALSE;
  return hr;
}

HRESULT member_failed(HRESULT hr, EXCEPINFO* info) {
  if (!info) return hr;
  *info = EXCEPINFO{};
  // Everything else in the EXCEPINFO has just been zeroed, so only scode carries the error back.
  info->scode = hr;
  return DISP_E_EXCEPTION;
}

// The result is an [out] value: whatever the caller left in it is not ours to free.
void set_result(VARIANT* result, LONG value) {
  // VariantInit only sets vt to VT_EMPTY, so the caller's old contents are overwritten and not
  // freed.
  if (!result) return;
  VariantInit(result);
  result->vt = VT_I4;
  result->lVal = value;
}

void set_result(VARIANT* result, SHORT value) {
  if (!result) return;
  VariantInit(result);
  result->vt = VT_I2;
  result->iVal = value;
}

void set_result(VARIANT* result, double value) {
  if (!result) return;
  VariantInit(result);
  result->vt = VT_R8;
  result->dblVal = value;
}

void set_result_bool(VARIANT* result, bool value) {
  if (!result) return;
  VariantInit(result);
  result->vt = VT_BOOL;
  result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void set_result(VARIANT* result, BSTR value) {
  if (!result) {
    // Freed here, so the string is taken over on every path.
    SysFreeString(value);
    return;
  }
  VariantInit(result);
  result->vt = VT_BSTR;
  result->bstrVal = value;
}

}  // namespace platform::ole
