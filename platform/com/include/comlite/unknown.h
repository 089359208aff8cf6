#pragma once
// IUnknown and IClassFactory with the slot order of the automation contract.
// Interfaces declare no destructor and no overloads, so a pointer to one is a
// pointer to a table whose slots are exactly the members below, in order.
// Each interface names its identifier as kIID and its base as Base.
#include "comlite/types.h"

namespace comlite {

struct IUnknown {
  static constexpr IID kIID = makeGuid("{00000000-0000-0000-C000-000000000046}");
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // objects go away through Release only
};

struct IClassFactory : IUnknown {
  using Base = IUnknown;
  static constexpr IID kIID = makeGuid("{00000001-0000-0000-C000-000000000046}");
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
  virtual HRESULT LockServer(int32_t lock) = 0;

 protected:
  ~IClassFactory() = default;
};

template <class I>
constexpr const IID& iidOf() {
  return I::kIID;
}

inline constexpr IID IID_IUnknown = IUnknown::kIID;
inline constexpr IID IID_IClassFactory = IClassFactory::kIID;

}  // namespace comlite
