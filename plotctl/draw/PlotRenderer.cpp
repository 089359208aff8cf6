/*
 * Draws one complete plot in a single pass over the canvas. Text measurements fix the areas first,
 * then the waterfall is painted, and a DrawContext then carries the state, fonts, mapping and
 * drawable ROIs through the painters. The order matters: the full scale depends on the room the
 * ROI labels need, so the context exists before its final scale is known, and the painters run
 * only after that scale is set.
 */
#include "PlotRenderer.h"

#include <algorithm>

#include "DrawContext.h"
#include "PlotLayout.h"
#include "PlotScale.h"
#include "PlotText.h"
#include "WaterfallPainter.h"

namespace vistel4 {

namespace {

// The height along which ROI labels stand: the longest visible label, at most half
// the plot's height.
int labelRoom(const DrawContext& dc) {
  if (!dc.s.showROIs) return 0;
  int v = 0;
  for (const RoiItem* roi : dc.drawnRois)
    if (roi->visible && !roi->label.empty())
      v = std::max(v, dc.text.extent(roi->label, true).width);
  return std::min(v, (dc.plot.bottom - dc.plot.top) / 2);
}

}  // namespace

RenderResult drawPlot(Canvas& canvas, const Rect& target, const PlotState& s,
                      const RenderOptions& options) {
  const int fontH = plotFontHeight(target.height());
  const PlotText text(fontH, rotatedFontHeight(fontH), options.text);
  const TextExtent e88 = text.extent("88888", false);

  LayoutInputs lin;
  lin.fontH = fontH;
  lin.w88 = e88.width;
  lin.h88 = e88.height;
  lin.showTicks = s.showTicks;
  lin.showLabels = s.showLabels;
  lin.showWaterfall = s.showWaterfall;
  lin.heightRatio = s.waterfall.heightRatio;
  const PlotAreas areas = computeAreas(target, lin);

  RenderResult result;
  result.plotRect = areas.plot;
  result.waterfallRect = areas.waterfall;
  if (areas.wfH > 0) {
    drawWaterfall(canvas, areas.waterfall, s);
    if (s.waterfall.showCursor) drawWaterfallCursor(canvas, areas.waterfall, s);
  }

  // The full scale of 10 here is provisional. labelRoom() reads the ROI list from the context, so
  // the context is built first and its scale and mapping are replaced below.
  DrawContext dc{canvas,
                 s,
                 text,
                 target,
                 areas.plot,
                 areas.wfH,
                 10,
                 PlotMapping(areas.plot, s.firstPoint, s.lastPoint, s.ymode, 10),
                 canvas.clip(),
                 {}};
  // The list holds pointers into s.rois, so the state must not change while the context is in use.
  if (s.showROIs && s.waterfall.heightRatio < 100)
    for (const RoiItem& roi : s.rois) dc.drawnRois.push_back(&roi);
  // Without data the rectangles are still returned, and fullScale stays 0.
  if (!s.hasData()) return result;

  const int h = areas.plot.bottom - areas.plot.top;
  dc.fs = fullScale(maxCount(s), s.yscale, labelRoom(dc), h);
  dc.map = PlotMapping(areas.plot, s.firstPoint, s.lastPoint, s.ymode, dc.fs);
  result.fullScale = dc.fs;

  const bool scales = s.showGrid || s.showAxes || s.showFrame || s.showTicks || s.showAlarm;
  if (scales) drawAxes(dc, false);
  drawSpectrumData(dc);
  if (s.showROIs) drawRoiLabels(dc);
  // The same condition guards both scale passes, one under the data and one over it.
  if (scales) drawAxes(dc, true);
  drawAxisLabels(dc);
  if (s.showCursor) drawCursor(dc);
  if (s.zoomBox.visible) drawZoomBox(dc);
  dc.unclip();
  return result;
}

}  // namespace vistel4
