// VARIANT life cycle: initialise, clear, copy.
#include <oleauto.h>

#include <cstring>

#include "com/variant_types.h"

namespace {

// Deep copy of a variant that is not by-reference, into an uninitialised dest.
HRESULT copy_value(VARIANT& dest, const VARIANT& src) {
  // Starts from a bitwise copy and then replaces each owned part; dest is written only on success,
  // so a failure leaves it as it was.
  VARIANT out = src;
  if (src.vt & VT_ARRAY) {
    out.parray = nullptr;
    HRESULT hr = SafeArrayCopy(src.parray, &out.parray);
    if (FAILED(hr)) return hr;
  } else if (src.vt == VT_BSTR) {
    if (src.bstrVal) {
      // The string is duplicated by byte length, so embedded nulls survive; a null BSTR stays
      // null.
      out.bstrVal = SysAllocStringByteLen(src.bstrVal, SysStringByteLen(src.bstrVal));
      if (!out.bstrVal) return E_OUTOFMEMORY;
    }
  } else if (src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) {
    // Interfaces are shared, not cloned: the copy holds its own reference.
    if (src.punkVal) src.punkVal->AddRef();
  }
  dest = out;
  return S_OK;
}

// The value a by-reference variant points to, as a new uninitialised-dest copy.
HRESULT copy_dereferenced(VARIANT& dest, const VARIANT& src) {
  VARTYPE vt = src.vt & ~VT_BYREF;
  if (!src.byref) return E_INVALIDARG;
  if (vt == VT_VARIANT) {
    const VARIANT& inner = *src.pvarVal;
    // Only one level of indirection is followed; a variant pointing to a by-reference variant is
    // refused.
    if (inner.vt & VT_BYREF) return E_INVALIDARG;
    return copy_value(dest, inner);
  }
  VARIANT value;
  VariantInit(&value);
  value.vt = vt;
  if (vt & VT_ARRAY) value.parray = *src.pparray;
  else std::memcpy(&value.llVal, src.byref, variant_types::value_size(vt));
  return copy_value(dest, value);
}

}  // namespace

void VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  std::memset(pvarg, 0, sizeof *pvarg);
  pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  if (!variant_types::is_valid(pvarg->vt)) return DISP_E_BADVARTYPE;
  // A by-reference variant does not own its target, so only the variant itself is reset.
  if (!(pvarg->vt & VT_BYREF)) {
    if (pvarg->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(pvarg->parray);
      if (FAILED(hr)) return hr;
    } else if (pvarg->vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (pvarg->vt == VT_DISPATCH || pvarg->vt == VT_UNKNOWN) {
      if (pvarg->punkVal) pvarg->punkVal->Release();
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  if (!variant_types::is_valid(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  // Copied before dest is cleared: the source may be owned by dest (an element of its array).
  VARIANT copy;
  // A by-reference source is copied as is, so the copy points at the same storage as the source.
  HRESULT hr = (pvargSrc->vt & VT_BYREF) ? (copy = *pvargSrc, S_OK) : copy_value(copy, *pvargSrc);
  if (FAILED(hr)) return hr;
  // If the old contents of dest cannot be freed, the new copy is released and the error is
  // returned.
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *pvargDest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  if (!variant_types::is_valid(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  VARIANT copy;
  HRESULT hr = copy_dereferenced(copy, *pvargSrc);
  if (FAILED(hr)) return hr;
  hr = VariantClear(pvarDest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *pvarDest = copy;
  return S_OK;
}
