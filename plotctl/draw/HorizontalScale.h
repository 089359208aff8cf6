#pragma once
// The ticks of the horizontal axis: channels, or energies when the calibration is on,
// each placed in the column of the channel it names.
#include <cstdint>
#include <vector>

#include "CanvasTypes.h"
#include "PlotState.h"

namespace vistel4 {

struct HorizontalTick {
  int x = 0;
  double value = 0;  // channel or energy, labelled "%.4g"
};

// Tick count for a plot width: width / (4 fontH), within 2 .. 10.
int horizontalTickCount(int plotWidth, int fontH);

// The column of a tick of value v at pixel p: trunc(p) for channels; with the
// calibration on, the column of the channel whose energy is v (a root of the quadratic
// inside the shown range if there is one); trunc(p) when no channel has that energy.
int tickColumn(double v, double p, const Rect& plot, int32_t firstPoint, int32_t lastPoint,
               const CalibrationState& cal);

std::vector<HorizontalTick> horizontalTicks(const Rect& plot, int32_t firstPoint, int32_t lastPoint,
                                            const CalibrationState& cal, int fontH);

}  // namespace vistel4
