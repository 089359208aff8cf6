/*
 * Walks a private copy of a region list by means of pos_, which stays between 0 and the item
 * count. Next and Skip move it forward, Reset returns it to the start, and Clone passes both list
 * and position to create, after which the two enumerators advance independently.
 */
#include "Vistel4EnumVARIANT.h"

#include <new>

namespace vistel4 {

using namespace comlite;

HRESULT Vistel4EnumVARIANT::create(Items items, size_t position, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<Vistel4EnumVARIANT> e = make(&module(), std::move(items), position);
  if (!e) return E_OUTOFMEMORY;
  ComPtr<IEnumVARIANT> ev;
  if (FAILED(e->QueryInterface(IEnumVARIANT::kIID, ev.putVoid())) || !ev) return E_NOINTERFACE;
  // The result is the enumerator's IUnknown, the same pointer as its IEnumVARIANT.
  *out = ev.detach();
  return S_OK;
}

HRESULT Vistel4EnumVARIANT::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  if (pCeltFetched) *pCeltFetched = 0;
  if (celt == 0) return S_OK;
  if (!rgVar) return E_POINTER;
  // All celt slots are emptied before any is filled: with two items left, Next(3) fills two,
  // leaves the third VT_EMPTY and returns S_FALSE.
  for (ULONG i = 0; i < celt; ++i) VariantInit(&rgVar[i]);
  ULONG fetched = 0;
  while (fetched < celt && pos_ < items_.size()) {
    IROIinfo* item = items_[pos_].get();
    VARIANT& v = rgVar[fetched];
    v.vt = VT_DISPATCH;
    v.pdispVal = item;
    // The caller owns this reference and gives it back by clearing the variant.
    if (item) item->AddRef();
    ++fetched;
    ++pos_;
  }
  if (pCeltFetched) *pCeltFetched = fetched;
  return fetched == celt ? S_OK : S_FALSE;
}

HRESULT Vistel4EnumVARIANT::Skip(ULONG celt) {
  // Comparing with the remainder avoids overflow in pos_ + celt. With five items and pos_ at 3,
  // Skip(4) finds two left, stops at 5 and returns S_FALSE.
  size_t left = items_.size() - pos_;
  if (celt > left) {
    pos_ = items_.size();
    return S_FALSE;
  }
  pos_ += celt;
  return S_OK;
}

HRESULT Vistel4EnumVARIANT::Reset() {
  pos_ = 0;
  return S_OK;
}

HRESULT Vistel4EnumVARIANT::Clone(IEnumVARIANT** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  IUnknown* unk = nullptr;
  HRESULT hr;
  try {
    hr = create(items_, pos_, &unk);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (FAILED(hr)) return hr;
  *ppEnum = static_cast<IEnumVARIANT*>(unk);
  return S_OK;
}

}  // namespace vistel4
