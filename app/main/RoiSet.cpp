/*
 * Keeps the ROI items of two plots, the shared gROIs list and a private table of entries in step.
 * Each entry ties a plot item, known by its identity, to its kind and, for a real ROI, to its
 * clsROI. Additions build an item, put it on both plots and only then record it, taking it off
 * again if a plot refuses it; deletions look up the clsROI before the entry is dropped. A drawn
 * ROI passes through BeginDraw, DrawTo and EndDraw, and gets its clsROI in the last step.
 */
#include "RoiSet.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

bool Holds(const IRoiItem& item, int32_t ch) {
  return item.FirstChannel() <= ch && ch <= item.LastChannel();
}

// ROI numbers are 16-bit, so larger counts stop at the top instead of wrapping: 40000 gives 32767,
// and a negative value gives 0.
int16_t ToRoiNo(int64_t n) {
  return static_cast<int16_t>(std::clamp<int64_t>(n, 0, std::numeric_limits<int16_t>::max()));
}

}  // namespace

int32_t PositionOfItem(const IRoiPlot& plot, const IRoiItem& item) {
  const int32_t n = plot.RoiCount();
  for (int32_t p = 1; p <= n; ++p) {
    RoiItemPtr it = plot.RoiItem(p);
    if (it && it->Identity() == item.Identity()) return p;
  }
  return 0;
}

RoiSet::RoiSet(Globals& g, IRoiPlot& mainPlot, IRoiPlot& overviewPlot, RoiItemFactory newItem)
    : g_(g), main_(mainPlot), overview_(overviewPlot), newItem_(std::move(newItem)) {}

int32_t RoiSet::ColorFor(int32_t n, const DisplayPrefs& prefs) {
  if (prefs.RoiOneColor) return prefs.RoiColors[0];
  // The remainder of a negative number is negative in C++, so 8 is added to get a valid index: -3
  // gives 5, while 8 and 16 give 0.
  int32_t k = n % 8;
  if (k < 0) k += 8;
  return prefs.RoiColors[static_cast<size_t>(k)];
}

int16_t RoiSet::StartAdd() {
  roiNo_ = ToRoiNo(int64_t{RealCount()} + 1);
  return roiNo_;
}

const RoiSet::Entry* RoiSet::EntryOf(const IRoiItem& item) const {
  for (const auto& e : entries_)
    if (e.item->Identity() == item.Identity()) return &e;
  return nullptr;
}

void RoiSet::Forget(const IRoiItem& item) {
  // The identity is read before erasing, because the entry may hold the last reference to the
  // item.
  const void* id = item.Identity();
  std::erase_if(entries_, [id](const Entry& e) { return e.item->Identity() == id; });
}

// A tracked item is judged by its recorded kind, so a real ROI whose label contains the preview
// prefix stays real. The label decides only for items without an entry.
bool RoiSet::IsPreview(const IRoiItem& item) const {
  if (const Entry* e = EntryOf(item)) return e->kind == Kind::Preview;
  return item.Label().find(kPreviewPrefix) != std::string::npos;
}

int32_t RoiSet::PreviewCount() const {
  int32_t n = 0;
  for (int32_t p = 1; p <= main_.RoiCount(); ++p)
    if (RoiItemPtr it = main_.RoiItem(p); it && IsPreview(*it)) ++n;
  return n;
}

// An item still being drawn counts as real here, as does an untracked item without the preview
// prefix.
int32_t RoiSet::RealCount() const {
  int32_t n = 0;
  for (int32_t p = 1; p <= main_.RoiCount(); ++p)
    if (RoiItemPtr it = main_.RoiItem(p); it && !IsPreview(*it)) ++n;
  return n;
}

std::shared_ptr<clsROI> RoiSet::RoiOf(const IRoiItem& item) const {
  const Entry* e = EntryOf(item);
  if (!e || e->kind != Kind::Real || !e->roi) return nullptr;
  // A ROI taken out of gROIs by someone else is no longer part of the set.
  return PositionInCol(*e->roi) > 0 ? e->roi : nullptr;
}

// Compares addresses, not contents, so two ROIs with equal channels and names remain distinct.
int32_t RoiSet::PositionInCol(const clsROI& roi) const {
  for (size_t i = 0; i < g_.gROIs.size(); ++i)
    if (g_.gROIs[i].get() == &roi) return static_cast<int32_t>(i + 1);
  return 0;
}

// Both boundary channels belong to the range. Where ROIs overlap, the lowest position wins, so
// FindROI, RoiAt and DeleteAt agree on the item.
RoiItemPtr RoiSet::ItemAt(int32_t ch, int32_t* position) const {
  const int32_t n = main_.RoiCount();
  for (int32_t p = 1; p <= n; ++p) {
    RoiItemPtr it = main_.RoiItem(p);
    if (it && !IsPreview(*it) && Holds(*it, ch)) {
      if (position) *position = p;
      return it;
    }
  }
  if (position) *position = 0;
  return nullptr;
}

int16_t RoiSet::FindROI(int32_t ch, std::string& szID) const {
  szID.clear();
  int32_t p = 0;
  RoiItemPtr it = ItemAt(ch, &p);
  if (!it) return 0;
  if (auto roi = RoiOf(*it)) szID = roi->vntID();
  return ToRoiNo(p);
}

int16_t RoiSet::nFindROIinCol(int32_t nCh, const std::string& szID) const {
  for (size_t i = 0; i < g_.gROIs.size(); ++i) {
    const auto& r = g_.gROIs[i];
    if (r && r->lROILCh() <= nCh && nCh <= r->lROIRCh() && r->vntID() == szID)
      return ToRoiNo(static_cast<int64_t>(i) + 1);
  }
  return -1;
}

std::shared_ptr<clsROI> RoiSet::RoiAt(int32_t ch) const {
  RoiItemPtr it = ItemAt(ch, nullptr);
  return it ? RoiOf(*it) : nullptr;
}

RoiItemPtr RoiSet::NewItem(int32_t first, int32_t last, int32_t color, const std::string& label) {
  RoiItemPtr it = newItem_ ? newItem_() : nullptr;
  if (!it) return nullptr;
  it->SetFirstChannel(first);
  it->SetLastChannel(last);
  it->SetColor(color);
  it->SetLabel(label);
  it->SetVisible(true);
  return it;
}

bool RoiSet::AddToBoth(const RoiItemPtr& item) {
  if (!main_.AddRoi(item)) return false;
  if (!overview_.AddRoi(item)) {
    // Undoes the first half, so that a refusal by the overview leaves the item on neither plot.
    if (int32_t p = PositionOfItem(main_, *item)) main_.RemoveRoi(p);
    return false;
  }
  return true;
}

void RoiSet::RemoveFromBoth(const IRoiItem& item) {
  if (int32_t p = PositionOfItem(main_, item)) main_.RemoveRoi(p);
  if (int32_t p = PositionOfItem(overview_, item)) overview_.RemoveRoi(p);
}

bool RoiSet::AddBeforePreviews(const RoiItemPtr& item) {
  // Previews in main-plot order, taken off both plots and put back after the new item.
  std::vector<RoiItemPtr> lifted;
  // Walking down and inserting at the front keeps the previews in their plot order. With A, B and
  // preview P shown, adding C gives A, B, C, P.
  for (int32_t p = main_.RoiCount(); p >= 1; --p) {
    RoiItemPtr it = main_.RoiItem(p);
    if (it && IsPreview(*it)) lifted.insert(lifted.begin(), it);
  }
  for (const auto& it : lifted) RemoveFromBoth(*it);
  const bool added = AddToBoth(item);
  // The previews go back even when the new item was refused.
  for (const auto& it : lifted)
    if (!AddToBoth(it)) Forget(*it);  // a preview that cannot come back is dropped
  return added;
}

bool RoiSet::BeginDraw(int32_t cursorPos) {
  if (Drawing() || cursorPos < 0) return false;
  const int16_t n = ToRoiNo(int64_t{RealCount()} + 1);
  RoiItemPtr it = NewItem(cursorPos, cursorPos, ColorFor(n, g_.gPrefs.Display),
                          "ROI " + std::to_string(n));
  if (!it || !AddBeforePreviews(it)) return false;
  // Set after the item is on both plots, so a failed start leaves the running number unchanged.
  roiNo_ = n;
  entries_.push_back({it, nullptr, Kind::Drawing});
  drawing_ = it;
  return true;
}

RoiSet::Press RoiSet::MouseDown(int32_t cursorPos, bool shift, bool ctrl) {
  if (shift) return BeginDraw(cursorPos) ? Press::Drawing : Press::Nothing;
  if (ctrl) return DeleteAt(cursorPos) ? Press::Deleted : Press::Nothing;
  return Press::Nothing;
}

void RoiSet::DrawTo(int32_t cursorPos) {
  if (!drawing_ || cursorPos < 0) return;
  // Starting at 100, a move to 120 gives 100..120 and a move on to 90 gives 90..120. Either branch
  // keeps the first channel at or below the last.
  if (drawing_->FirstChannel() < cursorPos)
    drawing_->SetLastChannel(cursorPos);
  else
    drawing_->SetFirstChannel(cursorPos);
}

std::shared_ptr<clsROI> RoiSet::EndDraw(int32_t cursorPos) {
  if (!drawing_) return nullptr;
  DrawTo(cursorPos);
  RoiItemPtr it = std::exchange(drawing_, nullptr);
  // The drawing entry must go before the real one is added below: EntryOf returns the first match,
  // and RoiOf gives nullptr for a drawing entry.
  Forget(*it);
  if (PositionOfItem(main_, *it) == 0) return nullptr;  // the set was replaced meanwhile
  auto roi = std::make_shared<clsROI>();
  roi->lROILCh(it->FirstChannel());
  roi->lROIRCh(it->LastChannel());
  roi->lROIColor(it->Color());
  roi->vntID(it->Label());
  int16_t nChns = 2;
  float gross = 0, net = 0, back = 0;
  roi->bComputeROI(g_.gLiveTime, nChns, g_.gSpectrum, g_.gCalibration, gross, net, back);
  roi->nROIinPlot(roiNo_);
  g_.gROIs.push_back(roi);
  entries_.push_back({it, roi, Kind::Real});
  return roi;
}

bool RoiSet::DeleteAt(int32_t ch) {
  RoiItemPtr it = ItemAt(ch, nullptr);
  if (!it) return false;
  if (drawing_ && drawing_->Identity() == it->Identity()) return false;
  // Fetched while the entry still exists; after Forget the item no longer leads to its clsROI.
  auto roi = RoiOf(*it);
  RemoveFromBoth(*it);
  Forget(*it);
  // Shared pointers compare by object, so another ROI with the same name and channels stays.
  if (roi) std::erase(g_.gROIs, roi);
  return true;
}

void RoiSet::DeleteAll() {
  main_.ClearRois();
  overview_.ClearRois();
  g_.gROIs = {};
  entries_.clear();
  // With no item held, a button release after this makes EndDraw return nullptr instead of adding
  // a ROI.
  drawing_ = nullptr;
  roiNo_ = 0;
}

bool RoiSet::AddReal(const std::shared_ptr<clsROI>& given) {
  if (!given) return false;
  // The same object added again becomes a ROI of its own, so that deleting one of the
  // two never takes the other's clsROI with it.
  auto roi = PositionInCol(*given) > 0 ? std::make_shared<clsROI>(*given) : given;
  RoiItemPtr it = NewItem(roi->lROILCh(), roi->lROIRCh(), roi->lROIColor(), roi->vntID());
  if (!it || !AddBeforePreviews(it)) return false;
  const int32_t pos = PositionOfItem(main_, *it);
  try {
    entries_.push_back({it, roi, Kind::Real});
    // Done last, so if either push_back throws, the handler has only the entry and the plot items
    // to undo.
    g_.gROIs.push_back(roi);
  } catch (...) {
    Forget(*it);
    RemoveFromBoth(*it);
    return false;
  }
  // Numbered only on success, so a failed add leaves the caller's object untouched. When a copy
  // was made, the copy gets the number.
  roi->nROIinPlot(ToRoiNo(pos));
  return true;
}

bool RoiSet::bAddRoiToGraphs(const std::shared_ptr<clsROI>& roi) {
  if (!AddReal(roi)) return false;
  Redraw();
  return true;
}

// Unlike bAddRoiToGraphs, this does not redraw the plots.
bool RoiSet::bAddRoiManual(const std::shared_ptr<clsROI>& roi) {
  if (!AddReal(roi)) return false;
  roiNo_ = ToRoiNo(RealCount());
  return true;
}

bool RoiSet::AddPreview(int32_t first, int32_t last, const std::string& text) {
  RoiItemPtr it = NewItem(first, last, kPreviewColor, kPreviewPrefix + text);
  if (!it || !AddToBoth(it)) return false;
  entries_.push_back({it, nullptr, Kind::Preview});
  return true;
}

void RoiSet::ClearPreviews() {
  // Downwards, so the positions still to visit stay valid.
  for (int32_t p = main_.RoiCount(); p >= 1; --p) {
    RoiItemPtr it = main_.RoiItem(p);
    if (!it || !IsPreview(*it)) continue;
    main_.RemoveRoi(p);
    // The overview is searched by identity, since its position for the item need not equal p.
    if (int32_t q = PositionOfItem(overview_, *it)) overview_.RemoveRoi(q);
    Forget(*it);
  }
  Redraw();
}

void RoiSet::Redraw() {
  main_.Redraw();
  overview_.Redraw();
}

std::vector<SpectrumRoiItem> RoiSet::FileItems() const {
  std::vector<SpectrumRoiItem> out;
  for (int32_t p = 1; p <= main_.RoiCount(); ++p) {
    RoiItemPtr it = main_.RoiItem(p);
    if (!it || IsPreview(*it)) continue;
    out.push_back({it->FirstChannel(), it->LastChannel(), it->Color(), it->Visible(), it->Label()});
  }
  return out;
}

bool RoiSet::ReplaceFromFile(const std::vector<SpectrumRoiItem>& items) {
  // The old set is gone before the first item is tried, so a failure further on does not bring it
  // back.
  DeleteAll();
  bool ok = true;
  for (const auto& fi : items) {
    RoiItemPtr it = NewItem(fi.FirstChannel, fi.LastChannel, fi.Color, fi.Label);
    if (!it) {
      ok = false;
      break;
    }
    // NewItem makes each item visible; the file's own setting replaces that before the item
    // reaches the plots.
    it->SetVisible(fi.Visible);
    if (!AddToBoth(it)) {
      ok = false;
      break;
    }
    auto roi = std::make_shared<clsROI>();
    roi->lROILCh(fi.FirstChannel);
    roi->lROIRCh(fi.LastChannel);
    roi->lROIColor(fi.Color);
    roi->vntID(fi.Label);
    roi->nROIinPlot(ToRoiNo(PositionOfItem(main_, *it)));
    g_.gROIs.push_back(roi);
    entries_.push_back({it, roi, Kind::Real});
  }
  // The plots were emptied above and hold no previews, so the plain item count is the ROI count.
  roiNo_ = ToRoiNo(main_.RoiCount());
  return ok;
}
