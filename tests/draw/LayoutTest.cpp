// Geometry of the plot as tables of pure functions: text sizes, margins, full scale,
// value transforms, mappings and the vertical scales.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PlotLayout.h"
#include "PlotScale.h"
#include "PlotState.h"
#include "VerticalScale.h"

using namespace vistel4;

TEST(DrawLayout, FontHeightsFollowTheTargetHeight) {
  struct Case {
    int height, fontH, rotated;
  } cases[] = {{300, 15, 13}, {200, 13, 12}, {800, 20, 16}, {0, 13, 12},
               {-50, 13, 12}, {480, 20, 16}, {440, 19, 16}, {360, 17, 15}};
  for (const Case& c : cases) {
    EXPECT_EQ(plotFontHeight(c.height), c.fontH) << c.height;
    EXPECT_EQ(rotatedFontHeight(plotFontHeight(c.height)), c.rotated) << c.height;
  }
}

TEST(DrawLayout, MarginsWithFixedMetrics) {
  const Rect target{0, 0, 400, 300};
  struct Case {
    bool ticks, labels, waterfall;
    int ratio;
    Rect plot, wf;
  } cases[] = {
      // fontH 15, "88888" 35 x 15: left 45, top 10, right 10, bottom 15 + 10.
      {true, false, false, 30, {45, 10, 390, 275}, {}},
      // Axis labels: 15 more on the left, 15 + 15 - 17 = 13 more at the bottom.
      {true, true, false, 30, {60, 10, 390, 262}, {}},
      // Without ticks there is no margin, labels or not.
      {false, true, false, 30, {0, 0, 400, 300}, {}},
      // Waterfall: 30 % of 265 = 79 rows off the bottom.
      {true, false, true, 30, {45, 10, 390, 196}, {45, 196, 390, 275}},
      {true, false, true, 100, {45, 10, 390, 10}, {45, 10, 390, 275}},
      {true, false, true, 0, {45, 10, 390, 275}, {}},
      // A waterfall that is not shown takes nothing, whatever its ratio.
      {true, false, false, 100, {45, 10, 390, 275}, {}},
  };
  for (const Case& c : cases) {
    LayoutInputs in;
    in.fontH = 15;
    in.w88 = 35;
    in.h88 = 15;
    in.showTicks = c.ticks;
    in.showLabels = c.labels;
    in.showWaterfall = c.waterfall;
    in.heightRatio = c.ratio;
    const PlotAreas a = computeAreas(target, in);
    EXPECT_EQ(a.plot, c.plot) << c.ticks << c.labels << c.waterfall << c.ratio;
    EXPECT_EQ(a.waterfall, c.wf) << c.ratio;
    EXPECT_EQ(a.wfH, c.wf.height());
  }
}

TEST(DrawLayout, TinyTargetGivesNoNegativeWaterfall) {
  LayoutInputs in;
  in.fontH = 13;
  in.w88 = 30;
  in.h88 = 13;
  in.showWaterfall = true;
  const PlotAreas a = computeAreas(Rect{0, 0, 20, 20}, in);
  EXPECT_EQ(a.wfH, 0);
}

TEST(DrawFullScale, TableAndChoice) {
  EXPECT_EQ(kFullScaleTable.size(), 42u);
  EXPECT_EQ(kFullScaleTable.front(), 10);
  EXPECT_EQ(kFullScaleTable.back(), 1000000000);
  for (size_t i = 1; i < kFullScaleTable.size(); ++i)
    EXPECT_LT(kFullScaleTable[i - 1], kFullScaleTable[i]);
  struct Case {
    int64_t maxv;
    int32_t yscale;
    int room, h;
    int64_t fs;
  } cases[] = {
      {95, 0, 0, 250, 100},
      {100, 0, 0, 250, 150},
      {0, 0, 0, 250, 10},
      {9, 0, 0, 250, 10},
      {10, 0, 0, 250, 20},
      {0, 120, 0, 250, 150},
      {0, -120, 0, 250, 150},
      {0, 4000000, 0, 250, 5000000},
      {0, 40000000, 0, 250, 50000000},
      // Label room: 95 with 100 pixels of room in 250 needs more than 100.
      {95, 0, 99, 250, 200},
      // Above the last entry the data maximum is the scale.
      {7, 1000000001, 0, 250, 10},
      {2000000000, 1000000001, 0, 250, 2000000000},
      {2147483647, 0, 0, 250, 2147483647},
      {0, std::numeric_limits<int32_t>::min(), 0, 250, 10},
      // A zero-height plot divides by 1.
      {5, 0, 0, 0, 10},
      // Negative counts far below zero never give a scale under 10.
      {-2000000000, 0, 0, 250, 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fullScale(c.maxv, c.yscale, c.room, c.h), c.fs) << c.maxv << " " << c.yscale;
}

TEST(DrawFullScale, MaximumOverAllChannelsAndReferenceInCompareMode) {
  std::vector<int32_t> data{1, 5, 900, 3}, ref{2, 2000, 1, 1};
  PlotState s;
  s.data = data;
  s.reference = ref;
  s.firstPoint = 2;
  s.lastPoint = 3;
  EXPECT_EQ(maxCount(s), 900);  // the zoomed range does not matter
  s.compareMode = true;
  EXPECT_EQ(maxCount(s), 2000);
}

TEST(DrawScale, TransformByMode) {
  struct Case {
    int16_t mode;
    double v, want;
  } cases[] = {{1, 250, 250}, {1, -5, -5}, {2, 100, 10}, {2, -9, 0},  {0, 1000, 30},
               {0, 0, 0},     {0, -3, 0},  {7, 100, 20}, {-1, 10, 10}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(transformValue(c.mode, c.v), c.want);
}

TEST(DrawScale, Mappings) {
  const Rect plot{10, 20, 110, 120};  // 100 x 100
  const PlotMapping lin(plot, 0, 200, kLinScale, 1000);
  EXPECT_EQ(lin.y(0), 119);
  EXPECT_EQ(lin.y(500), 69);
  EXPECT_EQ(lin.y(1000), 20);
  EXPECT_EQ(lin.y(5000), 20);   // never above the plot
  EXPECT_EQ(lin.y(-100), 129);  // below zero is not limited
  EXPECT_EQ(lin.x(0), 10);
  EXPECT_EQ(lin.x(100), 60);
  EXPECT_EQ(lin.x(200), 110);
  const PlotMapping lg(plot, 5, 5, kLogScale, 1000);  // span 0 counts as 1
  EXPECT_EQ(lg.span(), 1);
  EXPECT_EQ(lg.y(10), 119 - 33);
  EXPECT_EQ(lg.x(6), 110);
  const PlotMapping sq(plot, 0, 10, kSqrtScale, 100);
  EXPECT_EQ(sq.y(25), 119 - 50);
}

TEST(DrawScale, RoundToNiceNumber) {
  struct Case {
    int64_t n, want;
  } cases[] = {{25, 20},    {35, 50}, {80, 100}, {150, 100}, {166, 100}, {0, 1},
               {1, 1},      {2, 2},   {3, 5},    {7, 5},     {8, 10},    {9, 10},
               {10, 10},    {11, 10}, {99, 100}, {300, 500}, {-4, 1},    {2000000000, 2000000000},
               {4999, 5000}};
  for (const Case& c : cases) EXPECT_EQ(roundToNiceNumber(c.n), c.want) << c.n;
}

TEST(DrawScale, NumberTextIgnoresTheLocale) {
  EXPECT_EQ(formatG4(0), "0");
  EXPECT_EQ(formatG4(600.0000000000001), "600");
  EXPECT_EQ(formatG4(1.5), "1.5");
  EXPECT_EQ(formatG4(661.66), "661.7");
  EXPECT_EQ(formatG4(12345), "1.234e+04");
  EXPECT_EQ(formatG4(-0.25), "-0.25");
  EXPECT_EQ(formatInt(-1000000000), "-1000000000");
}

namespace {
VerticalMarks marks(int16_t mode, int64_t fs, bool grid, bool ticks, int t = 0, int b = 300,
                    int fontH = 15, int32_t alarm = 0) {
  VerticalInputs in;
  in.ymode = mode;
  in.fullScale = fs;
  in.alarmLevel = alarm;
  in.top = t;
  in.bottom = b;
  in.fontH = fontH;
  in.grid = grid;
  in.ticks = ticks;
  return verticalMarks(in);
}
std::vector<int64_t> values(const VerticalMarks& m) {
  std::vector<int64_t> v;
  for (const VerticalTick& t : m.ticks) v.push_back(t.value);
  return v;
}
}  // namespace

TEST(DrawVerticalScale, LinearSteps) {
  // FS 1000, 300-pixel plot, fontH 15: 6 divisions, step 100, eleven lines.
  const VerticalMarks m = marks(kLinScale, 1000, true, true);
  EXPECT_EQ(values(m),
            (std::vector<int64_t>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
  EXPECT_EQ(m.gridRows.size(), 11u);
  EXPECT_EQ(m.ticks.front().y, 299);
  EXPECT_EQ(m.ticks[5].y, 149);
  EXPECT_EQ(m.ticks.back().y, -1);  // one row above the plot is still drawn
  // Every value is a whole multiple of the step: no drift from the repeated addition.
  const VerticalMarks big = marks(kLinScale, 1000000000, false, true, 0, 600, 20);
  for (size_t i = 0; i < big.ticks.size(); ++i)
    EXPECT_EQ(big.ticks[i].value, int64_t(i) * 100000000);
  EXPECT_TRUE(big.gridRows.empty());
  // A small plot still gets two divisions.
  EXPECT_EQ(values(marks(kLinScale, 10, false, true, 0, 20, 13)), (std::vector<int64_t>{0, 5, 10}));
}

TEST(DrawVerticalScale, LogarithmicDecadesAndMinorLines) {
  const VerticalMarks g = marks(kLogScale, 500, true, true);
  EXPECT_EQ(values(g), (std::vector<int64_t>{1, 10, 100}));
  // Decades 1, 10, 100, each followed by its minor lines k * d (the first on the decade).
  EXPECT_EQ(g.gridRows.size(), 1 + 9 + 1 + 9 + 1 + 4u);
  const double L = std::log10(500.0);
  EXPECT_EQ(g.gridRows.back(), int(std::trunc(299 - std::log10(400.0) * 300 / L)));
  const VerticalMarks n = marks(kLogScale, 500, false, true);
  EXPECT_EQ(values(n), (std::vector<int64_t>{1, 10, 100, 1000}));
  EXPECT_LT(n.ticks.back().y, 0);  // 1000 stands above the plot
  EXPECT_EQ(n.ticks.front().y, 299);
}

TEST(DrawVerticalScale, SquareRootMajorAndMinorLines) {
  const VerticalMarks g = marks(kSqrtScale, 100, true, true);
  EXPECT_EQ(values(g), (std::vector<int64_t>{0, 10}));
  EXPECT_EQ(g.gridRows.size(), 20u);
  // FS 150: the minor line whose next step passes the scale gets a label, ticks or not.
  const VerticalMarks t = marks(kSqrtScale, 150, true, false);
  EXPECT_EQ(values(t), (std::vector<int64_t>{100}));
  EXPECT_EQ(t.gridRows.size(), 1 + 9 + 1 + 9 + 1 + 1u);
  const VerticalMarks nogrid = marks(kSqrtScale, 150, false, true);
  EXPECT_EQ(values(nogrid), (std::vector<int64_t>{0, 10, 100}));
}

TEST(DrawVerticalScale, AlarmRowByMode) {
  struct Case {
    int16_t mode;
    int64_t fs;
    int32_t alarm;
    int row;
  } cases[] = {
      {kLinScale, 1000, 500, 300 - 150 - 1},
      {kLinScale, 1000, 0, 299},
      // Far above the plot: kept within what pixel arithmetic can use.
      {kLinScale, 10, 2000000000, -(1 << 28)},
      {kSqrtScale, 100, 25, 300 - 150 - 1},
      {kSqrtScale, 100, -25, 299},
      {kLogScale, 1000, 100, 300 - 200 - 1},
      {kLogScale, 1000, 0, 299},
  };
  for (const Case& c : cases)
    EXPECT_EQ(marks(c.mode, c.fs, false, false, 0, 300, 15, c.alarm).alarmRow, c.row)
        << c.mode << " " << c.alarm;
}
