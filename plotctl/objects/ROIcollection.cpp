/*
 * Keeps regions in the order they were added and hands them out by 1-based index or through an
 * enumerator. Remove and get_item both resolve their index through position, so they accept and
 * refuse the same values.
 */
#include "ROIcollection.h"

#include <new>

#include "Vistel4EnumVARIANT.h"
#include "comlite/errorinfo.h"

namespace vistel4 {

using namespace comlite;

HRESULT ROIcollection::position(const VARIANT& index, size_t* pos) const {
  LONG i = 0;
  if (index.vt == VT_I4)
    i = index.lVal;
  else if (index.vt == VT_I2)
    i = index.iVal;
  else
    return E_INVALIDARG;
  // The test for i < 1 comes first, so a negative index never reaches the cast to size_t. With
  // three items, 1 to 3 give positions 0 to 2, while 0 and 4 fail.
  if (i < 1 || static_cast<size_t>(i) > items_.size())
    return ReportError(E_FAIL, IROIcollection::kIID, kROIcollectionProgId,
                       "Subscript out of range");
  *pos = static_cast<size_t>(i) - 1;
  return S_OK;
}

HRESULT ROIcollection::Add(IROIinfo* item) {
  if (!item) return E_POINTER;
  try {
    items_.emplace_back(item);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT ROIcollection::Remove(VARIANT Index) {
  size_t pos = 0;
  HRESULT hr = position(Index, &pos);
  if (FAILED(hr)) return hr;
  // Take the item out first: its release may run code that looks at the list.
  ComPtr<IROIinfo> gone = std::move(items_[pos]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
  return S_OK;
}

HRESULT ROIcollection::Clear() {
  // The list is already empty when gone releases its references on return, so code run by a
  // release sees no half-cleared vector.
  std::vector<ComPtr<IROIinfo>> gone;
  gone.swap(items_);
  return S_OK;
}

HRESULT ROIcollection::get_Count(LONG* p) {
  if (!p) return E_POINTER;
  *p = static_cast<LONG>(items_.size());
  return S_OK;
}

HRESULT ROIcollection::get_item(VARIANT Index, IROIinfo** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  size_t pos = 0;
  HRESULT hr = position(Index, &pos);
  if (FAILED(hr)) return hr;
  *p = items_[pos].get();
  (*p)->AddRef();
  return S_OK;
}

HRESULT ROIcollection::get__NewEnum(IUnknown** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  try {
    // Passing items_ by value copies the vector, which can throw, hence the try.
    return Vistel4EnumVARIANT::create(items_, 0, p);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace vistel4
