#pragma once
// The one drawing routine of the plot: areas and fonts, waterfall, scale passes, data,
// ROI labels, axis labels, cursor and zoom box, into a rectangle of a canvas. The
// caller fills the background first where it wants one.
#include <cstdint>

#include "Canvas.h"
#include "PlotState.h"

namespace vistel4 {

struct RenderOptions {
  // Off: no text is drawn and text is measured with fixed metrics (pixel tests; no GUI
  // application needed).
  bool text = true;
};

struct RenderResult {
  int64_t fullScale = 0;  // 0 when there is no data
  Rect plotRect;
  Rect waterfallRect;  // empty without a waterfall
};

RenderResult drawPlot(Canvas& canvas, const Rect& target, const PlotState& state,
                      const RenderOptions& options = {});

}  // namespace vistel4
