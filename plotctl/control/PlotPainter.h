#pragma once
// The one drawing routine of the plot: every paint, DrawTo and picture export draws
// through drawPlot into a canvas rectangle, from a plain snapshot of the control's
// state; the areas are handed back for callers that keep them (only the on-screen
// paint does, for the mouse handling).
#include "Canvas.h"
#include "PlotData.h"
#include "PlotProperties.h"
#include "PlotState.h"

namespace vistel4 {

struct PlotGeometry {
  Rect plot;
  Rect waterfall;
};

class ROIcollection;
class Calibration;
class Waterfall;
class ZoomBox;

struct PlotScene {
  const PlotProperties& props;
  const PlotData& data;
  int32_t waterfallHeightRatio = 0;
  // The control's sub-objects (null: drawn as absent).
  const ROIcollection* rois = nullptr;
  const Calibration* calibration = nullptr;
  const Waterfall* waterfall = nullptr;
  const ZoomBox* zoomBox = nullptr;
};

class PlotPainter {
 public:
  // Draws into target (the caller has filled the background where it wants one).
  // Returns the full scale used (0 while no data is drawn).
  static int64_t drawPlot(Canvas& canvas, const Rect& target, const PlotScene& scene,
                          PlotGeometry* geometry);
};

}  // namespace vistel4
