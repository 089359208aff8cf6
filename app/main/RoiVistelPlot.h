#pragma once
// The ROI set's view of a plot control: its ROI collection through Vistel4Plot, items as
// the control's shared ROIinfo objects (told apart by their interface pointer).
#include "RoiPlots.h"
#include "Vistel4Plot.h"

class VistelRoiItem : public IRoiItem {
 public:
  explicit VistelRoiItem(comlite::ComPtr<vistel4::IROIinfo> item) : item_(std::move(item)) {}
  std::string Label() const override;
  void SetLabel(const std::string& v) override;
  int32_t Color() const override;
  void SetColor(int32_t v) override;
  bool Visible() const override;
  void SetVisible(bool v) override;
  int32_t FirstChannel() const override;
  void SetFirstChannel(int32_t v) override;
  int32_t LastChannel() const override;
  void SetLastChannel(int32_t v) override;
  const void* Identity() const override { return item_.get(); }
  vistel4::IROIinfo* get() const { return item_.get(); }

 private:
  comlite::ComPtr<vistel4::IROIinfo> item_;
};

class VistelRoiPlot : public IRoiPlot {
 public:
  explicit VistelRoiPlot(Vistel4Plot& plot) : plot_(plot) {}
  int32_t RoiCount() const override;
  RoiItemPtr RoiItem(int32_t position) const override;
  bool AddRoi(const RoiItemPtr& item) override;  // only items made by NewVistelRoiItem
  bool RemoveRoi(int32_t position) override;
  void ClearRois() override;
  void Redraw() override;

 private:
  Vistel4Plot& plot_;
};

// A new ROIinfo made by the plot control's class; nullptr when it cannot be made.
RoiItemPtr NewVistelRoiItem();
