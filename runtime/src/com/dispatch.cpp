// IDispatch from a member table: names to DISPIDs, and Invoke's argument placement,
// conversion and error reporting.
#include "runtime/com/dispatch.h"

#include "platform/ascii.h"
#include "runtime/com/com_ptr.h"
#include "runtime/error_numbers.h"

#include <cctype>
#include <stdexcept>
#include <string>

namespace runtime::com {

// ---- Args -------------------------------------------------------------------------------------

namespace {

// The argument as the requested type: read directly when it has it, converted otherwise.
Variant as_type(const VARIANT& v, VARTYPE vt) { return Variant(v).converted(vt); }

}  // namespace

// Reads the field directly when the argument already has that exact type; any other type, a
// by-reference one included, goes through VariantChangeType and raises a runtime error when it
// cannot be converted. The other numeric readers follow the same pattern.
LONG Args::i4(size_t i) const {
  const VARIANT& v = (*this)[i];
  if (v.vt == VT_I4) return v.lVal;
  return as_type(v, VT_I4).lVal;
}

SHORT Args::i2(size_t i) const {
  const VARIANT& v = (*this)[i];
  if (v.vt == VT_I2) return v.iVal;
  return as_type(v, VT_I2).iVal;
}

BYTE Args::ui1(size_t i) const {
  const VARIANT& v = (*this)[i];
  if (v.vt == VT_UI1) return v.bVal;
  return as_type(v, VT_UI1).bVal;
}

double Args::r8(size_t i) const {
  const VARIANT& v = (*this)[i];
  if (v.vt == VT_R8) return v.dblVal;
  return as_type(v, VT_R8).dblVal;
}

bool Args::boolean(size_t i) const {
  const VARIANT& v = (*this)[i];
  if (v.vt == VT_BOOL) return v.boolVal != VARIANT_FALSE;
  return as_type(v, VT_BOOL).boolVal != VARIANT_FALSE;
}

// A BSTR is read in place; anything else is converted to text, so a VT_BOOL gives "True" or
// "False".
std::string Args::str(size_t i) const {
  const VARIANT& v = (*this)[i];
  if (v.vt == VT_BSTR) return std::string(bstr_view(v.bstrVal));
  return Variant(v).to_string();
}

// Only VT_DISPATCH, plain or by reference, is accepted; anything else raises a type mismatch. The
// pointer is returned without an AddRef.
IDispatch* Args::dispatch(size_t i) const {
  const VARIANT& v = (*this)[i];
  if (v.vt == VT_DISPATCH) return v.pdispVal;
  if (v.vt == (VT_DISPATCH | VT_BYREF)) return *v.ppdispVal;
  raise(kErrTypeMismatch);
}

IUnknown* Args::unknown(size_t i) const {
  const VARIANT& v = (*this)[i];
  if (v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH) return v.punkVal;
  if (v.vt == (VT_UNKNOWN | VT_BYREF) || v.vt == (VT_DISPATCH | VT_BYREF)) return *v.ppunkVal;
  raise(kErrTypeMismatch);
}

// ---- The table --------------------------------------------------------------------------------

namespace dispatch_detail {
namespace {

bool is_put(MemberKind kind) { return kind == MemberKind::PropertyPut || kind == MemberKind::PropertyPutRef; }

// Kinds are tried in a fixed order, and the first kind present in flags that has an entry with
// this DISPID wins; MemberKind values are used as the DISPATCH_ flag bits. For a call flagged as
// both method and property get, a method with the DISPID is chosen over its getter.
int find_entry(std::span<const EntryView> entries, DISPID dispid, WORD flags) {
  constexpr MemberKind kOrder[] = {MemberKind::Method, MemberKind::PropertyGet, MemberKind::PropertyPut,
                                   MemberKind::PropertyPutRef};
  for (MemberKind kind : kOrder) {
    if (!(flags & static_cast<WORD>(kind))) continue;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].dispid == dispid && entries[i].kind == kind) return static_cast<int>(i);
  }
  return -1;
}

// DISP_E_EXCEPTION with the error's source and description in EXCEPINFO; without an EXCEPINFO
// the failure itself is returned and the error object stays for GetErrorInfo.
HRESULT report_failure(HRESULT hr, EXCEPINFO* excepinfo) {
  if (!excepinfo) return hr;
  *excepinfo = EXCEPINFO{};
  excepinfo->scode = hr;
  ComPtr<IErrorInfo> info;
  std::string description;
  if (GetErrorInfo(0, info.put()) == S_OK && info) {
    info->GetSource(&excepinfo->bstrSource);
    info->GetDescription(&excepinfo->bstrDescription);
    info->GetHelpFile(&excepinfo->bstrHelpFile);
    info->GetHelpContext(&excepinfo->dwHelpContext);
  }
  // A null BSTR also has byte length 0, so a missing description is filled the same way as an
  // empty one.
  if (SysStringByteLen(excepinfo->bstrDescription) == 0) {
    description = standard_error_description(error_number_from_hresult(hr));
    if (description.empty()) description = "Automation error";
    SysFreeString(excepinfo->bstrDescription);
    excepinfo->bstrDescription = SysAllocStringLen(description.data(), static_cast<UINT>(description.size()));
  }
  return DISP_E_EXCEPTION;
}

}  // namespace

// The first name is the member, matched ignoring ASCII case, first match winning; each later name
// gets its zero-based position among the parameters of any entry sharing that DISPID. For Move(X,
// Y), names {"move", "y"} give {Move's DISPID, 1}. An unknown parameter name stays DISPID_UNKNOWN
// and makes the result DISP_E_UNKNOWNNAME while the other ids are still filled.
HRESULT get_ids_of_names(std::span<const EntryView> entries, REFIID riid, LPOLESTR* names, UINT count,
                         DISPID* ids) noexcept {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (UINT k = 0; k < count; ++k) ids[k] = DISPID_UNKNOWN;
  const EntryView* member = nullptr;
  if (names[0])
    for (const EntryView& e : entries)
      if (platform::equal_ignoring_ascii_case(e.name, names[0])) {
        member = &e;
        break;
      }
  if (!member) return DISP_E_UNKNOWNNAME;
  ids[0] = member->dispid;
  HRESULT hr = S_OK;
  for (UINT k = 1; k < count; ++k) {
    for (const EntryView& e : entries) {
      if (e.dispid != member->dispid || !names[k]) continue;
      const std::vector<Param>& params = *e.params;
      for (size_t i = 0; i < params.size() && ids[k] == DISPID_UNKNOWN; ++i)
        if (!params[i].name.empty() && platform::equal_ignoring_ascii_case(params[i].name, names[k]))
          ids[k] = static_cast<DISPID>(i);
    }
    if (ids[k] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT invoke(std::span<const EntryView> entries, std::span<const AnyCall> calls, ErasedCall call_entry, void* self,
               DISPID dispid, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepinfo,
               UINT* arg_err) noexcept {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  if ((params->cArgs && !params->rgvarg) || params->cNamedArgs > params->cArgs ||
      (params->cNamedArgs && !params->rgdispidNamedArgs))
    return E_INVALIDARG;
  int index = find_entry(entries, dispid, flags);
  if (index < 0) return DISP_E_MEMBERNOTFOUND;
  const EntryView& entry = entries[static_cast<size_t>(index)];
  const std::vector<Param>& declared = *entry.params;
  const size_t count = declared.size();
  const bool put = is_put(entry.kind);
  // A put's last declared parameter is the assigned value, reachable only through the
  // DISPID_PROPERTYPUT named argument; validate ensures a put has that parameter.
  const size_t positional_limit = put ? count - 1 : count;

  try {
    // Natural position -> index in rgvarg (which holds the arguments last first).
    std::vector<int> slot(count, -1);
    const UINT named = params->cNamedArgs;
    const UINT positional = params->cArgs - named;
    if (positional > positional_limit) return DISP_E_BADPARAMCOUNT;
    // rgvarg holds the named arguments first, then the positional ones last first: with 3
    // arguments of which 1 is named, positions 0 and 1 come from rgvarg[2] and rgvarg[1], and the
    // named one is rgvarg[0], which is why slot[target] becomes j below.
    for (UINT k = 0; k < positional; ++k) slot[k] = static_cast<int>(params->cArgs - 1 - k);
    for (UINT j = 0; j < named; ++j) {
      DISPID id = params->rgdispidNamedArgs[j];
      size_t target = 0;
      if (id == DISPID_PROPERTYPUT && put) {
        target = count - 1;
      } else if (id >= 0 && static_cast<size_t>(id) < positional_limit) {
        target = static_cast<size_t>(id);
      } else {
        if (arg_err) *arg_err = j;
        return DISP_E_PARAMNOTFOUND;
      }
      // A parameter given twice, by name and position or by two names, fails with arg_err set to
      // that named argument's index.
      if (slot[target] != -1) {
        if (arg_err) *arg_err = j;
        return DISP_E_PARAMNOTFOUND;
      }
      slot[target] = static_cast<int>(j);
    }

    std::vector<Variant> storage(count);
    std::vector<VARIANT*> args(count);
    for (size_t i = 0; i < count; ++i) {
      const Param& p = declared[i];
      VARIANT* src = slot[i] >= 0 ? &params->rgvarg[slot[i]] : nullptr;
      // A caller skips an optional argument either by leaving it out or by passing VT_ERROR with
      // DISP_E_PARAMNOTFOUND; both are handled alike.
      const bool missing = !src || (src->vt == VT_ERROR && src->scode == DISP_E_PARAMNOTFOUND);
      const VARTYPE base = static_cast<VARTYPE>(p.type == VT_VARIANT ? p.type : p.type & ~VT_BYREF);
      if (missing) {
        if (!p.optional) return DISP_E_PARAMNOTOPTIONAL;
        if (!p.default_value) {
          storage[i] = Variant::missing();
        } else if (base == VT_VARIANT) {
          storage[i] = *p.default_value;
        } else {
          // The declared default is converted to the declared type; a failure here is returned
          // without arg_err, as no argument was given.
          HRESULT hr = VariantChangeType(&storage[i], &*p.default_value, VARIANT_ALPHABOOL, base);
          if (FAILED(hr)) return hr;
        }
        args[i] = &storage[i];
        continue;
      }
      // An exact match, by-reference bit included, passes the caller's own VARIANT, so a
      // by-reference argument reaches the caller's variable; a converted one is a by-value copy
      // held in storage until the call returns.
      if (p.type == VT_VARIANT || src->vt == p.type) {
        args[i] = src;
        continue;
      }
      HRESULT hr = VariantChangeType(&storage[i], src, VARIANT_ALPHABOOL, base);
      if (FAILED(hr)) {
        // arg_err reports the index in rgvarg, not the declared position.
        if (arg_err) *arg_err = static_cast<UINT>(slot[i]);
        return hr;
      }
      args[i] = &storage[i];
    }

    Variant value;
    Args call_args(args);
    HRESULT hr;
    try {
      hr = call_entry(calls[static_cast<size_t>(index)], self, call_args, value);
    } catch (...) { hr = hresult_from_current_exception(); }
    if (FAILED(hr)) return report_failure(hr, excepinfo);
    // The value passes to the caller, who then owns it; without a result pointer it is freed with
    // value.
    if (result) *result = value.detach();
    return S_OK;
  } catch (...) { return report_failure(hresult_from_current_exception(), excepinfo); }
}

// Throws std::logic_error for a table that invoke and get_ids_of_names could not serve
// unambiguously: a put without its value parameter, a DISPID and kind given twice, or one name on
// two DISPIDs. A getter and putter both named "Name" at DISPID 3 pass, but "Name" at 3 and "name"
// at 4 throw.
void validate(std::span<const EntryView> entries) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const EntryView& a = entries[i];
    if (is_put(a.kind) && a.params->empty())
      throw std::logic_error("dispatch member " + std::string(a.name) + ": a property put needs its value parameter");
    for (size_t j = i + 1; j < entries.size(); ++j) {
      const EntryView& b = entries[j];
      if (a.dispid == b.dispid && a.kind == b.kind)
        throw std::logic_error("dispatch member " + std::string(a.name) + ": DISPID and kind given twice");
      if ((a.dispid == b.dispid) != platform::equal_ignoring_ascii_case(a.name, b.name))
        throw std::logic_error("dispatch member " + std::string(a.name) + ": one name must have one DISPID");
    }
  }
}

}  // namespace dispatch_detail
}  // namespace runtime::com
