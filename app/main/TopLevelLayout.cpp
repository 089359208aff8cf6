/*
 * Places the info bar, side panel and plots from top to bottom, each step passing on the vertical
 * offset or width left over for the next.
 */
#include "TopLevelLayout.h"

#include <algorithm>

#include "Rounding.h"

LayoutResult Form_Resize(const LayoutInput& in) {
  LayoutResult r;
  int32_t top = in.toolbarVisible ? in.toolbarHeight : 0;

  if (in.infoBarVisible) {
    const int32_t h = in.infoHeight;
    int32_t left = 0;
    for (size_t i = 0; i < r.labels.size(); ++i) {
      r.labels[i] = {left, top, in.labelWidths[i], h};
      left += in.labelWidths[i] + kLayoutGap;
    }
    // Four labels of 1000 put left at 4060, so a client width of 10000 leaves 5940 here.
    r.spectrumId = {left, top, std::max(1, in.clientWidth - left), h};
    r.infoBarPlaced = true;
    top += h + kLayoutGap;
  }

  int32_t height = in.clientHeight - top - (in.statusBarVisible ? in.statusBarHeight : 0);
  if (height < top + 1) height = top + 1;

  int32_t plotWidth = in.clientWidth;
  if (in.panelVisible) {
    r.panel = {in.clientWidth - in.panelWidth, top, in.panelWidth, height};
    r.panelPlaced = true;
    plotWidth = in.clientWidth - in.panelWidth - kLayoutGap;
  }
  plotWidth = std::max(1, plotWidth);

  if (in.zoomed) {
    const double twoThirds = 2.0 * height / 3.0;
    const auto mainHeight = std::max<int32_t>(1, int32_t(roundHalfEven(twoThirds - 7)));
    r.mainPlot = {0, top, plotWidth, mainHeight};
    // At least 8 below the main plot's top, so the overview never covers the main plot.
    const auto t2 = int32_t(roundHalfEven(twoThirds + top + 8));
    // With top 500 and height 3000 the main plot gets 1993 and t2 is 2508: a gap of 15, and 992
    // left down to 3500.
    r.overviewPlot = {0, t2, plotWidth, std::max(1, height + top - t2)};
    r.overviewVisible = true;
  } else {
    r.mainPlot = {0, top, plotWidth, height};
  }
  return r;
}
