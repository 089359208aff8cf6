// Property gets and puts of the plot control.
#include "CVistel4Ctrl.h"
#include "PlotWidget.h"

namespace vistel4 {

using namespace comlite;

#define VISTEL4_DEFINE_PROP(name, kind, id)                    \
  HRESULT CVistel4Ctrl::get_##name(props::kind::Auto* value) { \
    if (!value) return E_POINTER;                              \
    *value = props::kind::get(p_.name);                        \
    return S_OK;                                               \
  }                                                            \
  HRESULT CVistel4Ctrl::put_##name(props::kind::Auto value) {  \
    p_.name = props::kind::set(value);                         \
    propertyChanged();                                         \
    return S_OK;                                               \
  }
VISTEL4_SIMPLE_PROPERTIES(VISTEL4_DEFINE_PROP)
#undef VISTEL4_DEFINE_PROP

// Data and ReferenceData read back what was last assigned, not the buffers. The copy
// is taken by value, so a by-reference assignment never leaves a pointer behind.
HRESULT CVistel4Ctrl::get_Data(VARIANT* value) {
  if (!value) return E_POINTER;
  return VariantCopy(value, &dataVariant_);
}

HRESULT CVistel4Ctrl::put_Data(VARIANT value) {
  if (FAILED(VariantCopyInd(&dataVariant_, &value))) VariantClear(&dataVariant_);
  if (data_.putData(value)) repaint();
  modified_ = true;
  return S_OK;
}

HRESULT CVistel4Ctrl::get_ReferenceData(VARIANT* value) {
  if (!value) return E_POINTER;
  return VariantCopy(value, &referenceVariant_);
}

HRESULT CVistel4Ctrl::put_ReferenceData(VARIANT value) {
  if (FAILED(VariantCopyInd(&referenceVariant_, &value))) VariantClear(&referenceVariant_);
  if (data_.putReference(value)) repaint();
  modified_ = true;
  return S_OK;
}

HRESULT CVistel4Ctrl::get_Npoints(SHORT* value) {
  if (!value) return E_POINTER;
  *value = data_.npoints();
  return S_OK;
}

HRESULT CVistel4Ctrl::put_Npoints(SHORT value) {
  data_.putNpoints(value);
  propertyChanged();
  return S_OK;
}

HRESULT CVistel4Ctrl::get_FirstPoint(LONG* value) {
  if (!value) return E_POINTER;
  *value = data_.firstPoint();
  return S_OK;
}

HRESULT CVistel4Ctrl::put_FirstPoint(LONG value) {
  data_.putFirstPoint(value);
  propertyChanged();
  return S_OK;
}

HRESULT CVistel4Ctrl::get_LastPoint(LONG* value) {
  if (!value) return E_POINTER;
  *value = data_.lastPoint();
  return S_OK;
}

HRESULT CVistel4Ctrl::put_LastPoint(LONG value) {
  data_.putLastPoint(value);
  propertyChanged();
  return S_OK;
}

HRESULT CVistel4Ctrl::get_Enabled(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  *value = props::Flag::get(p_.Enabled);
  return S_OK;
}

HRESULT CVistel4Ctrl::put_Enabled(VARIANT_BOOL value) {
  p_.Enabled = props::Flag::set(value);
  if (widget_) widget_->setEnabled(p_.Enabled != 0);
  propertyChanged();
  return S_OK;
}

// The font object is kept by hosts but not used by the drawing (the plot sizes its
// own fonts), so none is served and a put is ignored.
HRESULT CVistel4Ctrl::get_Font(IDispatch** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  return S_OK;
}

HRESULT CVistel4Ctrl::put_Font(IDispatch*) {
  modified_ = true;
  return S_OK;
}

// No native window handle is handed out: a handle must not be a truncated pointer.
HRESULT CVistel4Ctrl::get_hWnd(LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  return S_OK;
}

namespace {
template <class I, class T>
HRESULT handOut(const ComPtr<T>& own, I** value) {
  if (!value) return E_POINTER;
  *value = own.get();
  if (*value) (*value)->AddRef();
  return S_OK;
}
}  // namespace

HRESULT CVistel4Ctrl::get_ROI(IROIcollection** value) { return handOut(roi_, value); }
HRESULT CVistel4Ctrl::get_Calibration(ICalibration** value) { return handOut(calibration_, value); }
HRESULT CVistel4Ctrl::get_Waterfall(IWaterfall** value) { return handOut(waterfall_, value); }
HRESULT CVistel4Ctrl::get_ZoomBox(IZoomBox** value) { return handOut(zoomBox_, value); }

HRESULT CVistel4Ctrl::put_ROI(VARIANT) {
  modified_ = true;
  return S_OK;
}
HRESULT CVistel4Ctrl::put_Calibration(VARIANT) {
  modified_ = true;
  return S_OK;
}
HRESULT CVistel4Ctrl::put_Waterfall(VARIANT) {
  modified_ = true;
  return S_OK;
}
HRESULT CVistel4Ctrl::put_ZoomBox(VARIANT) {
  propertyChanged();
  return S_OK;
}

}  // namespace vistel4
