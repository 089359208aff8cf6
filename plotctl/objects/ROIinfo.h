#pragma once
// One region of interest as the plots draw it. Made by the caller from the
// registered class and shared by reference between the collections of plots;
// each plot reads it when it next draws.
#include "Vistel4Interfaces.h"
#include "Vistel4Module.h"
#include "comlite/bstr.h"

namespace vistel4 {

class ROIinfo final
    : public comlite::Object<ROIinfo, comlite::DispatchImpl<IROIinfo>, comlite::ISupportErrorInfo> {
 public:
  explicit ROIinfo(comlite::Module* m = &module()) : Object(m) {}

  HRESULT get_Label(BSTR* p) override;
  HRESULT put_Label(BSTR v) override;
  HRESULT get_Color(OLE_COLOR* p) override;
  HRESULT put_Color(OLE_COLOR v) override;
  HRESULT get_Visible(VARIANT_BOOL* p) override;
  HRESULT put_Visible(VARIANT_BOOL v) override;
  HRESULT get_FirstChannel(LONG* p) override;
  HRESULT put_FirstChannel(LONG v) override;
  HRESULT get_LastChannel(LONG* p) override;
  HRESULT put_LastChannel(LONG v) override;
  HRESULT InterfaceSupportsErrorInfo(comlite::REFIID riid) override {
    return supportsErrorInfo<IROIinfo>(riid);
  }

 private:
  comlite::Bstr label_;
  OLE_COLOR color_ = 0;
  bool visible_ = false;
  LONG first_ = 0;
  LONG last_ = 1;
};

}  // namespace vistel4
