// Where text goes, with the pinned font: axis labels, tick labels and their suppression.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Canvas.h"
#include "PlotRenderer.h"
#include "TextFont.h"

using namespace vistel4;

namespace {

constexpr ColorRef kLabel = rgb(200, 255, 255);

// Label-coloured pixels inside a rectangle.
int labelPixels(const Canvas& cv, const Rect& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += cv.pixel(x, y) == kLabel;
  return n;
}

struct Texts {
  int yLabel, xLabel, tickLabels;
};

Texts draw(bool ticks, int32_t heightRatio, bool waterfall) {
  static const std::vector<int32_t> data(100, 5);
  PlotState s;
  s.data = data;
  s.lastPoint = 99;
  s.showGrid = false;
  s.labelColor = kLabel;
  s.showTicks = ticks;
  s.showLabels = true;
  s.xLabel = "Channel";
  s.yLabel = "Counts";
  s.showWaterfall = waterfall;
  s.waterfall.heightRatio = heightRatio;
  Canvas cv(400, 300);
  const RenderResult r = drawPlot(cv, cv.bounds(), s);
  const Rect& p = r.plotRect;
  const int bottom = p.bottom + r.waterfallRect.height();
  return Texts{labelPixels(cv, Rect{0, p.top, 20, p.bottom}),
               labelPixels(cv, Rect{p.left + 100, bottom + 20, p.right - 100, 300}),
               labelPixels(cv, Rect{20, 0, p.left, p.bottom}) +
                   labelPixels(cv, Rect{p.left, bottom, p.right, bottom + 20})};
}

}  // namespace

TEST(DrawTextPlacement, AxisAndTickLabelsFollowTicksAndTheWaterfall) {
  if (!TextFont::pinnedFontLoaded()) GTEST_SKIP() << "the pinned font is not installed";
  const Texts normal = draw(true, 30, false);
  EXPECT_GT(normal.yLabel, 0);
  EXPECT_GT(normal.xLabel, 0);
  EXPECT_GT(normal.tickLabels, 0);
  // Without ticks: no margin, no tick labels, no axis labels.
  const Texts noTicks = draw(false, 30, false);
  EXPECT_EQ(noTicks.yLabel + noTicks.xLabel + noTicks.tickLabels, 0);
  // A height ratio of 100 hides the tick labels and the vertical label, shown or not;
  // the horizontal label stays.
  for (bool shown : {false, true}) {
    const Texts full = draw(true, 100, shown);
    EXPECT_EQ(full.yLabel, 0) << shown;
    EXPECT_EQ(full.tickLabels, 0) << shown;
    EXPECT_GT(full.xLabel, 0) << shown;
  }
}

TEST(DrawTextPlacement, RoiLabelStandsAboveTheHighestPointNearItsCentre) {
  if (!TextFont::pinnedFontLoaded()) GTEST_SKIP() << "the pinned font is not installed";
  constexpr ColorRef kRoi = rgb(255, 0, 255);
  std::vector<int32_t> data(100, 5);
  data[50] = 60;  // the peak at the ROI's centre
  PlotState s;
  s.data = data;
  s.lastPoint = 99;
  s.showGrid = false;
  s.showROIs = true;
  struct Case {
    int32_t first, last;
    bool visible;
    bool label;
  } cases[] = {{40, 60, true, true}, {50, 50, true, false}, {40, 60, false, false}};
  for (const Case& c : cases) {
    s.rois = {{"Peak", kRoi, c.visible, c.first, c.last}};
    Canvas cv(400, 300);
    const RenderResult r = drawPlot(cv, cv.bounds(), s);
    const Rect& p = r.plotRect;
    const int peakRow =
        p.bottom - 1 - int(int64_t(60) * (p.bottom - p.top) / r.fullScale);  // linear mode
    const int xc = p.left + 50 * (p.right - p.left) / 99;
    // Label pixels: the ROI colour above the data.
    int n = 0, minX = 1 << 20, maxX = -1, maxY = -1;
    for (int y = 0; y < peakRow - 1; ++y)
      for (int x = 0; x < cv.width(); ++x)
        if (cv.pixel(x, y) == kRoi) {
          ++n;
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          maxY = std::max(maxY, y);
        }
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " " << c.visible);
    if (!c.label) {
      EXPECT_EQ(n, 0);
      continue;
    }
    EXPECT_GT(n, 0);
    // Upright and centred on the ROI's middle column.
    EXPECT_GE(minX, xc - 10);
    EXPECT_LE(maxX, xc + 10);
    EXPECT_LT(std::abs((minX + maxX) / 2 - xc), 3);
    // Its foot just above the peak.
    EXPECT_GE(maxY, peakRow - 6);
  }
}
