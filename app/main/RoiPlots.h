#pragma once
// What the ROI bookkeeping needs of a plot: its ROI collection and a redraw. The main
// window adapts its two plots to this; tests use a fake. A plot ROI item is one object
// shared by both plots, so a change to it shows on both.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IRoiItem {
 public:
  virtual ~IRoiItem() = default;
  virtual std::string Label() const = 0;
  virtual void SetLabel(const std::string& v) = 0;
  virtual int32_t Color() const = 0;  // red + 256·green + 65536·blue
  virtual void SetColor(int32_t v) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool v) = 0;
  virtual int32_t FirstChannel() const = 0;
  virtual void SetFirstChannel(int32_t v) = 0;
  virtual int32_t LastChannel() const = 0;
  virtual void SetLastChannel(int32_t v) = 0;
  // The same value for every handle of one and the same plot item: items are told apart
  // by this, never by their position or label.
  virtual const void* Identity() const = 0;
};

using RoiItemPtr = std::shared_ptr<IRoiItem>;

// A new, empty plot item; nullptr when none could be made.
using RoiItemFactory = std::function<RoiItemPtr()>;

class IRoiPlot {
 public:
  virtual ~IRoiPlot() = default;
  virtual int32_t RoiCount() const = 0;
  // Item at the 1-based position; nullptr outside 1..RoiCount().
  virtual RoiItemPtr RoiItem(int32_t position) const = 0;
  // Appends the item; false when it was not added.
  virtual bool AddRoi(const RoiItemPtr& item) = 0;
  // Removes the item at the 1-based position; false when nothing was removed.
  virtual bool RemoveRoi(int32_t position) = 0;
  virtual void ClearRois() = 0;
  virtual void Redraw() = 0;
};
