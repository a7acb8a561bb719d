// SAFEARRAY of one dimension with any lower bound. The element type is kept in front of the
// descriptor, as FADF_HAVEVARTYPE says.
#include <oleauto.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "com/variant_types.h"

namespace {

// The element type sits just before the descriptor in one allocation. Callers see only &sa, and
// block_of steps back by offsetof. So every array handled here must have come from
// SafeArrayCreate.
struct ArrayBlock {
  VARTYPE vt;
  SAFEARRAY sa;
};

constexpr ULONG kMaxLocks = 0xFFFF;

ArrayBlock* block_of(SAFEARRAY* psa) {
  return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(psa) - offsetof(ArrayBlock, sa));
}

VARTYPE vartype_of(SAFEARRAY* psa) { return block_of(psa)->vt; }

// FADF_HAVEVARTYPE is always set. The second flag marks element types that own resources.
USHORT features_for(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
    case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
    default: return FADF_HAVEVARTYPE;
  }
}

ULONG element_size(VARTYPE vt) {
  return vt == VT_VARIANT ? sizeof(VARIANT) : static_cast<ULONG>(variant_types::value_size(vt));
}

// The multiplication is done in size_t, so it is not first cut to ULONG width.
void* element_at(SAFEARRAY* psa, ULONG offset) {
  return static_cast<char*>(psa->pvData) + size_t(offset) * psa->cbElements;
}

// Frees what the elements [from, to) own.
void release_elements(SAFEARRAY* psa, ULONG from, ULONG to) {
  // Plain value types own nothing. The freed slots keep their old pointers, so callers must drop
  // or overwrite them.
  VARTYPE vt = vartype_of(psa);
  for (ULONG i = from; i < to; ++i) {
    void* p = element_at(psa, i);
    if (vt == VT_BSTR) {
      SysFreeString(*static_cast<BSTR*>(p));
    } else if (vt == VT_VARIANT) {
      VariantClear(static_cast<VARIANT*>(p));
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      if (IUnknown* unk = *static_cast<IUnknown**>(p)) unk->Release();
    }
  }
}

// The offset of an index from the lower bound, or DISP_E_BADINDEX.
HRESULT offset_of(SAFEARRAY* psa, const LONG* rgIndices, ULONG& offset) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  // Only the first index is read. It is done in 64 bits so the subtraction cannot overflow LONG.
  // For example, with lower bound -5 and 3 elements, -5..-3 map to offsets 0..2, and -2 gives 3,
  // which is rejected.
  int64_t off = int64_t(rgIndices[0]) - psa->rgsabound[0].lLbound;
  if (off < 0 || off >= int64_t(psa->rgsabound[0].cElements)) return DISP_E_BADINDEX;
  offset = static_cast<ULONG>(off);
  return S_OK;
}

// Copies one element value from src (as stored) into the uninitialised slot dest.
HRESULT copy_element(VARTYPE vt, void* dest, const void* src, ULONG size) {
  if (vt == VT_BSTR) {
    BSTR s = *static_cast<const BSTR*>(src);
    // The copy is by byte length, so embedded zeros survive. A null BSTR stays null.
    BSTR copy = s ? SysAllocStringByteLen(s, SysStringByteLen(s)) : nullptr;
    if (s && !copy) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(dest) = copy;
    return S_OK;
  }
  if (vt == VT_VARIANT) {
    VARIANT* d = static_cast<VARIANT*>(dest);
    // dest holds no valid VARIANT yet, and VariantCopy clears its destination first, so it is
    // emptied before the copy.
    VariantInit(d);
    return VariantCopy(d, static_cast<const VARIANT*>(src));
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    IUnknown* unk = *static_cast<IUnknown* const*>(src);
    // The copy holds its own reference.
    if (unk) unk->AddRef();
    *static_cast<IUnknown**>(dest) = unk;
    return S_OK;
  }
  std::memcpy(dest, src, size);
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  // Only one dimension is supported, and the element type must pass is_array_element.
  if (cDims != 1 || !rgsabound || !variant_types::is_array_element(vt)) return nullptr;
  ULONG size = element_size(vt);
  ULONG count = rgsabound[0].cElements;
  auto* block = static_cast<ArrayBlock*>(std::calloc(1, sizeof(ArrayBlock)));
  if (!block) return nullptr;
  // At least one element is allocated even for zero elements, so pvData is never null. Zeroed
  // memory makes BSTR and interface slots start null.
  void* data = std::calloc(count ? count : 1, size);
  if (!data) {
    std::free(block);
    return nullptr;
  }
  block->vt = vt;
  SAFEARRAY& sa = block->sa;
  sa.cDims = 1;
  sa.fFeatures = features_for(vt);
  sa.cbElements = size;
  sa.cLocks = 0;
  sa.pvData = data;
  sa.rgsabound[0] = rgsabound[0];
  if (vt == VT_VARIANT)
    for (ULONG i = 0; i < count; ++i) VariantInit(static_cast<VARIANT*>(element_at(&sa, i)));
  return &sa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  // SAFEARRAYBOUND holds the count first and the lower bound second.
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  // A locked array is refused and nothing is freed.
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  release_elements(psa, 0, psa->rgsabound[0].cElements);
  std::free(psa->pvData);
  std::free(block_of(psa));
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim != 1) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim != 1) return DISP_E_BADINDEX;
  *plUbound = static_cast<LONG>(int64_t(psa->rgsabound[0].lLbound) + psa->rgsabound[0].cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = vartype_of(psa);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  ULONG offset = 0;
  HRESULT hr = offset_of(psa, rgIndices, offset);
  if (FAILED(hr)) return hr;
  if (!pv) return E_INVALIDARG;
  // The caller owns the result: a new BSTR, an AddRef'd interface or a copied VARIANT.
  return copy_element(vartype_of(psa), pv, element_at(psa, offset), psa->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  ULONG offset = 0;
  HRESULT hr = offset_of(psa, rgIndices, offset);
  if (FAILED(hr)) return hr;
  VARTYPE vt = vartype_of(psa);
  void* slot = element_at(psa, offset);
  // pv is the BSTR itself, not a pointer to one.
  if (vt == VT_BSTR) {
    // A BSTR goes in as the BSTR itself (null is the empty string).
    BSTR in = static_cast<BSTR>(pv);
    BSTR copy = in ? SysAllocStringByteLen(in, SysStringByteLen(in)) : nullptr;
    if (in && !copy) return E_OUTOFMEMORY;
    // The copy is made before the old string is freed, so pv may be the slot's own string.
    SysFreeString(*static_cast<BSTR*>(slot));
    *static_cast<BSTR*>(slot) = copy;
    return S_OK;
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    IUnknown* in = static_cast<IUnknown*>(pv);
    // The new reference is taken before the old one is released, so storing the same pointer again
    // never drops it to zero.
    if (in) in->AddRef();
    IUnknown* old = *static_cast<IUnknown**>(slot);
    *static_cast<IUnknown**>(slot) = in;
    if (old) old->Release();
    return S_OK;
  }
  if (!pv) return E_INVALIDARG;
  // VariantCopy clears the slot's old contents before copying.
  if (vt == VT_VARIANT) return VariantCopy(static_cast<VARIANT*>(slot), static_cast<VARIANT*>(pv));
  std::memcpy(slot, pv, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  ULONG offset = 0;
  HRESULT hr = offset_of(psa, rgIndices, offset);
  if (FAILED(hr)) return hr;
  if (!ppvData) return E_INVALIDARG;
  *ppvData = element_at(psa, offset);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // The lock count stops at 0xFFFF.
  if (psa->cLocks >= kMaxLocks) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  // Every AccessData must be paired with UnaccessData. Destroy and Redim refuse while any lock is
  // held.
  HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew) return E_INVALIDARG;
  if (psa->cLocks || (psa->fFeatures & FADF_FIXEDSIZE)) return DISP_E_ARRAYISLOCKED;
  ULONG old_count = psa->rgsabound[0].cElements;
  ULONG new_count = psaboundNew->cElements;
  // When shrinking, the dropped elements are freed before the block is resized.
  if (new_count < old_count) release_elements(psa, new_count, old_count);
  if (new_count != old_count) {
    // At least one element's bytes are kept, so realloc is never asked for zero.
    size_t bytes = size_t(new_count ? new_count : 1) * psa->cbElements;
    void* data = std::realloc(psa->pvData, bytes);
    if (!data) return E_OUTOFMEMORY;  // the dropped elements are already empty
    psa->pvData = data;
    if (new_count > old_count) {
      // New slots are zeroed, and new VARIANT slots are then set to VT_EMPTY.
      std::memset(element_at(psa, old_count), 0, size_t(new_count - old_count) * psa->cbElements);
      if (vartype_of(psa) == VT_VARIANT)
        for (ULONG i = old_count; i < new_count; ++i) VariantInit(static_cast<VARIANT*>(element_at(psa, i)));
    }
  }
  // The whole bound is replaced, so the lower bound may change too while the data stays put.
  psa->rgsabound[0] = *psaboundNew;
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  VARTYPE vt = vartype_of(psa);
  // The new array starts with empty slots, so a partly filled copy can still be destroyed.
  SAFEARRAY* copy = SafeArrayCreate(vt, 1, psa->rgsabound);
  if (!copy) return E_OUTOFMEMORY;
  for (ULONG i = 0; i < psa->rgsabound[0].cElements; ++i) {
    void* dest = element_at(copy, i);
    HRESULT hr = copy_element(vt, dest, element_at(psa, i), psa->cbElements);
    if (FAILED(hr)) {
      // The slot that failed is reset to empty before Destroy releases every element.
      if (vt == VT_VARIANT) VariantInit(static_cast<VARIANT*>(dest));
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}
