#pragma once
// The ordered list of ROI items of one plot (or of nobody, when made through
// the class object). Holds a counted reference to each item.
#include <vector>

#include "Vistel4Interfaces.h"
#include "Vistel4Module.h"
#include "comlite/comptr.h"

namespace vistel4 {

class ROIcollection final
    : public comlite::Object<ROIcollection, comlite::DispatchImpl<IROIcollection>,
                             comlite::ISupportErrorInfo> {
 public:
  explicit ROIcollection(comlite::Module* m = &module()) : Object(m) {}

  // E_POINTER for a null item; the same item may be added more than once.
  HRESULT Add(IROIinfo* item) override;
  // Index: VT_I2 or VT_I4 held directly, 1 .. Count; E_INVALIDARG for another
  // type, E_FAIL with "Subscript out of range" for another number.
  HRESULT Remove(VARIANT Index) override;
  HRESULT Clear() override;
  HRESULT get_Count(LONG* p) override;
  HRESULT get_item(VARIANT Index, IROIinfo** p) override;
  HRESULT get__NewEnum(comlite::IUnknown** p) override;
  HRESULT InterfaceSupportsErrorInfo(comlite::REFIID riid) override {
    return supportsErrorInfo<IROIcollection>(riid);
  }

  // For the owning plot's drawing: the items in order.
  const std::vector<comlite::ComPtr<IROIinfo>>& items() const { return items_; }

 private:
  // The 0-based position for Index, or a failure with its error information.
  HRESULT position(const VARIANT& index, size_t* pos) const;
  std::vector<comlite::ComPtr<IROIinfo>> items_;
};

}  // namespace vistel4
