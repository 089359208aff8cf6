/*
 * Creates instances through the class's creation function and passes server locks on to the
 * module.
 */
#include "comlite/object.h"

namespace comlite {

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (createAggregating_) {
    // The outer object needs the inner one's own IUnknown to control its lifetime, so no other
    // interface may be requested first.
    if (outer && !(riid == IUnknown::kIID)) return CLASS_E_NOAGGREGATION;
    return createAggregating_(outer, riid, ppv);
  }
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!create_) return E_UNEXPECTED;
  return create_(riid, ppv);
}

HRESULT ClassFactory::LockServer(int32_t lock) {
  if (lockModule_) {
    if (lock)
      lockModule_->lock();
    else
      lockModule_->unlock();
  }
  return S_OK;
}

}  // namespace comlite
