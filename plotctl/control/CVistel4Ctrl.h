#pragma once
// The plot control object: its dispatch interface _DVistel4 (every property and method
// by dispatch id), the event source _DVistel4Events, property-bag persistence and the
// widget the host embeds. Properties and buffers live here; all drawing goes through
// PlotPainter into an off-screen canvas.
#include <QPointer>
#include <span>

#include "Calibration.h"
#include "Canvas.h"
#include "PlotData.h"
#include "PlotInteraction.h"
#include "PlotInterfaces.h"
#include "PlotPainter.h"
#include "PlotPersistence.h"
#include "PlotProperties.h"
#include "PropTraits.h"
#include "ROIcollection.h"
#include "TestDataGenerator.h"
#include "Vistel4Module.h"
#include "Waterfall.h"
#include "ZoomBox.h"
#include "comlite/connpoint.h"
#include "comlite/members.h"
#include "comlite/object.h"

class QWidget;

namespace vistel4 {

class PlotWidget;

class CVistel4Ctrl final
    : public comlite::Object<CVistel4Ctrl, DVistel4, comlite::IConnectionPointContainer,
                             IPersistPropertyBag, IInPlaceWidget>,
      public PlotOwner {
 public:
  using HRESULT = comlite::HRESULT;
  using LONG = comlite::LONG;
  using SHORT = comlite::SHORT;
  using BSTR = comlite::BSTR;
  using VARIANT_BOOL = comlite::VARIANT_BOOL;

  // A new control in the state of a new instance (constructed and given the persisted
  // defaults), holding one reference; empty when out of memory. Class objects make
  // their instances through this.
  static comlite::ComPtr<CVistel4Ctrl> make(comlite::Module* module = &vistel4::module());
  explicit CVistel4Ctrl(comlite::Module* module);
  ~CVistel4Ctrl() override;

  // IDispatch
  HRESULT GetTypeInfoCount(comlite::UINT* pctinfo) override;
  HRESULT GetTypeInfo(comlite::UINT, comlite::LCID, comlite::ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(comlite::REFIID riid, comlite::LPOLESTR* names, comlite::UINT cNames,
                        comlite::LCID, comlite::DISPID* ids) override;
  HRESULT Invoke(comlite::DISPID id, comlite::REFIID riid, comlite::LCID, comlite::WORD flags,
                 comlite::DISPPARAMS* params, comlite::VARIANT* result,
                 comlite::EXCEPINFO* excepInfo, comlite::UINT* argErr) override;
  // The member table of _DVistel4.
  static std::span<const comlite::MemberInfo> members();

  // IConnectionPointContainer
  HRESULT EnumConnectionPoints(comlite::IEnumConnectionPoints** ppEnum) override;
  HRESULT FindConnectionPoint(comlite::REFIID riid, comlite::IConnectionPoint** ppCP) override;

  // IPersistPropertyBag
  HRESULT GetClassID(comlite::CLSID* clsid) override;
  HRESULT InitNew() override;
  HRESULT Load(IPropertyBag* bag, void* errorLog) override;
  HRESULT Save(IPropertyBag* bag, int32_t clearDirty, int32_t saveAll) override;
  bool isModified() const { return modified_; }
  void setModified(bool m) { modified_ = m; }

  // IInPlaceWidget
  HRESULT GetWidget(void** widget) override;

  // Simple properties: get_X / put_X for each.
#define VISTEL4_DECLARE_PROP(name, kind)        \
  HRESULT get_##name(props::kind::Auto* value); \
  HRESULT put_##name(props::PutArg<props::kind>::type value);
  VISTEL4_SIMPLE_PROPERTIES(VISTEL4_DECLARE_PROP)
#undef VISTEL4_DECLARE_PROP

  HRESULT get_Data(comlite::VARIANT* value);
  HRESULT put_Data(comlite::VARIANT value);
  HRESULT get_Npoints(SHORT* value);
  HRESULT put_Npoints(SHORT value);
  HRESULT get_FirstPoint(LONG* value);
  HRESULT put_FirstPoint(LONG value);
  HRESULT get_LastPoint(LONG* value);
  HRESULT put_LastPoint(LONG value);
  HRESULT get_ReferenceData(comlite::VARIANT* value);
  HRESULT put_ReferenceData(comlite::VARIANT value);
  HRESULT get_Enabled(VARIANT_BOOL* value);
  HRESULT put_Enabled(VARIANT_BOOL value);
  HRESULT get_Font(comlite::IDispatch** value);
  HRESULT put_Font(comlite::IDispatch* value);
  HRESULT get_hWnd(LONG* value);
  // The sub-objects: a get gives a counted reference to the control's own object; a put
  // is accepted and ignored (ZoomBox's put repaints).
  HRESULT get_ROI(IROIcollection** value);
  HRESULT put_ROI(comlite::VARIANT value);
  HRESULT get_Calibration(ICalibration** value);
  HRESULT put_Calibration(comlite::VARIANT value);
  HRESULT get_Waterfall(IWaterfall** value);
  HRESULT put_Waterfall(comlite::VARIANT value);
  HRESULT get_ZoomBox(IZoomBox** value);
  HRESULT put_ZoomBox(comlite::VARIANT value);

  // Methods.
  HRESULT PushValue(LONG value);
  HRESULT Slide();
  HRESULT Clear();
  HRESULT ClearReference();
  HRESULT ClearWaterfall();
  HRESULT TestDataSet(SHORT which);
  HRESULT HasDC(VARIANT_BOOL* result);
  HRESULT hDC(LONG* result);
  HRESULT DrawTo(LONG dstHDC, LONG dstX, LONG dstY, LONG dstW, LONG dstH);
  HRESULT SaveToPNG(BSTR filename, LONG width, LONG height, LONG* result);
  HRESULT Refresh();
  HRESULT AboutBox();

  // Events of _DVistel4Events, to every advised sink.
  void fireClick();
  void fireDblClick();
  void fireMouseDown(SHORT button, SHORT shift, LONG x, LONG y);
  void fireMouseUp(SHORT button, SHORT shift, LONG x, LONG y);
  void fireMouseMove(SHORT button, SHORT shift, LONG x, LONG y);
  void fireGraphCursorMove(LONG xPos, LONG yPos, LONG channel);
  void fireWaterfallCursorMove(LONG xPos, LONG yPos, LONG channel, LONG age);
  void fireZoomBoxChange(LONG xPos, LONG yPos, LONG firstChannel, LONG lastChannel);

  // The control's state, for the drawing and for tests.
  const PlotProperties& properties() const { return p_; }
  const PlotData& data() const { return data_; }
  ROIcollection& roiCollection() const { return *roi_.get(); }
  Calibration& calibration() const { return *calibration_.get(); }
  Waterfall& waterfall() const { return *waterfall_.get(); }
  ZoomBox& zoomBox() const { return *zoomBox_.get(); }
  // The areas of the last on-screen paint (the mouse handling uses them).
  const PlotGeometry& screenGeometry() const { return screen_; }
  PlotScene scene() const;

  // Mouse, wheel and keys from the widget: the interaction logic decides from the areas
  // of the last paint, the control makes the changes, fires the events and repaints.
  // Returns the mouse-cursor shape to show when it changes.
  template <class Input>
  std::optional<MouseShape> input(Input&& in) {
    comlite::ComPtr<CVistel4Ctrl> keep(this);  // sinks may drop the control
    return applyInput(in(interaction_, interactionView()));
  }
  InteractionView interactionView() const;
  const PlotInteraction& interaction() const { return interaction_; }

  // The on-screen paint: into an off-screen canvas of the widget's size, then copied.
  void paintTo(QWidget* widget);
  // Invalidates the whole widget (the repaint of a property put).
  void repaint();
  void repaintPlot() override { repaint(); }

 private:
  void propertyChanged();  // repaint and mark modified
  void fire(comlite::DISPID id, std::span<const comlite::VARIANT> args);
  std::optional<MouseShape> applyInput(const InteractionOutcome& o);

  PlotProperties p_;
  PlotData data_;
  TestDataGenerator rng_;
  comlite::Variant dataVariant_;
  comlite::Variant referenceVariant_;
  PlotExtent extent_;
  PlotGeometry screen_;
  PlotInteraction interaction_;
  bool modified_ = false;
  comlite::ComPtr<ROIcollection> roi_;
  comlite::ComPtr<Calibration> calibration_;
  comlite::ComPtr<Waterfall> waterfall_;
  comlite::ComPtr<ZoomBox> zoomBox_;
  comlite::ComPtr<comlite::ConnectionPoint> events_;
  QPointer<PlotWidget> widget_;
};

}  // namespace vistel4
