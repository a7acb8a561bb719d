/*
 * Calls members of COM objects by name through IDispatch. late_invoke looks the name up with
 * GetIDsOfNames, builds the argument list and maps failures to runtime errors. Late wraps a
 * Variant so the program can chain member reads, writes and calls.
 */
#include "runtime/forms/late_bound.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <algorithm>
#include <string>

namespace runtime::forms {
namespace {}  // namespace

com::Variant late_invoke(IDispatch* object, std::string_view name, WORD flags, std::vector<com::Variant> args) {
  if (!object) raise(kErrObjectVariableNotSet);
  std::string text(name);
  LPOLESTR names[] = {text.data()};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) raise(kErrNoSuchMember);
  // DISPPARAMS take the arguments last first.
  std::reverse(args.begin(), args.end());
  DISPPARAMS params{};
  // args is a copy made for this call, so reversing it leaves the caller's values untouched; an
  // empty list passes no array.
  params.rgvarg = args.empty() ? nullptr : static_cast<VARIANT*>(args.data());
  params.cArgs = static_cast<UINT>(args.size());
  DISPID put_id = DISPID_PROPERTYPUT;
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    // A property write has to name its value argument with DISPID_PROPERTYPUT.
    params.rgdispidNamedArgs = &put_id;
    params.cNamedArgs = 1;
  }
  com::Variant result;
  EXCEPINFO info{};
  UINT arg_error = 0;
  // Writes ask for no result, so result stays empty for them.
  HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params,
                              (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) ? nullptr : result.put(),
                              &info, &arg_error);
  if (hr == DISP_E_EXCEPTION) throw com::error_from_excepinfo(info);
  if (hr == DISP_E_MEMBERNOTFOUND) raise(kErrNoSuchMember);
  if (FAILED(hr)) throw com::error_from_hresult(hr);
  return result;
}

Late::Late(const com::Variant& value) : value_(value) {
  // Only a non-null dispatch value gets an object. For any other value object_ stays empty, and
  // every member call raises kErrObjectVariableNotSet.
  if (value.vt == VT_DISPATCH && value.pdispVal) object_ = com::ComPtr<IDispatch>(value.pdispVal);
}

Late Late::get(std::string_view name, std::initializer_list<com::Variant> args) const {
  // Wrapping the result lets calls chain, as in get("A").get("B").
  return Late(value(name, args));
}

com::Variant Late::value(std::string_view name, std::initializer_list<com::Variant> args) const {
  // The read asks for both METHOD and PROPERTYGET, so the name can be a property or a method that
  // returns a value.
  return late_invoke(object_.get(), name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::vector<com::Variant>(args));
}

void Late::put(std::string_view name, const com::Variant& v) const {
  late_invoke(object_.get(), name, DISPATCH_PROPERTYPUT, {v});
}

com::Variant Late::call(std::string_view name, std::initializer_list<com::Variant> args) const {
  return late_invoke(object_.get(), name, DISPATCH_METHOD, std::vector<com::Variant>(args));
}

std::string Late::to_string() const { return value_.to_string(); }
LONG Late::to_long() const { return value_.to_long(); }
bool Late::to_bool() const { return value_.to_bool(); }

}  // namespace runtime::forms
