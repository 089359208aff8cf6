// Property gets and puts of the plot control.
#include <cstring>

#include "CVistel4Ctrl.h"
#include "PlotWidget.h"

namespace vistel4 {

using namespace comlite;

#define VISTEL4_DEFINE_PROP(name, kind)                                      \
  HRESULT CVistel4Ctrl::get_##name(props::kind::Auto* value) {               \
    if (!value) return E_POINTER;                                            \
    *value = props::kind::get(p_.name);                                      \
    return S_OK;                                                             \
  }                                                                          \
  HRESULT CVistel4Ctrl::put_##name(props::PutArg<props::kind>::type value) { \
    const HRESULT hr = props::assign<props::kind>(p_.name, value);           \
    if (FAILED(hr)) return hr;                                               \
    propertyChanged();                                                       \
    return S_OK;                                                             \
  }
VISTEL4_SIMPLE_PROPERTIES(VISTEL4_DEFINE_PROP)
#undef VISTEL4_DEFINE_PROP

namespace {

bool plainElements(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
      return true;
    default:
      return false;
  }
}

// Keeps a copy of an assigned value. The copy is taken by value, so a by-reference
// assignment never leaves a pointer behind; arrays of plain numbers are copied as one
// block (a spectrum arrives on every refresh).
void keepAssigned(Variant& member, const VARIANT& value) {
  SAFEARRAY* psa = value.parray;
  if ((value.vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY && psa && plainElements(psa->vt) &&
      psa->cDims >= 1 && (psa->pvData || psa->rgsabound[0].cElements == 0)) {
    size_t n = 1;
    for (USHORT d = 0; d < psa->cDims; ++d) n *= psa->rgsabound[d].cElements;
    SAFEARRAY* copy = SafeArrayCreate(psa->vt, psa->cDims, psa->rgsabound);
    if (copy && copy->cbElements == psa->cbElements) {
      if (n) std::memcpy(copy->pvData, psa->pvData, n * psa->cbElements);
      Variant v = Variant::array(copy);
      v.vt = value.vt;
      member = std::move(v);
      return;
    }
    if (copy) SafeArrayDestroy(copy);
  }
  if (FAILED(VariantCopyInd(&member, &value))) VariantClear(&member);
}

}  // namespace

// Data and ReferenceData read back what was last assigned, not the buffers.
HRESULT CVistel4Ctrl::get_Data(VARIANT* value) {
  if (!value) return E_POINTER;
  return VariantCopy(value, &dataVariant_);
}

HRESULT CVistel4Ctrl::put_Data(VARIANT value) {
  keepAssigned(dataVariant_, value);
  if (data_.putData(value)) repaint();
  modified_ = true;
  return S_OK;
}

HRESULT CVistel4Ctrl::get_ReferenceData(VARIANT* value) {
  if (!value) return E_POINTER;
  return VariantCopy(value, &referenceVariant_);
}

HRESULT CVistel4Ctrl::put_ReferenceData(VARIANT value) {
  keepAssigned(referenceVariant_, value);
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
