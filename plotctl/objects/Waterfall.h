#pragma once
// The waterfall history of one plot: rows of counts, oldest first, bounded by
// MaxSize. Only the owning control adds rows (push) or clears them.
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "Vistel4Interfaces.h"
#include "Vistel4Module.h"

namespace vistel4 {

class Waterfall final : public comlite::Object<Waterfall, comlite::DispatchImpl<IWaterfall>,
                                               comlite::ISupportErrorInfo> {
 public:
  struct Row {
    std::vector<int32_t> counts;
    int32_t maximum;
  };

  explicit Waterfall(comlite::Module* m = &module()) : Object(m) {}

  // MaxSize: a negative size is taken as 0; rows beyond it go, the oldest stay.
  HRESULT get_MaxSize(LONG* p) override;
  HRESULT put_MaxSize(LONG v) override;
  HRESULT get_LoColor(OLE_COLOR* p) override;
  HRESULT put_LoColor(OLE_COLOR v) override;
  HRESULT get_HiColor(OLE_COLOR* p) override;
  HRESULT put_HiColor(OLE_COLOR v) override;
  // HeightRatio is limited to 0 .. 100 (percent).
  HRESULT get_HeightRatio(LONG* p) override;
  HRESULT put_HeightRatio(LONG v) override;
  HRESULT get_CursorColor(OLE_COLOR* p) override;
  HRESULT put_CursorColor(OLE_COLOR v) override;
  HRESULT get_ShowCursor(VARIANT_BOOL* p) override;
  HRESULT put_ShowCursor(VARIANT_BOOL v) override;
  HRESULT get_CursorX(LONG* p) override;
  HRESULT put_CursorX(LONG v) override;
  HRESULT get_CursorY(LONG* p) override;
  HRESULT put_CursorY(LONG v) override;
  HRESULT InterfaceSupportsErrorInfo(comlite::REFIID riid) override {
    return supportsErrorInfo<IWaterfall>(riid);
  }

  // The control that repaints on a change (uncounted; null for none).
  void setOwner(PlotOwner* owner) { owner_ = owner; }
  // Appends a copy of counts as the newest row, dropping the oldest when full;
  // nothing when MaxSize is 0 or counts is empty. False when out of memory.
  bool push(std::span<const int32_t> counts);
  void clearHistory() { rows_.clear(); }
  const std::deque<Row>& rows() const { return rows_; }

  LONG maxSize() const { return maxSize_; }
  OLE_COLOR loColor() const { return loColor_; }
  OLE_COLOR hiColor() const { return hiColor_; }
  LONG heightRatio() const { return heightRatio_; }
  OLE_COLOR cursorColor() const { return cursorColor_; }
  bool showCursor() const { return showCursor_; }
  LONG cursorX() const { return cursorX_; }
  LONG cursorY() const { return cursorY_; }

 private:
  template <class T>
  HRESULT change(T* field, T value);
  void repaint() {
    if (owner_) owner_->repaintPlot();
  }

  LONG maxSize_ = 100;
  OLE_COLOR loColor_ = 0x000000;
  OLE_COLOR hiColor_ = 0xFFFFFF;
  LONG heightRatio_ = 30;
  OLE_COLOR cursorColor_ = 0xC0C0C0;
  bool showCursor_ = false;
  LONG cursorX_ = 0;
  LONG cursorY_ = 0;
  std::deque<Row> rows_;
  PlotOwner* owner_ = nullptr;
};

}  // namespace vistel4
