/*
 * Wraps a COM plot control behind typed C++ calls. Property accessors and methods pack their
 * values into VARIANTs and go through get, put and call, which reach the control in disp_ by
 * DISPID and return E_POINTER while there is none. Typed results are converted to the wanted type,
 * with failure reported as an HRESULT. Events run the other way: Advise connects a sink whose
 * handler unpacks the arguments and runs the callbacks, and Unadvise must detach it while disp_
 * still points to the same control.
 */
#include "Vistel4Plot.h"

#include <cstring>

#include "PlotInterfaces.h"
#include "comlite/activation.h"
#include "comlite/invoke.h"

using namespace comlite;
using namespace vistel4;

namespace {

// Value kinds of the plain properties: how a C++ value travels in a VARIANT.
template <class T>
struct Kind;
// from reads the union member that belongs to vt without a check, so the VARIANT must already have
// that type; get sees to this before the accessors call from.
template <>
struct Kind<int16_t> {
  static constexpr VARTYPE vt = VT_I2;
  static Variant to(int16_t v) { return Variant::i2(v); }
  static int16_t from(const VARIANT& v) { return v.iVal; }
};
template <>
struct Kind<int32_t> {
  static constexpr VARTYPE vt = VT_I4;
  static Variant to(int32_t v) { return Variant::i4(v); }
  static int32_t from(const VARIANT& v) { return v.lVal; }
};
template <>
struct Kind<uint32_t> {
  static constexpr VARTYPE vt = VT_UI4;
  static Variant to(uint32_t v) { return Variant::ui4(v); }
  static uint32_t from(const VARIANT& v) { return v.ulVal; }
};
template <>
struct Kind<float> {
  static constexpr VARTYPE vt = VT_R4;
  static Variant to(float v) { return Variant::r4(v); }
  static float from(const VARIANT& v) { return v.fltVal; }
};
template <>
struct Kind<bool> {
  static constexpr VARTYPE vt = VT_BOOL;
  static Variant to(bool v) { return Variant::boolean(v); }
  // COM's true is -1, so the test is against VARIANT_FALSE and not for equality with 1.
  static bool from(const VARIANT& v) { return v.boolVal != VARIANT_FALSE; }
};
template <>
struct Kind<std::string> {
  static constexpr VARTYPE vt = VT_BSTR;
  static Variant to(const std::string& v) { return Variant::text(v); }
  static std::string from(const VARIANT& v) { return std::string(bstrView(v.bstrVal)); }
};

// Packs the counts into a zero-based VT_I4 array. A VT_EMPTY result means the array couldn't be
// made, which the callers turn into E_OUTOFMEMORY; an empty span isn't a failure and gives an
// array of length 0.
Variant countsArray(std::span<const int32_t> counts) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, ULONG(counts.size()));
  if (!psa) return Variant();
  if (!counts.empty()) {
    void* data = nullptr;
    if (SafeArrayAccessData(psa, &data) != S_OK) {
      // No Variant holds the array yet, so it has to be destroyed by hand.
      SafeArrayDestroy(psa);
      return Variant();
    }
    std::memcpy(data, counts.data(), counts.size() * sizeof(int32_t));
    SafeArrayUnaccessData(psa);
  }
  return Variant::array(psa);
}

LONG argLong(const DISPPARAMS& p, UINT i) {
  // rgvarg holds the arguments last first.
  if (i >= p.cArgs) return 0;
  Variant v;
  // Of four arguments, argument 0 sits at index 3 and argument 3 at index 0. A value that won't
  // convert to VT_I4 counts as 0, just as a missing one does.
  if (VariantChangeType(&v, &p.rgvarg[p.cArgs - 1 - i], 0, VT_I4) != S_OK) return 0;
  return v.lVal;
}

}  // namespace

// Shared by the wrapper and the sink's handler, so Advise can swap the callbacks without
// connecting again.
struct Vistel4Plot::SinkState {
  Vistel4Events events;
};

Vistel4Plot::Vistel4Plot(IDispatch* control) : disp_(control) {}

Vistel4Plot::~Vistel4Plot() { Unadvise(); }

HRESULT Vistel4Plot::Create(Vistel4Plot* out) {
  if (!out) return E_POINTER;
  // The old sink must be detached before disp_ is dropped, since Unadvise needs the control for
  // that. After a failure further down, out is left without a control.
  out->Unadvise();
  out->disp_.reset();
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(kVistel4ProgId, &clsid);
  if (hr != S_OK) return hr;
  ComPtr<IDispatch> d;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_DVistel4, d.putVoid());
  if (hr != S_OK) return hr;
  out->disp_ = d;
  return S_OK;
}

HRESULT Vistel4Plot::CreateROIinfo(ComPtr<IROIinfo>* out) {
  if (!out) return E_POINTER;
  out->reset();
  return CoCreateInstance(CLSID_ROIinfo, nullptr, CLSCTX_INPROC_SERVER, IROIinfo::kIID,
                          out->putVoid());
}

void* Vistel4Plot::widget() const {
  if (!disp_) return nullptr;
  ComPtr<IInPlaceWidget> inPlace;
  if (disp_->QueryInterface(IInPlaceWidget::kIID, inPlace.putVoid()) != S_OK) return nullptr;
  void* w = nullptr;
  return inPlace->GetWidget(&w) == S_OK ? w : nullptr;
}

HRESULT Vistel4Plot::Advise(Vistel4Events events) {
  if (!disp_) return E_POINTER;
  if (sinkState_) {
    sinkState_->events = std::move(events);
    return S_OK;
  }
  auto state = std::make_shared<SinkState>();
  state->events = std::move(events);
  // The handler keeps the callbacks alive while one of them runs.
  auto handler = [state](DISPID id, const DISPPARAMS& p) {
    std::shared_ptr<SinkState> keep = state;
    Vistel4Events& e = keep->events;
    auto a = [&p](UINT i) { return argLong(p, i); };
    switch (id) {
      case DISPID_EvClick:
        if (e.Click) e.Click();
        break;
      case DISPID_EvDblClick:
        if (e.DblClick) e.DblClick();
        break;
      case DISPID_EvMouseDown:
        if (e.MouseDown) e.MouseDown(int16_t(a(0)), int16_t(a(1)), a(2), a(3));
        break;
      case DISPID_EvMouseUp:
        if (e.MouseUp) e.MouseUp(int16_t(a(0)), int16_t(a(1)), a(2), a(3));
        break;
      case DISPID_EvMouseMove:
        if (e.MouseMove) e.MouseMove(int16_t(a(0)), int16_t(a(1)), a(2), a(3));
        break;
      case DISPID_EvGraphCursorMove:
        if (e.GraphCursorMove) e.GraphCursorMove(a(0), a(1), a(2));
        break;
      case DISPID_EvWaterfallCursorMove:
        if (e.WaterfallCursorMove) e.WaterfallCursorMove(a(0), a(1), a(2), a(3));
        break;
      case DISPID_EvZoomBoxChange:
        if (e.ZoomBoxChange) e.ZoomBoxChange(a(0), a(1), a(2), a(3));
        break;
      default:
        break;
    }
  };
  ComPtr<EventSink> sink = EventSink::make(IID_DVistel4Events, handler);
  if (!sink) return E_OUTOFMEMORY;
  DWORD cookie = 0;
  HRESULT hr = advise(disp_.get(), IID_DVistel4Events, sink.get(), &cookie);
  if (hr != S_OK) return hr;
  // The members are set only after a successful connection; on failure sinkState_ stays empty and
  // a later Advise starts afresh.
  sink_ = ComPtr<IUnknown>(sink.get());
  cookie_ = cookie;
  sinkState_ = std::move(state);
  return S_OK;
}

void Vistel4Plot::Unadvise() {
  // Without a sink there is nothing to detach and the rest just resets, so the destructor, Create
  // and callers may run this repeatedly.
  if (sink_ && disp_) unadvise(disp_.get(), IID_DVistel4Events, cookie_);
  sink_.reset();
  cookie_ = 0;
  sinkState_.reset();
}

// VT_EMPTY asks for the value as the control returned it, which the array and object getters use.
// Otherwise a value of another type is converted: a VT_I2 read for an int32_t property becomes
// VT_I4, and a failed conversion is returned as the result.
HRESULT Vistel4Plot::get(DISPID id, VARTYPE vt, Variant* out) const {
  if (!disp_) return E_POINTER;
  Variant r;
  HRESULT hr = getProperty(disp_.get(), id, &r);
  if (hr != S_OK) return hr;
  if (vt == VT_EMPTY || r.vt == vt) {
    *out = std::move(r);
    return S_OK;
  }
  return VariantChangeType(out, &r, 0, vt);
}

HRESULT Vistel4Plot::put(DISPID id, const VARIANT& value) {
  if (!disp_) return E_POINTER;
  return putProperty(disp_.get(), id, value);
}

HRESULT Vistel4Plot::call(DISPID id, std::span<const VARIANT> args, Variant* result) {
  if (!disp_) return E_POINTER;
  return invokeMethod(disp_.get(), id, args, result);
}

// Makes the get_ and put_ pair for one plain property. The getter leaves *value alone unless
// reading and conversion both gave S_OK.
#define VORN_VISTEL4_DEFINE(T, name, id)                    \
  HRESULT Vistel4Plot::get_##name(T* value) const {         \
    if (!value) return E_POINTER;                           \
    Variant v;                                              \
    HRESULT hr = get(id, Kind<T>::vt, &v);                  \
    if (hr == S_OK) *value = Kind<T>::from(v);              \
    return hr;                                              \
  }                                                         \
  HRESULT Vistel4Plot::put_##name(const T& value) { return put(id, Kind<T>::to(value)); }
VORN_VISTEL4_PLAIN_PROPS(VORN_VISTEL4_DEFINE)
#undef VORN_VISTEL4_DEFINE

HRESULT Vistel4Plot::get_Data(Variant* value) const {
  if (!value) return E_POINTER;
  return get(DISPID_Data, VT_EMPTY, value);
}
HRESULT Vistel4Plot::put_Data(std::span<const int32_t> counts) {
  Variant a = countsArray(counts);
  if (a.vt == VT_EMPTY) return E_OUTOFMEMORY;
  return put(DISPID_Data, a);
}
HRESULT Vistel4Plot::get_ReferenceData(Variant* value) const {
  if (!value) return E_POINTER;
  return get(DISPID_ReferenceData, VT_EMPTY, value);
}
HRESULT Vistel4Plot::put_ReferenceData(std::span<const int32_t> counts) {
  Variant a = countsArray(counts);
  if (a.vt == VT_EMPTY) return E_OUTOFMEMORY;
  return put(DISPID_ReferenceData, a);
}

template <class I>
HRESULT Vistel4Plot::getObject(DISPID id, ComPtr<I>* out) const {
  if (!out) return E_POINTER;
  out->reset();
  Variant v;
  HRESULT hr = get(id, VT_EMPTY, &v);
  if (hr != S_OK) return hr;
  // punkVal can be read for VT_DISPATCH too, since IDispatch derives from IUnknown and the
  // pointers share the union's storage. A null object is reported as E_NOINTERFACE.
  if ((v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) || !v.punkVal) return E_NOINTERFACE;
  // QueryInterface adds a reference for the caller, so the object outlives v, which releases its
  // own on return.
  return v.punkVal->QueryInterface(iidOf<I>(), out->putVoid());
}

HRESULT Vistel4Plot::get_Font(ComPtr<IDispatch>* value) const {
  return getObject(DISPID_Font, value);
}
HRESULT Vistel4Plot::put_Font(IDispatch* value) {
  return put(DISPID_Font, Variant::dispatch(value));
}
HRESULT Vistel4Plot::get_hWnd(int32_t* value) const {
  if (!value) return E_POINTER;
  Variant v;
  HRESULT hr = get(DISPID_hWnd, VT_I4, &v);
  if (hr == S_OK) *value = v.lVal;
  return hr;
}

HRESULT Vistel4Plot::get_ROI(ComPtr<IROIcollection>* value) const {
  return getObject(DISPID_ROI, value);
}
HRESULT Vistel4Plot::put_ROI(IROIcollection* value) {
  return put(DISPID_ROI, Variant::dispatch(value));
}
HRESULT Vistel4Plot::get_Calibration(ComPtr<ICalibration>* value) const {
  return getObject(DISPID_Calibration, value);
}
HRESULT Vistel4Plot::put_Calibration(ICalibration* value) {
  return put(DISPID_Calibration, Variant::dispatch(value));
}
HRESULT Vistel4Plot::get_Waterfall(ComPtr<IWaterfall>* value) const {
  return getObject(DISPID_Waterfall, value);
}
HRESULT Vistel4Plot::put_Waterfall(IWaterfall* value) {
  return put(DISPID_Waterfall, Variant::dispatch(value));
}
HRESULT Vistel4Plot::get_ZoomBox(ComPtr<IZoomBox>* value) const {
  return getObject(DISPID_ZoomBox, value);
}
HRESULT Vistel4Plot::put_ZoomBox(IZoomBox* value) {
  return put(DISPID_ZoomBox, Variant::dispatch(value));
}

HRESULT Vistel4Plot::Refresh() { return call(DISPID_Refresh); }
HRESULT Vistel4Plot::PushValue(int32_t value) {
  // An integer VARIANT owns nothing, so detaching it from the temporary leaves nothing to free;
  // the same holds for the other number arguments below.
  const VARIANT a[] = {Variant::i4(value).detach()};
  return call(DISPID_PushValue, a);
}
HRESULT Vistel4Plot::Slide() { return call(DISPID_Slide); }
HRESULT Vistel4Plot::Clear() { return call(DISPID_Clear); }
HRESULT Vistel4Plot::ClearReference() { return call(DISPID_ClearReference); }
HRESULT Vistel4Plot::ClearWaterfall() { return call(DISPID_ClearWaterfall); }
HRESULT Vistel4Plot::TestDataSet(int16_t which) {
  const VARIANT a[] = {Variant::i2(which).detach()};
  return call(DISPID_TestDataSet, a);
}
HRESULT Vistel4Plot::HasDC(bool* result) {
  if (!result) return E_POINTER;
  Variant r;
  HRESULT hr = call(DISPID_HasDC, {}, &r);
  if (hr != S_OK) return hr;
  Variant b;
  // The method may answer with another type, so the result is converted before boolVal is read;
  // *result is set only if that works.
  hr = VariantChangeType(&b, &r, 0, VT_BOOL);
  if (hr == S_OK) *result = b.boolVal != VARIANT_FALSE;
  return hr;
}
HRESULT Vistel4Plot::hDC(int32_t* result) {
  if (!result) return E_POINTER;
  Variant r;
  HRESULT hr = call(DISPID_hDC, {}, &r);
  if (hr != S_OK) return hr;
  Variant l;
  hr = VariantChangeType(&l, &r, 0, VT_I4);
  if (hr == S_OK) *result = l.lVal;
  return hr;
}
HRESULT Vistel4Plot::DrawTo(int32_t dstHDC, int32_t dstX, int32_t dstY, int32_t dstW,
                            int32_t dstH) {
  const VARIANT a[] = {Variant::i4(dstHDC).detach(), Variant::i4(dstX).detach(),
                       Variant::i4(dstY).detach(), Variant::i4(dstW).detach(),
                       Variant::i4(dstH).detach()};
  return call(DISPID_DrawTo, a);
}
HRESULT Vistel4Plot::SaveToPNG(const std::string& filename, int32_t width, int32_t height,
                               int32_t* result) {
  // Unlike the numbers, the text is owned memory: name keeps it and must outlive the call, while
  // the array element holds just a copy of the pointer.
  Variant name = Variant::text(filename);
  const VARIANT a[] = {name, Variant::i4(width).detach(), Variant::i4(height).detach()};
  Variant r;
  HRESULT hr = call(DISPID_SaveToPNG, a, &r);
  if (hr != S_OK) return hr;
  Variant l;
  hr = VariantChangeType(&l, &r, 0, VT_I4);
  // result may be null here when the caller doesn't want the value, whereas HasDC and hDC reject a
  // null pointer.
  if (hr == S_OK && result) *result = l.lVal;
  return hr;
}
HRESULT Vistel4Plot::AboutBox() { return call(DISPID_AboutBox); }

// Drops the HRESULT: the pointer stays null when there is no control or the property can't be
// read, so callers must test it. It is fetched anew on each call. Calibration and ZoomBox work the
// same way.
ComPtr<IROIcollection> Vistel4Plot::ROI() const {
  ComPtr<IROIcollection> p;
  get_ROI(&p);
  return p;
}
ComPtr<ICalibration> Vistel4Plot::Calibration() const {
  ComPtr<ICalibration> p;
  get_Calibration(&p);
  return p;
}
ComPtr<IZoomBox> Vistel4Plot::ZoomBox() const {
  ComPtr<IZoomBox> p;
  get_ZoomBox(&p);
  return p;
}
