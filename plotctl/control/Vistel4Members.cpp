// The member table of _DVistel4: methods first, then the properties, in the order of
// the type library.
#include "CVistel4Ctrl.h"

namespace vistel4 {

using comlite::method;
using comlite::methodRet;
using comlite::propGet;
using comlite::propPut;
using C = CVistel4Ctrl;

// Expands to two table entries, a get and a put that share one dispatch id and one name. The
// member pointers are template arguments, so a name that lacks a get_ or put_ function does not
// compile. That is why the read-only hWnd is listed with propGet alone.
#define VISTEL4_PROP(name, id) \
  propGet<&C::get_##name>(id, #name), propPut<&C::put_##name>(id, #name)

// Gives the dispatch code its map from ids and names to member functions. The table is written by
// hand: a property added to VISTEL4_SIMPLE_PROPERTIES gets its functions from that list, but
// scripts cannot reach it until it has a line here as well.
std::span<const comlite::MemberInfo> CVistel4Ctrl::members() {
  // Static, because the returned span points into it and must stay valid after the call; all
  // instances share the one table. The entries made with methodRet are those whose last parameter
  // is a result pointer, such as HasDC and SaveToPNG; a method listed with the wrong helper would
  // treat that pointer as an ordinary argument.
  static constexpr comlite::MemberInfo kTable[] = {
      method<&C::Refresh>(DISPID_Refresh, "Refresh"),
      method<&C::PushValue>(DISPID_PushValue, "PushValue"),
      method<&C::Slide>(DISPID_Slide, "Slide"),
      method<&C::Clear>(DISPID_Clear, "Clear"),
      method<&C::ClearReference>(DISPID_ClearReference, "ClearReference"),
      method<&C::ClearWaterfall>(DISPID_ClearWaterfall, "ClearWaterfall"),
      method<&C::TestDataSet>(DISPID_TestDataSet, "TestDataSet"),
      methodRet<&C::HasDC>(DISPID_HasDC, "HasDC"),
      methodRet<&C::hDC>(DISPID_hDC, "hDC"),
      method<&C::DrawTo>(DISPID_DrawTo, "DrawTo"),
      methodRet<&C::SaveToPNG>(DISPID_SaveToPNG, "SaveToPNG"),
      method<&C::AboutBox>(DISPID_AboutBox, "AboutBox"),
      VISTEL4_PROP(Enabled, DISPID_Enabled),
      VISTEL4_PROP(Font, DISPID_Font),
      propGet<&C::get_hWnd>(DISPID_hWnd, "hWnd"),
      VISTEL4_PROP(BorderStyle, DISPID_BorderStyle),
      VISTEL4_PROP(Xmin, DISPID_Xmin),
      VISTEL4_PROP(Xmax, DISPID_Xmax),
      VISTEL4_PROP(Ymin, DISPID_Ymin),
      VISTEL4_PROP(Ymax, DISPID_Ymax),
      VISTEL4_PROP(Yscale, DISPID_Yscale),
      VISTEL4_PROP(Data, DISPID_Data),
      VISTEL4_PROP(Npoints, DISPID_Npoints),
      VISTEL4_PROP(Appearance, DISPID_Appearance),
      VISTEL4_PROP(PlotFilled, DISPID_PlotFilled),
      VISTEL4_PROP(Ymode, DISPID_Ymode),
      VISTEL4_PROP(ShowGrid, DISPID_ShowGrid),
      VISTEL4_PROP(GraphStyle, DISPID_GraphStyle),
      VISTEL4_PROP(ShowAxes, DISPID_ShowAxes),
      VISTEL4_PROP(ShowFrame, DISPID_ShowFrame),
      VISTEL4_PROP(ShowTicks, DISPID_ShowTicks),
      VISTEL4_PROP(GraphColor, DISPID_GraphColor),
      VISTEL4_PROP(GridColor, DISPID_GridColor),
      VISTEL4_PROP(AxisColor, DISPID_AxisColor),
      VISTEL4_PROP(LabelColor, DISPID_LabelColor),
      VISTEL4_PROP(FirstPoint, DISPID_FirstPoint),
      VISTEL4_PROP(LastPoint, DISPID_LastPoint),
      VISTEL4_PROP(RollMode, DISPID_RollMode),
      VISTEL4_PROP(AlarmColor, DISPID_AlarmColor),
      VISTEL4_PROP(AlarmLevel, DISPID_AlarmLevel),
      VISTEL4_PROP(ShowAlarm, DISPID_ShowAlarm),
      VISTEL4_PROP(GridOnTop, DISPID_GridOnTop),
      VISTEL4_PROP(CompareMode, DISPID_CompareMode),
      VISTEL4_PROP(ReferenceData, DISPID_ReferenceData),
      VISTEL4_PROP(ReferenceColor, DISPID_ReferenceColor),
      VISTEL4_PROP(FastDraw, DISPID_FastDraw),
      VISTEL4_PROP(ShowROIs, DISPID_ShowROIs),
      VISTEL4_PROP(BackColor, DISPID_BackColor),
      VISTEL4_PROP(XLabel, DISPID_XLabel),
      VISTEL4_PROP(YLabel, DISPID_YLabel),
      VISTEL4_PROP(ShowLabels, DISPID_ShowLabels),
      VISTEL4_PROP(ROI, DISPID_ROI),
      VISTEL4_PROP(Calibration, DISPID_Calibration),
      VISTEL4_PROP(Waterfall, DISPID_Waterfall),
      VISTEL4_PROP(ShowWaterfall, DISPID_ShowWaterfall),
      VISTEL4_PROP(CursorColor, DISPID_CursorColor),
      VISTEL4_PROP(CursorPos, DISPID_CursorPos),
      VISTEL4_PROP(ShowCursor, DISPID_ShowCursor),
      VISTEL4_PROP(CursorType, DISPID_CursorType),
      VISTEL4_PROP(ZoomBox, DISPID_ZoomBox),
  };
  // The span takes its length from the array type, so no count has to be kept in step when entries
  // are added.
  return kTable;
}

}  // namespace vistel4
