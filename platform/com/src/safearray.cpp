/*
 * Keeps arrays of automation values as a header with its bounds in one allocation and zero-filled
 * elements in another. Creation fixes the element type and size, and the get, put, copy and
 * destroy paths branch on that stored type to decide whether an element is duplicated, reference
 * counted or handled as plain bytes. Access by index first turns the indices into a byte offset
 * and touches element memory only when they are all in bounds. Destruction is refused while the
 * lock count is above zero, so each successful lock or data access needs its matching release
 * first.
 */
#include "comlite/safearray.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "comlite/unknown.h"
#include "comlite/variant.h"
#include "vtinfo.h"

namespace comlite {
namespace {

size_t elementCount(const SAFEARRAY* psa) {
  size_t n = 1;
  for (UINT d = 0; d < psa->cDims; ++d) n *= psa->rgsabound[d].cElements;
  return n;
}

USHORT featuresFor(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN:
      return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH:
      return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT:
      return FADF_VARIANT | FADF_HAVEVARTYPE;
    default:
      return FADF_HAVEVARTYPE;
  }
}

// VT_ERROR has a nonzero size, so it must be excluded by name; the size test rejects the rest,
// such as VT_EMPTY.
bool storableElement(VARTYPE vt) { return vt != VT_ERROR && detail::elementSize(vt) != 0; }

// Gives up what the elements own but leaves the data block to the caller. Plain numbers own
// nothing and match no branch. Null references are skipped because a new array is zero-filled and
// slots may never have been set.
void freeElements(SAFEARRAY* psa) {
  size_t n = elementCount(psa);
  if (!psa->pvData) return;
  if (psa->vt == VT_BSTR) {
    auto* p = static_cast<BSTR*>(psa->pvData);
    for (size_t i = 0; i < n; ++i) SysFreeString(p[i]);
  } else if (psa->vt == VT_UNKNOWN || psa->vt == VT_DISPATCH) {
    auto* p = static_cast<IUnknown**>(psa->pvData);
    for (size_t i = 0; i < n; ++i)
      if (p[i]) p[i]->Release();
  } else if (psa->vt == VT_VARIANT) {
    auto* p = static_cast<VARIANT*>(psa->pvData);
    for (size_t i = 0; i < n; ++i) VariantClear(&p[i]);
  }
}

// Offset of the element at indices (leftmost first), or false when out of bounds.
bool elementOffset(const SAFEARRAY* psa, const LONG* indices, size_t* offset) {
  size_t index = 0;
  // The last index varies fastest. With bounds of 2 elements from 0 and 3 from 1, indices {1, 2}
  // give 1, then 1 * 3 + (2 - 1) = 4, so 4-byte elements yield offset 16.
  for (UINT d = 0; d < psa->cDims; ++d) {
    const SAFEARRAYBOUND& b = psa->rgsabound[d];
    // Widened to 64 bits because subtracting a negative lower bound from a large index can exceed
    // a LONG.
    int64_t i = int64_t{indices[d]} - b.lLbound;
    // A dimension with no elements fails here for any index, so callers never add an offset to the
    // null data pointer of an empty array.
    if (i < 0 || i >= int64_t{b.cElements}) return false;
    index = index * b.cElements + static_cast<size_t>(i);
  }
  *offset = index * psa->cbElements;
  return true;
}

// Copies one element into dst (uninitialised storage of the element type).
HRESULT copyElement(VARTYPE vt, const void* src, void* dst, UINT size) {
  if (vt == VT_BSTR) {
    BSTR s = *static_cast<const BSTR*>(src);
    // A null string stays null instead of becoming an empty one, which also lets the next line
    // tell a failed allocation from a null source.
    BSTR c = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
    if (s && !c) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(dst) = c;
  } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    IUnknown* p = *static_cast<IUnknown* const*>(src);
    if (p) p->AddRef();
    *static_cast<IUnknown**>(dst) = p;
  } else if (vt == VT_VARIANT) {
    auto* d = static_cast<VARIANT*>(dst);
    // VariantCopy clears its destination before writing, so raw storage must first become a valid
    // empty variant.
    VariantInit(d);
    return VariantCopy(d, static_cast<const VARIANT*>(src));
  } else {
    std::memcpy(dst, src, size);
  }
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* bounds) {
  if (cDims == 0 || cDims > 64 || !bounds || !storableElement(vt)) return nullptr;
  UINT size = detail::elementSize(vt);
  size_t count = 1;
  for (UINT d = 0; d < cDims; ++d) {
    // Dividing the limit of 2^40 elements keeps the product itself from overflowing. The zero test
    // avoids a division by zero, and once one dimension is empty the count stays 0.
    if (bounds[d].cElements != 0 && count > (size_t{1} << 40) / bounds[d].cElements) return nullptr;
    count *= bounds[d].cElements;
  }
  // The struct already holds one bound, so three dimensions need room for two more.
  size_t header = sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* psa = static_cast<SAFEARRAY*>(std::calloc(1, header));
  if (!psa) return nullptr;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = featuresFor(vt);
  psa->cbElements = size;
  psa->vt = vt;
  // Here rgsabound[0] is the leftmost dimension, the order the indices are given in
  // (the platform's own layout stores them rightmost first).
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[d] = bounds[d];
  // An empty array is valid and keeps the null pvData left by calloc.
  if (count > 0) {
    psa->pvData = std::calloc(count, size);  // zero = empty texts, null references, VT_EMPTY
    if (!psa->pvData) {
      std::free(psa);
      return nullptr;
    }
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND b{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  freeElements(psa);
  std::free(psa->pvData);
  std::free(psa);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out) {
  if (!psa || !out) return E_INVALIDARG;
  *out = nullptr;
  SAFEARRAY* c = SafeArrayCreate(psa->vt, psa->cDims, psa->rgsabound);
  if (!c) return E_OUTOFMEMORY;
  size_t n = elementCount(psa);
  auto* s = static_cast<const char*>(psa->pvData);
  auto* d = static_cast<char*>(c->pvData);
  for (size_t i = 0; i < n; ++i) {
    HRESULT hr =
        copyElement(psa->vt, s + i * psa->cbElements, d + i * c->cbElements, c->cbElements);
    if (FAILED(hr)) {
      // Destroying a half-filled copy works because the slots not yet reached are still zero and
      // own nothing. The copy starts with no locks, so the call is not refused.
      SafeArrayDestroy(c);
      return hr;
    }
  }
  *out = c;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt) {
  if (!psa || !vt) return E_INVALIDARG;
  *vt = psa->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* lbound) {
  if (!psa || !lbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *lbound = psa->rgsabound[nDim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* ubound) {
  if (!psa || !ubound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  // The upper bound is inclusive: 5 elements from -2 end at 2, and an empty dimension from 0
  // reports -1.
  const SAFEARRAYBOUND& b = psa->rgsabound[nDim - 1];
  *ubound = static_cast<LONG>(int64_t{b.lLbound} + int64_t{b.cElements} - 1);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks >= 65535) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data) {
  if (!psa || !data) return E_INVALIDARG;
  // The lock outlasts this call and makes SafeArrayDestroy refuse until SafeArrayUnaccessData
  // drops it. For an empty array the call succeeds and hands out a null pointer.
  HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *data = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

// The caller owns the result: strings are duplicated and references get an extra count. Whatever
// out held before is overwritten without being released, so it must not own anything on entry.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* indices, void* out) {
  if (!psa || !indices || !out) return E_INVALIDARG;
  size_t off = 0;
  if (!elementOffset(psa, indices, &off)) return DISP_E_BADINDEX;
  if (psa->vt == VT_VARIANT) VariantInit(static_cast<VARIANT*>(out));
  return copyElement(psa->vt, static_cast<char*>(psa->pvData) + off, out, psa->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* indices, void* value) {
  if (!psa || !indices) return E_INVALIDARG;
  size_t off = 0;
  if (!elementOffset(psa, indices, &off)) return DISP_E_BADINDEX;
  char* slot = static_cast<char*>(psa->pvData) + off;
  // A BSTR or reference is passed itself, other types by address.
  if (psa->vt == VT_BSTR) {
    // The new string is made before the old one is freed, so a failed allocation leaves the slot
    // as it was, and value may even be the string already stored there.
    BSTR c =
        value ? SysAllocStringLen(static_cast<BSTR>(value), SysStringLen(static_cast<BSTR>(value)))
              : nullptr;
    if (value && !c) return E_OUTOFMEMORY;
    BSTR* p = reinterpret_cast<BSTR*>(slot);
    SysFreeString(*p);
    *p = c;
    return S_OK;
  }
  if (psa->vt == VT_UNKNOWN || psa->vt == VT_DISPATCH) {
    auto* n = static_cast<IUnknown*>(value);
    // Counting the new reference before releasing the old one keeps the object alive when both are
    // the same.
    if (n) n->AddRef();
    IUnknown** p = reinterpret_cast<IUnknown**>(slot);
    if (*p) (*p)->Release();
    *p = n;
    return S_OK;
  }
  if (!value) return E_INVALIDARG;
  if (psa->vt == VT_VARIANT)
    return VariantCopy(reinterpret_cast<VARIANT*>(slot), static_cast<const VARIANT*>(value));
  std::memcpy(slot, value, psa->cbElements);
  return S_OK;
}

}  // namespace comlite
