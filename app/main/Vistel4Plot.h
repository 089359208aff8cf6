#pragma once
// The main program's typed view of one plot control: one method per member of its
// dispatch interface, each one Invoke with the member's fixed dispatch id; the
// sub-objects through their dual interfaces; the control's events as callbacks.
// No widget type here: the control's widget is handed out as an opaque pointer.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "Vistel4Ids.h"
#include "Vistel4Interfaces.h"
#include "comlite/comptr.h"
#include "comlite/variant.h"

// The control's events; any callback may be empty. Arguments as the control fires them.
struct Vistel4Events {
  std::function<void()> Click, DblClick;
  std::function<void(int16_t button, int16_t shift, int32_t x, int32_t y)> MouseDown, MouseUp,
      MouseMove;
  std::function<void(int32_t xPos, int32_t yPos, int32_t channel)> GraphCursorMove;
  std::function<void(int32_t xPos, int32_t yPos, int32_t channel, int32_t age)>
      WaterfallCursorMove;
  std::function<void(int32_t xPos, int32_t yPos, int32_t firstChannel, int32_t lastChannel)>
      ZoomBoxChange;
};

// Plain-valued properties: (C++ type, name, dispatch id). Each gives
// HRESULT get_<name>(type*) and HRESULT put_<name>(type).
#define VORN_VISTEL4_PLAIN_PROPS(X)                 \
  X(int16_t, Xmin, DISPID_Xmin)                     \
  X(int16_t, Xmax, DISPID_Xmax)                     \
  X(float, Ymin, DISPID_Ymin)                       \
  X(float, Ymax, DISPID_Ymax)                       \
  X(int32_t, Yscale, DISPID_Yscale)                 \
  X(int16_t, Npoints, DISPID_Npoints)               \
  X(bool, PlotFilled, DISPID_PlotFilled)            \
  X(int16_t, Ymode, DISPID_Ymode)                   \
  X(bool, ShowGrid, DISPID_ShowGrid)                \
  X(int16_t, GraphStyle, DISPID_GraphStyle)         \
  X(bool, ShowAxes, DISPID_ShowAxes)                \
  X(bool, ShowFrame, DISPID_ShowFrame)              \
  X(bool, ShowTicks, DISPID_ShowTicks)              \
  X(uint32_t, GraphColor, DISPID_GraphColor)        \
  X(uint32_t, GridColor, DISPID_GridColor)          \
  X(uint32_t, AxisColor, DISPID_AxisColor)          \
  X(uint32_t, LabelColor, DISPID_LabelColor)        \
  X(int32_t, FirstPoint, DISPID_FirstPoint)         \
  X(int32_t, LastPoint, DISPID_LastPoint)           \
  X(int16_t, RollMode, DISPID_RollMode)             \
  X(uint32_t, AlarmColor, DISPID_AlarmColor)        \
  X(int32_t, AlarmLevel, DISPID_AlarmLevel)         \
  X(bool, ShowAlarm, DISPID_ShowAlarm)              \
  X(bool, GridOnTop, DISPID_GridOnTop)              \
  X(bool, CompareMode, DISPID_CompareMode)          \
  X(uint32_t, ReferenceColor, DISPID_ReferenceColor) \
  X(bool, FastDraw, DISPID_FastDraw)                \
  X(bool, ShowROIs, DISPID_ShowROIs)                \
  X(uint32_t, BackColor, DISPID_BackColor)          \
  X(std::string, XLabel, DISPID_XLabel)             \
  X(std::string, YLabel, DISPID_YLabel)             \
  X(bool, ShowLabels, DISPID_ShowLabels)            \
  X(bool, ShowWaterfall, DISPID_ShowWaterfall)      \
  X(uint32_t, CursorColor, DISPID_CursorColor)      \
  X(int32_t, CursorPos, DISPID_CursorPos)           \
  X(bool, ShowCursor, DISPID_ShowCursor)            \
  X(int16_t, CursorType, DISPID_CursorType)         \
  X(bool, Enabled, DISPID_Enabled)                  \
  X(int16_t, BorderStyle, DISPID_BorderStyle)       \
  X(int32_t, Appearance, DISPID_Appearance)

class Vistel4Plot {
 public:
  using HRESULT = comlite::HRESULT;

  Vistel4Plot() = default;
  // Wraps a control's dispatch interface (a new reference is taken).
  explicit Vistel4Plot(comlite::IDispatch* control);
  ~Vistel4Plot();
  Vistel4Plot(const Vistel4Plot&) = delete;
  Vistel4Plot& operator=(const Vistel4Plot&) = delete;

  // Creates a control by its ProgID through the class registry. S_OK or the
  // registry's / class object's failure; *out is left empty on failure.
  static HRESULT Create(Vistel4Plot* out);
  // A new ROI item made by its class, for adding to the ROI collections of plots.
  static HRESULT CreateROIinfo(comlite::ComPtr<vistel4::IROIinfo>* out);

  bool isValid() const { return bool(disp_); }
  comlite::IDispatch* dispatch() const { return disp_.get(); }
  // The control's widget (a QWidget*) for the host to embed; null when it has none.
  void* widget() const;

  // Advises a sink on the control's event connection point; a second call replaces the
  // callbacks. Unadvised on destruction.
  HRESULT Advise(Vistel4Events events);
  void Unadvise();

#define VORN_VISTEL4_DECLARE(T, name, id) \
  HRESULT get_##name(T* value) const;     \
  HRESULT put_##name(const T& value);
  VORN_VISTEL4_PLAIN_PROPS(VORN_VISTEL4_DECLARE)
#undef VORN_VISTEL4_DECLARE

  // Data and ReferenceData: a put passes the counts as a one-dimensional array of 32-bit
  // integers; a get returns what was last put.
  HRESULT get_Data(comlite::Variant* value) const;
  HRESULT put_Data(std::span<const int32_t> counts);
  HRESULT get_ReferenceData(comlite::Variant* value) const;
  HRESULT put_ReferenceData(std::span<const int32_t> counts);
  HRESULT get_Font(comlite::ComPtr<comlite::IDispatch>* value) const;
  HRESULT put_Font(comlite::IDispatch* value);
  HRESULT get_hWnd(int32_t* value) const;

  // Sub-objects: the control's own, through their dual interfaces. Putting an object is
  // accepted and ignored by the control.
  HRESULT get_ROI(comlite::ComPtr<vistel4::IROIcollection>* value) const;
  HRESULT put_ROI(vistel4::IROIcollection* value);
  HRESULT get_Calibration(comlite::ComPtr<vistel4::ICalibration>* value) const;
  HRESULT put_Calibration(vistel4::ICalibration* value);
  HRESULT get_Waterfall(comlite::ComPtr<vistel4::IWaterfall>* value) const;
  HRESULT put_Waterfall(vistel4::IWaterfall* value);
  HRESULT get_ZoomBox(comlite::ComPtr<vistel4::IZoomBox>* value) const;
  HRESULT put_ZoomBox(vistel4::IZoomBox* value);

  // Methods.
  HRESULT Refresh();
  HRESULT PushValue(int32_t value);
  HRESULT Slide();
  HRESULT Clear();
  HRESULT ClearReference();
  HRESULT ClearWaterfall();
  HRESULT TestDataSet(int16_t which);
  HRESULT HasDC(bool* result);
  HRESULT hDC(int32_t* result);
  HRESULT DrawTo(int32_t dstHDC, int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH);
  HRESULT SaveToPNG(const std::string& filename, int32_t width, int32_t height, int32_t* result);
  HRESULT AboutBox();

  // Conveniences over the members above, used by every window.
  comlite::ComPtr<vistel4::IROIcollection> ROI() const;
  comlite::ComPtr<vistel4::ICalibration> Calibration() const;
  comlite::ComPtr<vistel4::IZoomBox> ZoomBox() const;

 private:
  HRESULT get(comlite::DISPID id, comlite::VARTYPE vt, comlite::Variant* out) const;
  HRESULT put(comlite::DISPID id, const comlite::VARIANT& value);
  HRESULT call(comlite::DISPID id, std::span<const comlite::VARIANT> args = {},
               comlite::Variant* result = nullptr);
  template <class I>
  HRESULT getObject(comlite::DISPID id, comlite::ComPtr<I>* out) const;

  comlite::ComPtr<comlite::IDispatch> disp_;
  comlite::ComPtr<comlite::IUnknown> sink_;
  comlite::DWORD cookie_ = 0;
  struct SinkState;
  std::shared_ptr<SinkState> sinkState_;
};
