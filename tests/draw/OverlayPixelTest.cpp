// Pixels of the scale pass and the overlays with text off: the dotted grid, frame, axes
// and ticks, the cursor in both shapes, zoom-box edges and the waterfall rows.
#include <gtest/gtest.h>

#include <limits>

#include "PixelHelpers.h"
#include "WaterfallPainter.h"

using namespace draw_test;

namespace {
constexpr ColorRef kGridC = rgb(1, 2, 3);
constexpr ColorRef kAxisC = rgb(4, 5, 6);
constexpr ColorRef kCursorC = rgb(7, 8, 9);
constexpr ColorRef kWhite = rgb(255, 255, 255);
}  // namespace

TEST(DrawScalePixels, GridIsDottedThreeOnThreeOffFromEachLineStart) {
  Scene sc(std::vector<int32_t>(11, 0));
  sc.s.showGrid = true;
  sc.s.gridColor = kGridC;
  sc.s.graphColor = kBlack;  // keep the data out of the way
  const Canvas cv = sc.render(40, 30);
  // Linear FS 10 in 30 rows: lines at the values 0, 5 and 10 (rows 29, 14, -1).
  EXPECT_EQ(rowText(cv, 14, {{kBlack, '.'}, {kGridC, '#'}}),
            "###...###...###...###...###...###...###.");
  // Ticks 0, 5, 10 at columns 0, 20, 40; downward lines restart their dots at the top.
  EXPECT_EQ(columnText(cv, 20, {{kBlack, '.'}, {kGridC, '#'}}).substr(0, 14), "###...###...##");
}

TEST(DrawScalePixels, GridOnTopCoversTheData) {
  Scene sc(std::vector<int32_t>(11, 10));
  sc.s.plotFilled = true;
  sc.s.showGrid = true;
  sc.s.gridColor = kGridC;
  EXPECT_EQ(sc.render(40, 30).pixel(0, 14), kGreen);
  sc.s.gridOnTop = true;
  EXPECT_EQ(sc.render(40, 30).pixel(0, 14), kGridC);
}

TEST(DrawScalePixels, FrameAxesAndTickMarks) {
  Scene sc(std::vector<int32_t>(11, 0));
  sc.s.graphColor = kBlack;
  sc.s.showTicks = true;
  sc.s.showFrame = true;
  sc.s.axisColor = kAxisC;
  RenderResult r;
  const Canvas cv = sc.render(100, 80, &r);
  // fontH 13, "88888" measured 30 x 13: margins 40, 10, 10 and 13 + 8.
  ASSERT_EQ(r.plotRect, (Rect{40, 10, 90, 59}));
  EXPECT_EQ(cv.pixel(40, 30), kAxisC);  // frame columns l and r
  EXPECT_EQ(cv.pixel(90, 30), kAxisC);
  EXPECT_EQ(cv.pixel(60, 9), kAxisC);  // rows t - 1 and b - 1
  EXPECT_EQ(cv.pixel(60, 58), kAxisC);
  EXPECT_EQ(cv.pixel(60, 59), kBlack);
  // Horizontal ticks 0, 5, 10 at x 40, 65, 90: rows b .. b + fontH / 2 - 3.
  EXPECT_EQ(columnText(cv, 65, {{kBlack, '.'}, {kAxisC, 'a'}}).substr(57, 8), ".aaaaa..");
  // Vertical ticks: from l - 1 leftward, fontH / 2 - 3 pixels.
  const std::string row = rowText(cv, 58, {{kBlack, '.'}, {kAxisC, 'a'}});
  EXPECT_EQ(row.substr(34, 7), "...aaaa");
  // Axes alone: the left and bottom lines, no top or right.
  sc.s.showFrame = false;
  sc.s.showAxes = true;
  const Canvas ax = sc.render(100, 80);
  EXPECT_EQ(ax.pixel(40, 30), kAxisC);
  EXPECT_EQ(ax.pixel(90, 58), kAxisC);
  EXPECT_EQ(ax.pixel(90, 30), kBlack);
  EXPECT_EQ(ax.pixel(60, 9), kBlack);
  // A waterfall that takes the whole area suppresses the tick marks.
  sc.s.waterfall.heightRatio = 100;
  EXPECT_EQ(sc.render(100, 80).pixel(65, 60), kBlack);
}

TEST(DrawOverlayPixels, CursorLineIsDashedSixOnThreeOff) {
  Scene sc(std::vector<int32_t>(11, 0));
  sc.s.graphColor = kBlack;
  sc.s.showCursor = true;
  sc.s.cursorColor = kCursorC;
  sc.s.cursorPos = 5;
  const Canvas cv = sc.render(40, 30);
  EXPECT_EQ(columnText(cv, 20, {{kBlack, '.'}, {kCursorC, 'c'}}), "cccccc...cccccc...cccccc...ccc");
  EXPECT_EQ(countColor(cv, kCursorC), 21);
  for (int32_t pos : {-1, 11}) {
    sc.s.cursorPos = pos;
    EXPECT_EQ(countColor(sc.render(40, 30), kCursorC), 0) << pos;
  }
}

TEST(DrawOverlayPixels, ShortCursorTriangleStandsOnTheCount) {
  Scene sc(std::vector<int32_t>(11, 0));
  sc.data[5] = 5;
  sc.s.graphColor = kBlack;
  sc.s.showCursor = true;
  sc.s.cursorType = kCursorShort;
  sc.s.cursorColor = kCursorC;
  sc.s.cursorPos = 3;  // count 0: y = 30, tip at row 28
  const Canvas cv = sc.render(40, 30);
  EXPECT_EQ(cv.pixel(12, 27), kCursorC);
  EXPECT_EQ(cv.pixel(12, 14), kCursorC);
  EXPECT_EQ(cv.pixel(14, 12), kCursorC);  // the flat top row, 3 pixels either side
  EXPECT_EQ(cv.pixel(10, 12), kCursorC);
  EXPECT_EQ(cv.pixel(12, 11), kBlack);
  EXPECT_EQ(cv.pixel(12, 29), kBlack);
  EXPECT_EQ(cv.pixel(16, 20), kBlack);
  sc.s.cursorPos = 5;  // count 5: y = 15, tip at row 13
  const Canvas up = sc.render(40, 30);
  EXPECT_EQ(up.pixel(20, 12), kCursorC);
  EXPECT_EQ(up.pixel(20, 20), kBlack);
}

TEST(DrawOverlayPixels, ZoomBoxEdges) {
  struct Case {
    int32_t first, last;
    bool left, right;
    int xa, xb;
  } cases[] = {
      {2, 8, true, true, 8, 32},   {8, 2, true, true, 8, 32},  // order does not matter
      {2, 15, true, false, 8, 40},                             // past the last point: no right edge
      {-5, 5, false, true, 0, 20},  // before the first point: no left edge
      {0, 9, true, true, 0, 36},
  };
  for (const Case& c : cases) {
    Scene sc(std::vector<int32_t>(11, 0));
    sc.s.graphColor = kBlack;
    sc.s.zoomBox = ZoomBoxState{kWhite, true, c.first, c.last};
    const Canvas cv = sc.render(41, 30);  // one column more, to see x = 40
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    EXPECT_EQ(cv.pixel(c.xa, 10) == kWhite, c.left);
    EXPECT_EQ(cv.pixel(c.xb, 10) == kWhite, c.right);
    EXPECT_EQ(cv.pixel(c.xa, 0), kWhite);       // top line from xa ...
    EXPECT_EQ(cv.pixel(c.xb - 1, 28), kWhite);  // bottom line at b - 2 up to xb
    EXPECT_EQ(cv.pixel(c.xa, 29), kBlack);
    EXPECT_EQ(cv.pixel((c.xa + c.xb) / 2, 10), kBlack);
  }
  Scene hidden(std::vector<int32_t>(11, 0));
  hidden.s.zoomBox = ZoomBoxState{kWhite, false, 2, 8};
  EXPECT_EQ(countColor(hidden.render(40, 30), kWhite), 0);
}

TEST(DrawWaterfall, ShadeIn64Bits) {
  const ColorRef lo = rgb(10, 20, 30), hi = rgb(250, 220, 130);
  EXPECT_EQ(waterfallShade(lo, hi, 0, 100), lo);
  EXPECT_EQ(waterfallShade(lo, hi, 100, 100), hi);
  EXPECT_EQ(waterfallShade(lo, hi, 50, 100), rgb(130, 120, 80));
  // Counts near the 32-bit limit do not wrap.
  const int64_t big = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(waterfallShade(0, kWhite, big, big), kWhite);
  EXPECT_EQ(waterfallShade(0, kWhite, big / 2, big), rgb(127, 127, 127));
  // Negative counts: red stops at 0, green and blue keep their low eight bits.
  EXPECT_EQ(waterfallShade(0, kWhite, -1, 1), rgb(0, 1, 1));
}

TEST(DrawWaterfall, ImageRowsNewestOnTop) {
  const std::vector<int32_t> a{0, 10}, b{5, 5, 5}, c{10, 0, 0, 10};
  WaterfallState w;
  w.maxSize = 5;
  w.loColor = rgb(0, 0, 40);
  w.hiColor = kWhite;
  w.rows = {{a, 10}, {b, 5}, {c, 10}};  // oldest first
  const Canvas img = waterfallImage(w);
  ASSERT_EQ(img.width(), 4);
  ASSERT_EQ(img.height(), 5);
  EXPECT_EQ(img.pixel(0, 0), kWhite);  // newest row: c
  EXPECT_EQ(img.pixel(1, 0), w.loColor);
  EXPECT_EQ(img.pixel(0, 1), waterfallShade(w.loColor, kWhite, 5, 10));  // b, scaled by 10
  EXPECT_EQ(img.pixel(3, 1), w.loColor);                                 // past the row's count
  EXPECT_EQ(img.pixel(1, 2), kWhite);                                    // oldest row: a
  for (int y : {3, 4})
    for (int x = 0; x < 4; ++x) EXPECT_EQ(img.pixel(x, y), w.loColor);
  w.rows.clear();
  EXPECT_EQ(waterfallImage(w).width(), 1);
  w.maxSize = 0;
  EXPECT_TRUE(waterfallImage(w).isNull());
  // All-zero rows: the largest maximum counts as 1.
  const std::vector<int32_t> z{0, 0};
  w.maxSize = 2;
  w.rows = {{z, 0}};
  EXPECT_EQ(waterfallImage(w).pixel(0, 0), w.loColor);
}

TEST(DrawWaterfall, DrawnBelowThePlotWithItsCrossHair) {
  Scene sc(std::vector<int32_t>(4, 0));
  sc.s.graphColor = kBlack;
  const std::vector<int32_t> row0{1, 2, 3, 4}, row1{4, 3, 2, 1};
  sc.s.showWaterfall = true;
  sc.s.waterfall.heightRatio = 50;
  sc.s.waterfall.maxSize = 5;
  sc.s.waterfall.rows = {{row0, 4}, {row1, 4}};
  RenderResult r;
  Canvas cv = sc.render(4, 10, &r);
  ASSERT_EQ(r.waterfallRect, (Rect{0, 5, 4, 10}));
  const Canvas img = waterfallImage(sc.s.waterfall);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(cv.pixel(x, 5 + y), img.pixel(x, y)) << x << "," << y;
  // The cross-hair on channel 2, row 1: x = ((2*2 + 1) * 4 / 3) / 2 = 3, y = 5 + (5*3/5)/2.
  sc.s.waterfall.showCursor = true;
  sc.s.waterfall.cursorColor = kCursorC;
  sc.s.waterfall.cursorX = 2;
  sc.s.waterfall.cursorY = 1;
  cv = sc.render(4, 10);
  EXPECT_EQ(rowText(cv, 6, {{kCursorC, 'c'}}).size(), 4u);
  EXPECT_EQ(cv.pixel(0, 6), kCursorC);
  EXPECT_EQ(cv.pixel(2, 6), kCursorC);
  EXPECT_EQ(cv.pixel(3, 5), kCursorC);
  EXPECT_EQ(cv.pixel(3, 9), kCursorC);
  EXPECT_NE(cv.pixel(2, 8), kCursorC);
  // Without data nothing of the image is drawn.
  Scene empty(std::vector<int32_t>{});
  empty.s.showWaterfall = true;
  empty.s.waterfall = sc.s.waterfall;
  empty.s.waterfall.showCursor = false;
  EXPECT_EQ(countColor(empty.render(4, 10), kBlack), 40);
}
