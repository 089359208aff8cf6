#pragma once
// The geometry worked out before anything is drawn: text sizes, margins around the plot
// and the split between plot area and waterfall area. Pure functions of their inputs.
#include <cstdint>

#include "CanvasTypes.h"

namespace vistel4 {

// Height of the horizontal text for a target height: height / 40 + 8, within 13 .. 20.
int plotFontHeight(int targetHeight);
// Height of the rotated (upward) text: fontH - 2, within 12 .. 16.
int rotatedFontHeight(int fontH);

struct LayoutInputs {
  int fontH = 13;
  int w88 = 0;  // width of "88888" in the horizontal font
  int h88 = 0;  // its height
  bool showTicks = true;
  bool showLabels = false;
  bool showWaterfall = false;
  int32_t heightRatio = 30;  // the waterfall's share of the area, percent
};

struct PlotAreas {
  Rect plot;
  Rect waterfall;  // empty when no waterfall is shown
  int wfH = 0;
};

// Margins (only with ticks; more with axis labels), then the waterfall strip taken off
// the bottom of what remains.
PlotAreas computeAreas(const Rect& target, const LayoutInputs& in);

}  // namespace vistel4
