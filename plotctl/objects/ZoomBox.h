#pragma once
// The zoom box of one plot. Every put repaints the owning control, also when the
// value does not change. Not creatable from outside.
#include "Vistel4Interfaces.h"
#include "Vistel4Module.h"

namespace vistel4 {

class ZoomBox final
    : public comlite::Object<ZoomBox, comlite::DispatchImpl<IZoomBox>, comlite::ISupportErrorInfo> {
 public:
  explicit ZoomBox(comlite::Module* m = &module()) : Object(m) {}

  HRESULT get_Color(OLE_COLOR* p) override;
  HRESULT put_Color(OLE_COLOR v) override;
  HRESULT get_Visible(VARIANT_BOOL* p) override;
  HRESULT put_Visible(VARIANT_BOOL v) override;
  HRESULT get_FirstChannel(LONG* p) override;
  HRESULT put_FirstChannel(LONG v) override;
  HRESULT get_LastChannel(LONG* p) override;
  HRESULT put_LastChannel(LONG v) override;
  HRESULT InterfaceSupportsErrorInfo(comlite::REFIID riid) override {
    return supportsErrorInfo<IZoomBox>(riid);
  }

  // The control that repaints on a put (uncounted; null for none).
  void setOwner(PlotOwner* owner) { owner_ = owner; }

  OLE_COLOR color() const { return color_; }
  bool visible() const { return visible_; }
  LONG firstChannel() const { return first_; }
  LONG lastChannel() const { return last_; }

 private:
  void repaint() {
    if (owner_) owner_->repaintPlot();
  }
  OLE_COLOR color_ = 0;
  bool visible_ = false;
  LONG first_ = 0;
  LONG last_ = 1;
  PlotOwner* owner_ = nullptr;
};

}  // namespace vistel4
