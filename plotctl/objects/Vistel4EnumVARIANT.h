#pragma once
// The enumerator of a ROI collection: a snapshot of the items taken when it was
// made, each held by a counted reference, so an item removed from the collection
// (or the collection itself) going away meanwhile cannot leave it dangling.
#include <vector>

#include "Vistel4Interfaces.h"
#include "Vistel4Module.h"
#include "comlite/comptr.h"
#include "comlite/enumvariant.h"

namespace vistel4 {

class Vistel4EnumVARIANT final : public comlite::Object<Vistel4EnumVARIANT, comlite::IEnumVARIANT> {
 public:
  using Items = std::vector<comlite::ComPtr<IROIinfo>>;
  Vistel4EnumVARIANT(comlite::Module* m, Items items, size_t position = 0)
      : Object(m), items_(std::move(items)), pos_(position) {}

  // S_OK when celt items were returned, else S_FALSE.
  HRESULT Next(comlite::ULONG celt, VARIANT* rgVar, comlite::ULONG* pCeltFetched) override;
  HRESULT Skip(comlite::ULONG celt) override;
  HRESULT Reset() override;
  HRESULT Clone(comlite::IEnumVARIANT** ppEnum) override;

  // The enumerator's IUnknown (its IEnumVARIANT pointer); E_OUTOFMEMORY or
  // E_NOINTERFACE when it cannot be made.
  static HRESULT create(Items items, size_t position, comlite::IUnknown** out);

 private:
  Items items_;
  size_t pos_;
};

}  // namespace vistel4
