#pragma once
// The energy scale of one plot: energy(ch) = ch * (ch * Quadratic + Slope) + Offset.
// A put repaints nothing; whoever changes a shown plot's scale refreshes it.
#include "Vistel4Interfaces.h"
#include "Vistel4Module.h"

namespace vistel4 {

class Calibration final : public comlite::Object<Calibration, comlite::DispatchImpl<ICalibration>,
                                                 comlite::ISupportErrorInfo> {
 public:
  explicit Calibration(comlite::Module* m = &module()) : Object(m) {}

  HRESULT get_Enable(VARIANT_BOOL* p) override;
  HRESULT put_Enable(VARIANT_BOOL v) override;
  HRESULT get_Offset(float* p) override;
  HRESULT put_Offset(float v) override;
  HRESULT get_Slope(float* p) override;
  HRESULT put_Slope(float v) override;
  HRESULT get_Quadratic(float* p) override;
  HRESULT put_Quadratic(float v) override;
  HRESULT InterfaceSupportsErrorInfo(comlite::REFIID riid) override {
    return supportsErrorInfo<ICalibration>(riid);
  }

  // For the owning plot's drawing.
  bool enabled() const { return enable_; }
  float offset() const { return offset_; }
  float slope() const { return slope_; }
  float quadratic() const { return quadratic_; }
  float energy(float ch) const { return ch * (ch * quadratic_ + slope_) + offset_; }

 private:
  bool enable_ = false;
  float offset_ = 0.0f;
  float slope_ = 1.0f;
  float quadratic_ = 0.0f;
};

}  // namespace vistel4
