#pragma once
// A plot ROI collection in memory for the ROI bookkeeping tests: shared items, failures
// on request, redraws counted.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RoiPlots.h"

struct FakeRoiItem : IRoiItem {
  std::string label;
  int32_t color = 0, first = 0, last = 0;
  bool visible = false;

  std::string Label() const override { return label; }
  void SetLabel(const std::string& v) override { label = v; }
  int32_t Color() const override { return color; }
  void SetColor(int32_t v) override { color = v; }
  bool Visible() const override { return visible; }
  void SetVisible(bool v) override { visible = v; }
  int32_t FirstChannel() const override { return first; }
  void SetFirstChannel(int32_t v) override { first = v; }
  int32_t LastChannel() const override { return last; }
  void SetLastChannel(int32_t v) override { last = v; }
  const void* Identity() const override { return this; }
};

class FakeRoiPlot : public IRoiPlot {
 public:
  int32_t RoiCount() const override { return static_cast<int32_t>(items.size()); }
  RoiItemPtr RoiItem(int32_t p) const override {
    return p >= 1 && p <= RoiCount() ? items[static_cast<size_t>(p - 1)] : nullptr;
  }
  bool AddRoi(const RoiItemPtr& item) override {
    if (failAdds > 0 && --failAdds == 0) return false;
    items.push_back(item);
    return true;
  }
  bool RemoveRoi(int32_t p) override {
    if (p < 1 || p > RoiCount()) return false;
    items.erase(items.begin() + (p - 1));
    return true;
  }
  void ClearRois() override { items.clear(); }
  void Redraw() override { ++redraws; }

  std::vector<RoiItemPtr> items;
  int failAdds = 0;  // n > 0: the n-th next Add fails
  int redraws = 0;
};

// A factory of fake items that can be told to fail.
struct FakeRoiItems {
  bool fail = false;
  RoiItemFactory factory() {
    return [this]() -> RoiItemPtr {
      if (fail) return nullptr;
      return std::make_shared<FakeRoiItem>();
    };
  }
};
