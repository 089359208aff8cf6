/*
 * Stores the label, color, visibility and channel range of one region. The puts only change the
 * fields and notify no plot, so a change shows at the next drawing. The two channels are stored as
 * given, with no check that first is below last.
 */
#include "ROIinfo.h"

namespace vistel4 {

using namespace comlite;

HRESULT ROIinfo::get_Label(BSTR* p) {
  if (!p) return S_OK;  // a null result pointer is left alone
  *p = SysAllocStringView(label_.view());
  return *p ? S_OK : E_OUTOFMEMORY;
}

HRESULT ROIinfo::put_Label(BSTR v) {
  // The copy is made before label_ is touched, so running out of memory keeps the old label.
  Bstr copy(bstrView(v));
  if (!copy.get()) return E_OUTOFMEMORY;
  label_ = std::move(copy);
  return S_OK;
}

HRESULT ROIinfo::get_Color(OLE_COLOR* p) {
  if (p) *p = color_;
  return S_OK;
}

HRESULT ROIinfo::put_Color(OLE_COLOR v) {
  color_ = v;
  return S_OK;
}

HRESULT ROIinfo::get_Visible(VARIANT_BOOL* p) {
  if (p) *p = toVariantBool(visible_);
  return S_OK;
}

HRESULT ROIinfo::put_Visible(VARIANT_BOOL v) {
  visible_ = v != 0;
  return S_OK;
}

HRESULT ROIinfo::get_FirstChannel(LONG* p) {
  if (p) *p = first_;
  return S_OK;
}

HRESULT ROIinfo::put_FirstChannel(LONG v) {
  first_ = v;
  return S_OK;
}

HRESULT ROIinfo::get_LastChannel(LONG* p) {
  if (p) *p = last_;
  return S_OK;
}

HRESULT ROIinfo::put_LastChannel(LONG v) {
  last_ = v;
  return S_OK;
}

}  // namespace vistel4
