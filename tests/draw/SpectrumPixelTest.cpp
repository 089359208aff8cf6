// Pixels of the spectrum drawing with text off: graph styles filled and not, the alarm
// split, the compare overlap, column compression and ROI colours.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "PixelHelpers.h"
#include "PlotScale.h"

using namespace draw_test;

namespace {
// 11 channels over 40 x 30 pixels: channel c at x = 4c, count v at row 29 - 3v.
Scene peak() {
  std::vector<int32_t> d(11, 0);
  d[5] = 5;
  return Scene(d);
}
}  // namespace

TEST(DrawSpectrumPixels, GraphStylesFilledAndNot) {
  struct Case {
    int16_t style;
    bool filled;
    std::vector<std::pair<int, int>> on, off;
    int count;
  } cases[] = {
      // Lines: the rise from (16, 29) to (20, 14) and the fall back to (24, 29).
      {kPlotLines,
       false,
       {{16, 29}, {18, 22}, {20, 14}, {22, 22}, {0, 29}},
       {{18, 29}, {20, 20}},
       0},
      {kPlotLines, true, {{19, 20}, {20, 14}, {21, 20}, {18, 28}}, {{17, 16}, {23, 16}}, 0},
      // Histogram: up at the channel's left column, across, down at the next column.
      {kPlotHistogram, false, {{16, 20}, {16, 14}, {19, 14}, {20, 20}}, {{18, 20}, {18, 13}}, 0},
      {kPlotHistogram,
       true,
       {{16, 20}, {18, 20}, {19, 28}, {20, 20}},
       {{15, 20}, {21, 20}, {18, 13}},
       0},
      // Points: two pixels per channel, one above the other; never compressed.
      {kPlotPoints,
       false,
       {{20, 14}, {20, 13}, {16, 29}, {16, 28}, {0, 29}},
       {{20, 12}, {18, 29}},
       20},
      {kPlotPoints, true, {{20, 14}, {20, 13}}, {{20, 20}}, 20},
  };
  for (const Case& c : cases) {
    Scene sc = peak();
    sc.s.graphStyle = c.style;
    sc.s.plotFilled = c.filled;
    const Canvas cv = sc.render(40, 30);
    for (auto [x, y] : c.on)
      EXPECT_EQ(cv.pixel(x, y), kGreen) << c.style << c.filled << " " << x << "," << y;
    for (auto [x, y] : c.off)
      EXPECT_EQ(cv.pixel(x, y), kBlack) << c.style << c.filled << " " << x << "," << y;
    if (c.count) {
      EXPECT_EQ(countColor(cv, kGreen), c.count);
    }
  }
}

TEST(DrawSpectrumPixels, FlatFilledLinesCoverBaselineToTop) {
  Scene sc(std::vector<int32_t>(11, 5));
  sc.s.plotFilled = true;
  const Canvas cv = sc.render(40, 30);
  EXPECT_EQ(countColor(cv, kGreen), 40 * 16);  // rows 14 .. 29
  EXPECT_EQ(cv.pixel(10, 13), kBlack);
}

TEST(DrawSpectrumPixels, AlarmSplitsAtTheAlarmRow) {
  // Count 8 is row 5, the alarm level 5 row 14: rows 5 .. 14 in the alarm colour.
  Scene sc(std::vector<int32_t>(11, 8));
  sc.s.plotFilled = true;
  sc.s.showAlarm = true;
  sc.s.alarmLevel = 5;
  const Canvas cv = sc.render(40, 30);
  const std::string col = columnText(cv, 10, {{kBlack, '.'}, {kGreen, 'g'}, {kRed, 'r'}});
  EXPECT_EQ(col, std::string(5, '.') + std::string(10, 'r') + std::string(15, 'g'));
  // With compare mode on there is no alarm colouring.
  sc.s.compareMode = true;
  sc.s.plotFilled = false;
  const Canvas cmp = sc.render(40, 30);
  EXPECT_EQ(cmp.pixel(10, 5), kGreen);
}

TEST(DrawSpectrumPixels, AlarmLineIsTwoRowsDashedFourOnTwoOff) {
  Scene sc(std::vector<int32_t>(11, 0));
  sc.s.showAlarm = true;
  sc.s.alarmLevel = 5;  // row 14 and the row above it
  const Canvas cv = sc.render(40, 30);
  const std::string want = "rrrr..rrrr..rrrr..rrrr..rrrr..rrrr..rrrr";
  EXPECT_EQ(rowText(cv, 13, {{kBlack, '.'}, {kRed, 'r'}}), want);
  EXPECT_EQ(rowText(cv, 14, {{kBlack, '.'}, {kRed, 'r'}}), want);
  EXPECT_EQ(countColor(cv, kRed), 2 * 28);
  // An alarm level at or above the plot's top draws no line.
  sc.s.alarmLevel = 10;
  EXPECT_EQ(countColor(sc.render(40, 30), kRed), 0);
}

TEST(DrawSpectrumPixels, CompareOverlapInTheAverageColour) {
  const ColorRef avg = rgb(64, 191, 64);
  for (bool compressed : {false, true}) {
    Scene sc(std::vector<int32_t>(compressed ? 401 : 11, 5));  // data row 14
    sc.ref.assign(sc.data.size(), 8);                          // reference row 5
    sc.s.compareMode = true;
    sc.s.plotFilled = true;
    const Canvas cv = sc.render(40, 30);
    SCOPED_TRACE(compressed);
    EXPECT_EQ(cv.pixel(10, 20), avg);
    EXPECT_EQ(cv.pixel(10, 8), kGrey);
    EXPECT_EQ(cv.pixel(10, 3), kBlack);
    // The higher curve's excess in its own colour: here the reference.
    EXPECT_EQ(cv.pixel(10, compressed ? 14 : 13), kGrey);
  }
  // Without fill the reference is a line in both drawings.
  for (bool compressed : {false, true}) {
    Scene sc(std::vector<int32_t>(compressed ? 401 : 11, 5));
    sc.ref.assign(sc.data.size(), 8);
    sc.s.compareMode = true;
    const Canvas cv = sc.render(40, 30);
    EXPECT_EQ(cv.pixel(10, 5), kGrey) << compressed;
    EXPECT_EQ(cv.pixel(10, 14), kGreen) << compressed;
    EXPECT_EQ(cv.pixel(10, 10), kBlack) << compressed;
  }
}

TEST(DrawSpectrumPixels, ColumnPlan) {
  // 401 channels into 40 pixels: one column per 10 channels, the first closing at 4.
  const auto cols = compressedColumns(7, 0, 400, 40);
  ASSERT_EQ(cols.size(), 40u);
  for (size_t i = 0; i < cols.size(); ++i) {
    EXPECT_EQ(cols[i].x, 7 + int(i));
    EXPECT_EQ(cols[i].lastChannel, i + 1 < cols.size() ? 4 + 10 * int64_t(i) : 400);
    EXPECT_EQ(cols[i].firstChannel, i == 0 ? 0 : cols[i - 1].lastChannel);
  }
  // Where the range is just wider than the plot the last column falls on x = left + W,
  // the frame's column.
  EXPECT_EQ(compressedColumns(0, 100, 1123, 1000).size(), 1001u);
  EXPECT_EQ(compressedColumns(0, 100, 1123, 1000).back().x, 1000);
  // The channels after the last closing channel belong to the last column.
  const auto wide = compressedColumns(0, 0, 16383, 1000);
  EXPECT_EQ(wide.size(), 1000u);
  EXPECT_EQ(wide.back().x, 999);
  EXPECT_EQ(wide.back().lastChannel, 16383);
  EXPECT_TRUE(compressedColumns(0, 10, 5, 3).empty());  // an inverted range draws nothing
}

TEST(DrawSpectrumPixels, CompressionDrawsOneColumnPerPixel) {
  std::vector<int32_t> d(401, 0);
  d[200] = 10;  // closes no column: inside the column of channels 194 .. 204
  Scene sc(d);
  const Canvas cv = sc.render(40, 30);
  const std::string top = rowText(cv, 0, {{kBlack, '.'}, {kGreen, 'g'}});
  EXPECT_EQ(top, std::string(20, '.') + "g" + std::string(19, '.'));
  // Per channel (FastDraw off) the peak is a line to x = 200 * 40 / 400 = 20 too, but
  // the rise comes from the channel before it.
  sc.s.fastDraw = false;
  const Canvas slow = sc.render(40, 30);
  EXPECT_EQ(slow.pixel(20, 0), kGreen);
  EXPECT_EQ(slow.pixel(19, 25), kGreen);
}

TEST(DrawSpectrumPixels, CompressionShowsThePeakInTheLastChannels) {
  for (int32_t ch : {395, 400}) {
    std::vector<int32_t> d(401, 0);
    d[size_t(ch)] = 10;
    Scene sc(d);
    // The last column rises to the peak (its end point, row 0, is not drawn).
    const std::string row = rowText(sc.render(40, 30), 1, {{kBlack, '.'}, {kGreen, 'g'}});
    EXPECT_EQ(row, std::string(39, '.') + "g") << ch;
  }
}

TEST(DrawSpectrumPixels, PointsAreNeverCompressed) {
  // Channels 200 and 201 share the column x = 20 with zeros around them: each channel
  // gives its own pair of pixels, also the middle count that a column would not show.
  std::vector<int32_t> d(401, 0);
  d[200] = 5;
  d[201] = 10;
  Scene sc(d);
  sc.s.graphStyle = kPlotPoints;
  const Canvas cv = sc.render(40, 30);
  EXPECT_EQ(columnText(cv, 20, {{kBlack, '.'}, {kGreen, 'g'}}), "g............gg.............gg");
}

TEST(DrawSpectrumPixels, RoiColoursFirstVisibleMatchWins) {
  Scene sc(std::vector<int32_t>(11, 5));
  const ColorRef blue = rgb(0, 0, 255), white = rgb(255, 255, 255);
  sc.s.showROIs = true;
  sc.s.rois = {{"", kRed, true, 3, 5}, {"", blue, true, 5, 7}, {"", white, false, 8, 9}};
  const Canvas cv = sc.render(40, 30);
  // Segment of channel c covers x = 4c - 4 .. 4c - 1.
  EXPECT_EQ(rowText(cv, 14, {{kGreen, 'g'}, {kRed, 'r'}, {blue, 'b'}, {white, 'w'}}),
            "gggggggg"
            "rrrrrrrrrrrr"
            "bbbbbbbb"
            "gggggggggggg");
  sc.s.showROIs = false;
  EXPECT_EQ(countColor(sc.render(40, 30), kGreen), 40);
}

TEST(DrawSpectrumPixels, WithoutDataOnlyTheAreasAreWorkedOut) {
  Scene sc(std::vector<int32_t>{});
  sc.s.showFrame = true;
  RenderResult r;
  const Canvas cv = sc.render(40, 30, &r);
  EXPECT_EQ(r.fullScale, 0);
  EXPECT_EQ(r.plotRect, (Rect{0, 0, 40, 30}));
  EXPECT_EQ(countColor(cv, kBlack), 40 * 30);
}

TEST(DrawSpectrumPixels, ExtremeStatesDrawWithoutFault) {
  const int32_t big = std::numeric_limits<int32_t>::max(),
                small = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* name;
    std::function<void(Scene&)> setUp;
  };
  const Case cases[] = {
      {"counts at the 32-bit maximum", [=](Scene& s) { s.data.assign(5, big); }},
      {"counts at both 32-bit limits, filled",
       [=](Scene& s) {
         s.data = {small, big, small, 0, -1};
         s.s.plotFilled = true;
       }},
      {"first point after last point",
       [=](Scene& s) {
         s.s.firstPoint = 4;
         s.s.lastPoint = 1;
       }},
      {"points far outside the data",
       [=](Scene& s) {
         s.s.firstPoint = -100;
         s.s.lastPoint = 100000;
       }},
      {"unknown mode and style, scale at the 32-bit minimum",
       [=](Scene& s) {
         s.s.ymode = 9;
         s.s.graphStyle = 0;
         s.s.yscale = small;
       }},
      {"log scale, alarm at the 32-bit minimum",
       [=](Scene& s) {
         s.s.ymode = kLogScale;
         s.s.alarmLevel = small;
         s.s.showAlarm = true;
       }},
      {"square-root scale, alarm at the 32-bit minimum, grid",
       [=](Scene& s) {
         s.s.ymode = kSqrtScale;
         s.s.alarmLevel = small;
         s.s.showAlarm = true;
         s.s.showGrid = true;
       }},
      {"waterfall of negative size with cursor",
       [=](Scene& s) {
         s.s.showWaterfall = true;
         s.s.waterfall.maxSize = -5;
         s.s.waterfall.showCursor = true;
       }},
      {"waterfall of the 32-bit maximum size, whole area",
       [=](Scene& s) {
         s.s.showWaterfall = true;
         s.s.waterfall.maxSize = big;
         s.s.waterfall.heightRatio = 100;
       }},
      {"calibration slope not a number",
       [=](Scene& s) {
         s.s.calibration.enable = true;
         s.s.calibration.slope = std::numeric_limits<float>::quiet_NaN();
         s.s.showTicks = true;
         s.s.showGrid = true;
       }},
      {"calibration quadratic term 1e30",
       [=](Scene& s) {
         s.s.calibration.enable = true;
         s.s.calibration.quadratic = 1e30f;
         s.s.showTicks = true;
       }},
      {"short cursor on a count at the maximum",
       [=](Scene& s) {
         s.s.showCursor = true;
         s.s.cursorType = kCursorShort;
         s.s.cursorPos = 2;
         s.data[2] = big;
       }},
      {"zoom box over every channel",
       [=](Scene& s) {
         s.s.zoomBox = ZoomBoxState{kRed, true, small, big};
       }},
      {"ROI far beyond both ends",
       [=](Scene& s) {
         s.s.showROIs = true;
         s.s.rois = {{"label", kRed, true, -1000, 1000000}};
       }},
      {"compare mode without reference, filled",
       [=](Scene& s) {
         s.s.compareMode = true;
         s.ref.clear();
         s.s.plotFilled = true;
       }},
  };
  // Each state is drawn into a rectangle inside a larger canvas whose clip the caller
  // has set to that rectangle: the drawing stays inside it, gives the clip back and
  // hands back areas that lie inside it.
  constexpr ColorRef kOutside = rgb(1, 2, 3);
  constexpr int kMargin = 4;
  const auto inside = [](const Rect& r, const Rect& t) {
    return r.isEmpty() ||
           (r.left >= t.left && r.top >= t.top && r.right <= t.right && r.bottom <= t.bottom);
  };
  for (const Case& c : cases) {
    for (int size : {1, 3, 40}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(size) + " pixels square");
      Scene sc(std::vector<int32_t>{0, 3, 7, 2, 9});
      sc.s.showTicks = sc.s.showGrid = sc.s.showAxes = sc.s.showFrame = true;
      c.setUp(sc);
      Canvas cv(size + 2 * kMargin, size + 2 * kMargin);
      cv.fillRect(cv.bounds(), kOutside);
      const Rect target{kMargin, kMargin, kMargin + size, kMargin + size};
      cv.setClip(target);
      const RenderResult r = sc.renderInto(cv, target);

      EXPECT_EQ(cv.clip(), target);
      EXPECT_TRUE(inside(r.plotRect, target)) << r.plotRect;
      EXPECT_TRUE(inside(r.waterfallRect, target)) << r.waterfallRect;
      EXPECT_TRUE(r.plotRect.intersected(r.waterfallRect).isEmpty());
      if (sc.data.empty())
        EXPECT_EQ(r.fullScale, 0);
      else
        EXPECT_GT(r.fullScale, 0);
      int outside = 0;
      for (int y = 0; y < cv.height(); ++y)
        for (int x = 0; x < cv.width(); ++x)
          outside += !target.contains(x, y) && cv.pixel(x, y) != kOutside;
      EXPECT_EQ(outside, 0) << "pixels changed outside the target";
    }
  }
}
