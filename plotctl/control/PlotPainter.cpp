/*
 * Turns the control's live state into a plain snapshot and hands that to the renderer. Colours are
 * translated and the sub-objects are read while the snapshot is built, so the drawing itself needs
 * no calls into them. The counts are not copied: the snapshot's spans refer to the plot data's
 * buffers, which must not be resized until the drawing returns.
 */
#include "PlotPainter.h"

#include <algorithm>

#include "Calibration.h"
#include "OleColor.h"
#include "PlotRenderer.h"
#include "ROIcollection.h"
#include "Waterfall.h"
#include "ZoomBox.h"

namespace vistel4 {

namespace {

// The plain snapshot the drawing reads (colours translated, ROI items read once). The
// spans point into the scene's buffers.
PlotState snapshot(const PlotScene& scene) {
  const PlotProperties& p = scene.props;
  const PlotData& d = scene.data;
  PlotState s;
  // Bounded by both the buffer and the channel count; a negative count is raised to 0 first, since
  // it would turn into a huge size_t. Without buffers n is 0 and both spans are empty.
  const size_t n = std::min(d.data().size(), size_t(std::max<int16_t>(d.npoints(), 0)));
  s.data = std::span<const int32_t>(d.data().data(), n);
  s.reference = std::span<const int32_t>(d.reference().data(), std::min(n, d.reference().size()));
  s.firstPoint = d.firstPoint();
  s.lastPoint = d.lastPoint();
  s.ymode = p.Ymode;
  s.yscale = p.Yscale;
  s.graphStyle = p.GraphStyle;
  s.plotFilled = p.PlotFilled != 0;
  s.fastDraw = p.FastDraw != 0;
  s.compareMode = p.CompareMode != 0;
  s.showTicks = p.ShowTicks != 0;
  s.showLabels = p.ShowLabels != 0;
  s.showGrid = p.ShowGrid != 0;
  s.gridOnTop = p.GridOnTop != 0;
  s.showAxes = p.ShowAxes != 0;
  s.showFrame = p.ShowFrame != 0;
  s.showAlarm = p.ShowAlarm != 0;
  s.showROIs = p.ShowROIs != 0;
  s.showWaterfall = p.ShowWaterfall != 0;
  s.showCursor = p.ShowCursor != 0;
  s.alarmLevel = p.AlarmLevel;
  s.cursorPos = p.CursorPos;
  s.cursorType = p.CursorType;
  // Stored colours may be system indices: 0x8000000F selects entry 15 of the table and is drawn as
  // rgb(212, 208, 200).
  s.graphColor = translateOleColor(p.GraphColor);
  s.gridColor = translateOleColor(p.GridColor);
  s.axisColor = translateOleColor(p.AxisColor);
  s.labelColor = translateOleColor(p.LabelColor);
  s.alarmColor = translateOleColor(p.AlarmColor);
  s.referenceColor = translateOleColor(p.ReferenceColor);
  s.cursorColor = translateOleColor(p.CursorColor);
  s.xLabel = p.XLabel;
  s.yLabel = p.YLabel;
  // Stands only when the scene has no waterfall object; otherwise the object's own ratio replaces
  // it below.
  s.waterfall.heightRatio = scene.waterfallHeightRatio;
  // ROI items are shared with other plots and read through their interfaces.
  if (scene.rois) {
    for (const auto& item : scene.rois->items()) {
      if (!item) continue;
      RoiItem r;
      comlite::BSTR label = nullptr;
      if (item->get_Label(&label) == comlite::S_OK) r.label = std::string(comlite::bstrView(label));
      // The label string belongs to the caller, so it is freed for each item, whatever get_Label
      // returned; freeing null does nothing.
      comlite::SysFreeString(label);
      comlite::OLE_COLOR c = 0;
      item->get_Color(&c);
      r.color = translateOleColor(c);
      // Results of the remaining getters are not checked, so the starting values matter: if a
      // getter writes nothing, the colour stays 0 (black) and the region stays hidden.
      comlite::VARIANT_BOOL v = comlite::VARIANT_FALSE;
      item->get_Visible(&v);
      r.visible = v != 0;
      item->get_FirstChannel(&r.firstChannel);
      item->get_LastChannel(&r.lastChannel);
      s.rois.push_back(std::move(r));
    }
  }
  if (scene.calibration) {
    s.calibration.enable = scene.calibration->enabled();
    s.calibration.offset = scene.calibration->offset();
    s.calibration.slope = scene.calibration->slope();
    s.calibration.quadratic = scene.calibration->quadratic();
  } else {
    // Marks the object as absent, which the renderer can tell apart from a calibration that exists
    // but is switched off.
    s.calibration.present = false;
  }
  if (const Waterfall* w = scene.waterfall) {
    s.waterfall.maxSize = w->maxSize();
    s.waterfall.loColor = translateOleColor(w->loColor());
    s.waterfall.hiColor = translateOleColor(w->hiColor());
    s.waterfall.heightRatio = w->heightRatio();
    s.waterfall.cursorColor = translateOleColor(w->cursorColor());
    s.waterfall.showCursor = w->showCursor();
    s.waterfall.cursorX = w->cursorX();
    s.waterfall.cursorY = w->cursorY();
    for (const Waterfall::Row& row : w->rows())
      s.waterfall.rows.push_back({row.counts, row.maximum});
  }
  if (const ZoomBox* z = scene.zoomBox)
    s.zoomBox = ZoomBoxState{translateOleColor(z->color()), z->visible(), z->firstChannel(),
                             z->lastChannel()};
  return s;
}

}  // namespace

// The snapshot is a local that outlives the renderer call, and the areas are copied out before it
// goes. Pass null for geometry when drawing elsewhere than on screen, so that the areas kept for
// the mouse are not replaced by those of another target.
int64_t PlotPainter::drawPlot(Canvas& canvas, const Rect& target, const PlotScene& scene,
                              PlotGeometry* geometry) {
  const PlotState s = snapshot(scene);
  // The namespace must be spelled out: inside this method the plain name finds the member function
  // and hides the renderer's free function.
  const RenderResult r = vistel4::drawPlot(canvas, target, s);
  if (geometry) *geometry = PlotGeometry{r.plotRect, r.waterfallRect};
  return r.fullScale;
}

}  // namespace vistel4
