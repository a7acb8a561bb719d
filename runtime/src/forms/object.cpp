/*
 * Gives runtime objects a late-bound IDispatch face. Names are looked up in a LateMembers table
 * that define_members builds on first use, and Invoke calls the matching getter, setter or method
 * with the arguments copied into natural order. After a get or method call, values the member left
 * in its arguments are written back through by-reference arguments. A runtime Error becomes
 * DISP_E_EXCEPTION with an EXCEPINFO filled from the error. A private IRuntimeObject interface
 * lets runtime_object_of recover the C++ object behind any IUnknown, and TypeName uses it to name
 * objects.
 */
#include "runtime/forms/object.h"

#include "platform/com_object.h"
#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/error.h"

#include <vector>

namespace runtime::forms {
namespace {

// Puts what a member left in an argument back into the caller's variable, as a by-reference
// argument does; an argument passed by value has nowhere to go.
HRESULT store_back(VARIANT& target, const VARIANT& value) {
  // By-value arguments are left alone and count as success.
  if (!(target.vt & VT_BYREF)) return S_OK;
  const VARTYPE base = static_cast<VARTYPE>(target.vt & ~VT_BYREF);
  // A VARIANT reference takes the value as it is, with no type change.
  if (base == VT_VARIANT) return target.pvarVal ? VariantCopy(target.pvarVal, &value) : E_POINTER;
  com::Variant converted;
  // The value is first converted to the reference's type, e.g. a double 2.7 stored to a VT_I2
  // reference becomes 3.
  HRESULT hr = VariantChangeType(converted.put(), &value, 0, base);
  if (FAILED(hr)) return hr;
  // The null check comes after conversion, so a conversion error is reported first.
  if (!target.byref) return E_POINTER;
  switch (base) {
    case VT_I2: *target.piVal = converted.iVal; break;
    case VT_I4: *target.plVal = converted.lVal; break;
    case VT_R4: *target.pfltVal = converted.fltVal; break;
    case VT_R8: *target.pdblVal = converted.dblVal; break;
    case VT_DATE: *target.pdate = converted.date; break;
    case VT_BOOL: *target.pboolVal = converted.boolVal; break;
    case VT_UI1: *target.pbVal = converted.bVal; break;
    case VT_ERROR: *target.pscode = converted.scode; break;
    case VT_BSTR: {
      // The new string passes to the caller's variable, and its old string is freed.
      VARIANT owned = converted.detach();
      SysFreeString(*target.pbstrVal);
      *target.pbstrVal = owned.bstrVal;
      break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      VARIANT owned = converted.detach();
      // The old interface is released, and the converted value's reference passes to the caller.
      if (*target.ppunkVal) (*target.ppunkVal)->Release();
      *target.ppunkVal = owned.punkVal;
      break;
    }
    // Reference types not listed here, such as VT_CY, fail with a type mismatch.
    default: return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

}  // namespace

RuntimeObject::~RuntimeObject() = default;

LateMembers& RuntimeObject::late_members() {
  // The table is built once, on first lookup, so define_members runs on a fully constructed
  // object.
  if (!members_) {
    members_ = std::make_unique<LateMembers>();
    define_members(*members_);
  }
  return *members_;
}

HRESULT STDMETHODCALLTYPE RuntimeObject::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  // IUnknown and IDispatch share one pointer, so identity comparisons see one object.
  if (riid == IID_IUnknown || riid == IID_IDispatch) *ppvObject = static_cast<IDispatch*>(this);
  else if (riid == IID_IRuntimeObject) *ppvObject = static_cast<IRuntimeObject*>(this);
  else {
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  // Each successful query adds one reference through dispatch().
  dispatch()->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RuntimeObject::GetTypeInfoCount(UINT* pctinfo) {
  return platform::com::no_type_info_count(pctinfo);
}

HRESULT STDMETHODCALLTYPE RuntimeObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  return platform::com::no_type_info(ppTInfo);
}

HRESULT STDMETHODCALLTYPE RuntimeObject::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                                       DISPID* rgDispId) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  // Asking for no names succeeds with nothing written.
  if (cNames == 0) return S_OK;
  if (!rgszNames || !rgDispId) return E_POINTER;
  // Any exception from building or searching the table is reported as out of memory.
  try {
    HRESULT hr = S_OK;
    // Only the first name is a member; a null name is looked up as an empty view.
    rgDispId[0] = late_members().find(rgszNames[0] ? std::string_view(rgszNames[0]) : std::string_view());
    if (rgDispId[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    // The members take no named arguments.
    for (UINT i = 1; i < cNames; ++i) {
      rgDispId[i] = DISPID_UNKNOWN;
      // Any extra name makes the whole call fail, while rgDispId[0] still holds the member's id.
      hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  } catch (...) { return E_OUTOFMEMORY; }
}

HRESULT STDMETHODCALLTYPE RuntimeObject::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                                DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                                UINT* puArgErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!pDispParams) return E_POINTER;
  // The object stays alive while one of its members runs, even when that member unloads it.
  dispatch()->AddRef();
  // Its destructor releases on every return path below, errors included.
  struct Releaser {
    RuntimeObject* self;
    ~Releaser() { self->dispatch()->Release(); }
  } releaser{this};

  const LateMember* member = nullptr;
  try {
    member = late_members().at(dispIdMember);
  } catch (...) { return E_OUTOFMEMORY; }
  // An unknown id fails before any argument is touched.
  if (!member) return DISP_E_MEMBERNOTFOUND;

  const bool is_put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  // For a put, the named slot holds the new value and is not positional; e.g. obj.Item(1) = x
  // gives cArgs 2, cNamedArgs 1, positional 1, with x in rgvarg[0].
  UINT positional = pDispParams->cArgs - pDispParams->cNamedArgs;
  if (is_put) {
    if (!member->put) return DISP_E_MEMBERNOTFOUND;
    // A put must carry exactly one named argument, the DISPID_PROPERTYPUT value.
    if (pDispParams->cNamedArgs != 1 || !pDispParams->rgdispidNamedArgs ||
        pDispParams->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_PARAMNOTOPTIONAL;
  } else {
    if (!member->get) return DISP_E_MEMBERNOTFOUND;
    if (pDispParams->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  }

  try {
    // Arguments in natural order, references followed to their values.
    std::vector<com::Variant> values(positional);
    std::vector<VARIANT*> pointers(positional);
    for (UINT i = 0; i < positional; ++i) {
      // rgvarg lists arguments last first: with cArgs 3, i = 0 reads rgvarg[2].
      const VARIANT& source = pDispParams->rgvarg[pDispParams->cArgs - 1 - i];
      HRESULT hr = VariantCopyInd(values[i].put(), &source);
      if (FAILED(hr)) {
        // puArgErr gets the rgvarg position, not the natural index.
        if (puArgErr) *puArgErr = pDispParams->cArgs - 1 - i;
        return hr;
      }
      pointers[i] = values[i].get();
    }
    com::Args args(pointers);
    if (is_put) {
      com::Variant value;
      // The new value is dereferenced like the other arguments; puArgErr is not set if this fails.
      HRESULT hr = VariantCopyInd(value.put(), &pDispParams->rgvarg[0]);
      if (FAILED(hr)) return hr;
      member->put(args, value);
    } else {
      com::Variant result = member->get(args);
      // Write-back happens only for gets and methods, and only after the member returned without
      // throwing.
      for (UINT i = 0; i < positional; ++i) {
        HRESULT hr = store_back(pDispParams->rgvarg[pDispParams->cArgs - 1 - i], values[i]);
        if (FAILED(hr)) {
          if (puArgErr) *puArgErr = pDispParams->cArgs - 1 - i;
          return hr;
        }
      }
      // The result reaches the caller only if every write-back succeeded.
      if (pVarResult) *pVarResult = result.detach();
    }
    return S_OK;
  } catch (const Error& e) {
    // The caller owns the source and description strings placed in EXCEPINFO.
    if (pExcepInfo) {
      *pExcepInfo = EXCEPINFO{};
      pExcepInfo->scode = e.hresult();
      pExcepInfo->bstrSource = com::Bstr(e.source()).detach();
      pExcepInfo->bstrDescription = com::Bstr(e.description()).detach();
    }
    return DISP_E_EXCEPTION;
  } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
}

std::string TypeName(IUnknown* object) {
  // Null gives "Nothing"; a COM object that is not a runtime object gives "Object".
  if (!object) return "Nothing";
  if (RuntimeObject* found = runtime_object_of(object)) return found->type_name();
  return "Object";
}

RuntimeObject* runtime_object_of(IUnknown* object) {
  if (!object) return nullptr;
  IRuntimeObject* inner = nullptr;
  // Any failure, or a null interface, means this is not a runtime object.
  if (FAILED(object->QueryInterface(IID_IRuntimeObject, reinterpret_cast<void**>(&inner))) || !inner) return nullptr;
  RuntimeObject* found = inner->runtime_object();
  // The pointer returned is borrowed: it is only valid while the caller's reference to object is
  // held.
  inner->Release();
  return found;
}

}  // namespace runtime::forms
