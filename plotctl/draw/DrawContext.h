#pragma once
// What the parts of one drawing share: the surface, the state drawn, the faces, the
// plot rectangle with its mappings, and the clip the caller set (clipping inside the
// drawing narrows it and returns to it).
#include <vector>

#include "Canvas.h"
#include "PlotScale.h"
#include "PlotState.h"
#include "PlotText.h"

namespace vistel4 {

struct DrawContext {
  Canvas& canvas;
  const PlotState& s;
  const PlotText& text;
  Rect target;
  Rect plot;
  int wfH = 0;
  int64_t fs = 10;
  PlotMapping map;
  Rect baseClip;
  std::vector<const RoiItem*> drawnRois;

  void clipTo(const Rect& r) {
    const Rect c = r.intersected(baseClip);
    canvas.setClip(c.isEmpty() ? Rect{0, 0, 0, 0} : c);
  }
  void unclip() { canvas.setClip(baseClip); }
  // Tick marks and labels are drawn unless the waterfall takes the whole area.
  bool ticksOn() const { return s.showTicks && s.waterfall.heightRatio < 100; }
  // The first visible ROI holding the channel, or none.
  const RoiItem* roiAt(int64_t ch) const {
    for (const RoiItem* r : drawnRois)
      if (r->visible && r->firstChannel <= ch && ch <= r->lastChannel) return r;
    return nullptr;
  }
};

// The scale pass: grid, horizontal and vertical ticks with labels, alarm line, frame and
// axes. The second pass (after the data) draws the grid only when it goes on top.
void drawAxes(DrawContext& dc, bool secondPass);
// Data and reference in the graph style, with fill, alarm colouring, compare overlap,
// ROI colours and, for plots narrower than their range, one column per pixel.
void drawSpectrumData(DrawContext& dc);
void drawRoiLabels(DrawContext& dc);
void drawAxisLabels(DrawContext& dc);
void drawCursor(DrawContext& dc);
void drawZoomBox(DrawContext& dc);

}  // namespace vistel4
