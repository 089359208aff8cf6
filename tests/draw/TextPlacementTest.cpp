// Where text goes, with the pinned font: axis labels, tick labels and their suppression.
#include <gtest/gtest.h>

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

TEST(TextPlacement, AxisAndTickLabelsFollowTicksAndTheWaterfall) {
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
