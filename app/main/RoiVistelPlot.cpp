/*
 * Adapts a plot control's ROI collection to the IRoiPlot and IRoiItem interfaces. VistelRoiPlot
 * asks plot_ for the collection anew in each ROI call and wraps the ROIinfo objects it hands out
 * in VistelRoiItem, which forwards its getters and setters to the control's object. A failed call
 * comes back as null, false, 0 or empty text, and a failed setter is silent.
 */
#include "RoiVistelPlot.h"

#include "comlite/activation.h"
#include "comlite/bstr.h"
#include "comlite/variant.h"

using comlite::S_OK;

std::string VistelRoiItem::Label() const {
  comlite::BSTR s = nullptr;
  if (!item_ || item_->get_Label(&s) != S_OK) return {};
  // The getter hands over ownership of s; owned frees it on return, after the std::string copy has
  // been made.
  comlite::Bstr owned = comlite::Bstr::adopt(s);
  return std::string(owned.view());
}

void VistelRoiItem::SetLabel(const std::string& v) {
  comlite::Bstr b(v);
  if (item_) item_->put_Label(b.get());
}

int32_t VistelRoiItem::Color() const {
  comlite::OLE_COLOR c = 0;
  if (item_) item_->get_Color(&c);
  return static_cast<int32_t>(c);
}

void VistelRoiItem::SetColor(int32_t v) {
  if (item_) item_->put_Color(static_cast<comlite::OLE_COLOR>(v));
}

bool VistelRoiItem::Visible() const {
  comlite::VARIANT_BOOL b = comlite::VARIANT_FALSE;
  if (item_) item_->get_Visible(&b);
  return b != 0;
}

void VistelRoiItem::SetVisible(bool v) {
  if (item_) item_->put_Visible(v ? comlite::VARIANT_TRUE : comlite::VARIANT_FALSE);
}

int32_t VistelRoiItem::FirstChannel() const {
  comlite::LONG v = 0;
  if (item_) item_->get_FirstChannel(&v);
  return v;
}

void VistelRoiItem::SetFirstChannel(int32_t v) {
  if (item_) item_->put_FirstChannel(v);
}

int32_t VistelRoiItem::LastChannel() const {
  comlite::LONG v = 0;
  if (item_) item_->get_LastChannel(&v);
  return v;
}

void VistelRoiItem::SetLastChannel(int32_t v) {
  if (item_) item_->put_LastChannel(v);
}

int32_t VistelRoiPlot::RoiCount() const {
  auto c = plot_.ROI();
  comlite::LONG n = 0;
  if (!c || c->get_Count(&n) != S_OK) return 0;
  return n;
}

// position is 1-based, and its upper end is left to get_item to reject. Each call makes a new
// wrapper, so compare ROIs by Identity(), not by RoiItemPtr.
RoiItemPtr VistelRoiPlot::RoiItem(int32_t position) const {
  auto c = plot_.ROI();
  if (!c || position < 1) return nullptr;
  comlite::ComPtr<vistel4::IROIinfo> item;
  comlite::Variant index = comlite::Variant::i4(position);
  if (c->get_item(index, item.put()) != S_OK || !item) return nullptr;
  return std::make_shared<VistelRoiItem>(std::move(item));
}

bool VistelRoiPlot::AddRoi(const RoiItemPtr& item) {
  // The cast yields null both for an empty item and for another IRoiItem class, and either one
  // makes the call return false.
  auto* it = dynamic_cast<VistelRoiItem*>(item.get());
  auto c = plot_.ROI();
  return it && it->get() && c && c->Add(it->get()) == S_OK;
}

bool VistelRoiPlot::RemoveRoi(int32_t position) {
  auto c = plot_.ROI();
  return c && c->Remove(comlite::Variant::i4(position)) == S_OK;
}

void VistelRoiPlot::ClearRois() {
  if (auto c = plot_.ROI()) c->Clear();
}

void VistelRoiPlot::Redraw() { plot_.Refresh(); }

RoiItemPtr NewVistelRoiItem() {
  // The class object is asked for once: its library stays loaded for the process, and a
  // file's ROI block makes many items in a row.
  static comlite::ComPtr<comlite::IClassFactory> factory;
  // A failed request leaves factory null, so the next call tries again.
  if (!factory &&
      comlite::CoGetClassObject(vistel4::CLSID_ROIinfo, comlite::CLSCTX_INPROC_SERVER, nullptr,
                                comlite::IClassFactory::kIID, factory.putVoid()) != S_OK)
    factory.reset();
  comlite::ComPtr<vistel4::IROIinfo> item;
  if (!factory ||
      factory->CreateInstance(nullptr, vistel4::IROIinfo::kIID, item.putVoid()) != S_OK || !item)
    return nullptr;
  return std::make_shared<VistelRoiItem>(std::move(item));
}
