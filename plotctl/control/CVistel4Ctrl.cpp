/*
 * Implements the plot control as a COM-style object around a Qt widget that is created on the
 * first GetWidget call. Calls by name pass through GetIDsOfNames and Invoke to the members()
 * table, and events leave through fire to the connection point. InitNew, Load and Save move the
 * properties p_ and the size extent_ between the control and its host. The sub-objects, the
 * connection point and the widget are given a pointer back to the control, which the destructor
 * must cut because they can outlive it.
 */
#include "CVistel4Ctrl.h"

#include <QApplication>

#include "PlotWidget.h"

namespace vistel4 {

using namespace comlite;

namespace {
// Size of a control before its host lays it out (pixels), and the host's unit for the
// extent it keeps (0.01 mm) at 96 pixels per inch.
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 240;
// Both conversions add half the divisor to round to nearest, and use 64 bits so that the product
// cannot overflow. 320 pixels become 812848 / 96 = 8467 units, and 8467 units become 814102 / 2540
// = 320 pixels again, so a size survives saving and loading.
int32_t pixelsToHimetric(int px) { return int32_t((int64_t(px) * 2540 + 48) / 96); }
int himetricToPixels(int32_t hm) { return int((int64_t(hm) * 96 + 1270) / 2540); }

// Event arguments are plain numbers: nothing to free.
VARIANT i2(SHORT v) {
  VARIANT r{};
  r.vt = VT_I2;
  r.iVal = v;
  return r;
}
VARIANT i4(LONG v) {
  VARIANT r{};
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}
}  // namespace

ComPtr<CVistel4Ctrl> CVistel4Ctrl::make(Module* module) {
  ComPtr<CVistel4Ctrl> c = Object::make(module);
  // The constructor cannot report a failed allocation, so a missing sub-object is detected here
  // and the whole control is dropped; the destructor therefore has to cope with null members.
  if (!c || !c->roi_ || !c->calibration_ || !c->waterfall_ || !c->zoomBox_ || !c->events_)
    return nullptr;
  c->InitNew();
  return c;
}

CVistel4Ctrl::CVistel4Ctrl(Module* module) : Object(module) {
  // Property members start as PlotProperties declares them; no buffers yet.
  data_.reset(21, 0, 20);
  extent_ = PlotExtent{pixelsToHimetric(kDefaultWidth), pixelsToHimetric(kDefaultHeight)};
  roi_ = ROIcollection::make(&vistel4::module());
  calibration_ = Calibration::make(&vistel4::module());
  waterfall_ = Waterfall::make(&vistel4::module());
  zoomBox_ = ZoomBox::make(&vistel4::module());
  if (waterfall_) waterfall_->setOwner(this);
  if (zoomBox_) zoomBox_->setOwner(this);
  events_ = ConnectionPoint::make(IID_DVistel4Events, this);
  // A new control shows test data set 2 until it is given a spectrum.
  data_.testDataSet(2, rng_, &p_.AlarmLevel);
}

CVistel4Ctrl::~CVistel4Ctrl() {
  // Callers may keep the sub-objects; they then repaint nothing.
  if (waterfall_) waterfall_->setOwner(nullptr);
  if (zoomBox_) zoomBox_->setOwner(nullptr);
  if (events_) events_->detach();
  if (widget_) {
    // Detaching comes first in both cases, since with deleteLater the widget lives on until the
    // event loop runs again. Deleting it at once inside its own handler would return into a
    // destroyed object.
    widget_->detach();
    if (widget_->inHandler()) {  // a sink let go of us from inside the widget's handler
      widget_->hide();
      widget_->deleteLater();
    } else {
      delete widget_.data();
    }
  }
}

HRESULT CVistel4Ctrl::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  // No type information is offered, which is why GetTypeInfo rejects every index.
  return S_OK;
}

HRESULT CVistel4Ctrl::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT CVistel4Ctrl::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT cNames, LCID, DISPID* ids) {
  if (!(riid == GUID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  return dispatchGetIDsOfNames(members(), names, cNames, ids);
}

HRESULT CVistel4Ctrl::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                             VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
  if (!(riid == GUID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  ComPtr<CVistel4Ctrl> keep(this);  // a member may fire events whose sinks drop us
  return dispatchInvoke(members(), this, id, flags, params, result, excepInfo, argErr);
}

HRESULT CVistel4Ctrl::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  if (ppEnum) *ppEnum = nullptr;
  return E_NOTIMPL;
}

HRESULT CVistel4Ctrl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  if (!(riid == IID_DVistel4Events) || !events_) return CONNECT_E_NOCONNECTION;
  *ppCP = events_.get();
  // This reference belongs to the caller, who must release it.
  events_->AddRef();
  return S_OK;
}

HRESULT CVistel4Ctrl::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_Vistel4;
  return S_OK;
}

HRESULT CVistel4Ctrl::InitNew() {
  PlotPersistence::initNew(p_);
  if (widget_) widget_->setEnabled(p_.Enabled != 0);
  // The flag is cleared and repaint called directly because propertyChanged would mark the fresh
  // control as modified. extent_ and the plotted data are left as they are.
  modified_ = false;
  repaint();
  return S_OK;
}

HRESULT CVistel4Ctrl::Load(IPropertyBag* bag, void*) {
  if (!bag) return E_POINTER;
  // A failed load returns before the widget is resized and leaves modified_ as it was.
  if (!PlotPersistence::load(p_, extent_, bag)) return E_FAIL;
  if (widget_) {
    widget_->resize(himetricToPixels(extent_.cx), himetricToPixels(extent_.cy));
    widget_->setEnabled(p_.Enabled != 0);
  }
  modified_ = false;
  repaint();
  return S_OK;
}

HRESULT CVistel4Ctrl::Save(IPropertyBag* bag, int32_t clearDirty, int32_t) {
  if (!bag) return E_POINTER;
  // The widget may have been resized since extent_ was set, so its current size is what gets
  // saved; without a widget the stored extent is used.
  if (widget_)
    extent_ = PlotExtent{pixelsToHimetric(widget_->width()), pixelsToHimetric(widget_->height())};
  PlotPersistence::save(p_, extent_, bag);
  if (clearDirty) modified_ = false;
  return S_OK;
}

HRESULT CVistel4Ctrl::GetWidget(void** widget) {
  if (!widget) return E_POINTER;
  *widget = nullptr;
  if (!widget_) {
    // A QWidget needs a QApplication; a plain QCoreApplication is not enough, hence the cast
    // instead of a null test.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return E_UNEXPECTED;
    auto* w = new PlotWidget(this);
    w->resize(himetricToPixels(extent_.cx), himetricToPixels(extent_.cy));
    w->setEnabled(p_.Enabled != 0);
    widget_ = w;
  }
  *widget = static_cast<QWidget*>(widget_.data());
  return S_OK;
}

void CVistel4Ctrl::repaint() {
  // update() just queues a paint event, so several property changes in a row can end in one
  // repaint.
  if (widget_) widget_->update();
}

void CVistel4Ctrl::propertyChanged() {
  repaint();
  modified_ = true;
}

void CVistel4Ctrl::fire(DISPID id, std::span<const VARIANT> args) {
  if (!events_) return;
  // A sink may release the last outside reference during the call; this one keeps the control and
  // events_ alive until the call returns.
  ComPtr<CVistel4Ctrl> keep(this);
  events_->fire(id, args);
}

void CVistel4Ctrl::fireClick() { fire(DISPID_EvClick, {}); }
void CVistel4Ctrl::fireDblClick() { fire(DISPID_EvDblClick, {}); }

void CVistel4Ctrl::fireMouseDown(SHORT button, SHORT shift, LONG x, LONG y) {
  const VARIANT a[] = {i2(button), i2(shift), i4(x), i4(y)};
  fire(DISPID_EvMouseDown, a);
}
void CVistel4Ctrl::fireMouseUp(SHORT button, SHORT shift, LONG x, LONG y) {
  const VARIANT a[] = {i2(button), i2(shift), i4(x), i4(y)};
  fire(DISPID_EvMouseUp, a);
}
void CVistel4Ctrl::fireMouseMove(SHORT button, SHORT shift, LONG x, LONG y) {
  const VARIANT a[] = {i2(button), i2(shift), i4(x), i4(y)};
  fire(DISPID_EvMouseMove, a);
}
void CVistel4Ctrl::fireGraphCursorMove(LONG xPos, LONG yPos, LONG channel) {
  const VARIANT a[] = {i4(xPos), i4(yPos), i4(channel)};
  fire(DISPID_EvGraphCursorMove, a);
}
void CVistel4Ctrl::fireWaterfallCursorMove(LONG xPos, LONG yPos, LONG channel, LONG age) {
  const VARIANT a[] = {i4(xPos), i4(yPos), i4(channel), i4(age)};
  fire(DISPID_EvWaterfallCursorMove, a);
}
void CVistel4Ctrl::fireZoomBoxChange(LONG xPos, LONG yPos, LONG firstChannel, LONG lastChannel) {
  const VARIANT a[] = {i4(xPos), i4(yPos), i4(firstChannel), i4(lastChannel)};
  fire(DISPID_EvZoomBoxChange, a);
}

}  // namespace vistel4
