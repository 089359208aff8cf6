/*
 * Hands out VARIANTs in batches through a cursor that can skip, restart and be duplicated; the
 * protected destructor keeps holders from deleting it, leaving Release to them.
 */
#pragma once
// IEnumVARIANT, the enumerator behind "For Each".
#include "comlite/unknown.h"
#include "comlite/variant.h"

namespace comlite {

struct IEnumVARIANT : IUnknown {
  using Base = IUnknown;
  static constexpr IID kIID = makeGuid("{00020404-0000-0000-C000-000000000046}");
  virtual HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** ppEnum) = 0;

 protected:
  ~IEnumVARIANT() = default;
};

}  // namespace comlite
