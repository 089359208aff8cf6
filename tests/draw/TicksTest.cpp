// Horizontal ticks: exponent, step, the first tick and the stepping by repeated
// addition, and the columns of calibrated (energy) ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AxisTicks.h"
#include "HorizontalScale.h"
#include "PlotScale.h"

using namespace vistel4;

TEST(DrawAxisTicks, DecadeExponent) {
  struct Case {
    double b;
    int e;
  } cases[] = {{0, 0}, {1023, 3}, {10, 0},    {11, 1},    {100, 1},   {101, 2},
               {1, 0}, {0.5, -1}, {0.05, -2}, {-0.5, -1}, {-5000, 0}, {1e300, 300}};
  for (const Case& c : cases) EXPECT_EQ(AxisTicks::decadeExponent(c.b), c.e) << c.b;
}

// The distance between the ends, divided by the count, is rounded up to 1, 2 or 5 times a power of
// ten: 1.023 / 10 = 0.1023 becomes 0.2, and 11 / 2 = 5.5 becomes 10. The result never drops below
// 0.1 here, which is also the answer for a count of 0, and swapped ends give the same step.
TEST(DrawAxisTicks, TickStep) {
  struct Case {
    int n;
    double m, f, u;
  } cases[] = {{0, 0, 5, 0.1}, {10, 0, 1.023, 0.2}, {10, 0, 0.5, 0.1}, {4, 0, 2, 0.5},
               {3, 0, 3, 1},   {2, 0, 3, 2},        {2, 0, 9, 5},      {2, 0, 11, 10},
               {2, 1, 99, 50}, {2, 99, 1, 50}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(AxisTicks::tickStep(c.n, c.m, c.f), c.u) << c.n << " " << c.f;
}

TEST(DrawAxisTicks, ChannelRangeOnSixHundredPixels) {
  AxisTicks t;
  t.init(0, 600, 0, 1023);
  t.computeTicks(10);
  // The step is in scaled units: 1023 has exponent 3, so 0.2 stands for 200 channels. A seventh
  // tick at 1200 would pass the end.
  EXPECT_DOUBLE_EQ(t.step(), 0.2);
  ASSERT_EQ(t.values().size(), 6u);
  const char* labels[] = {"0", "200", "400", "600", "800", "1000"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(formatG4(t.values()[i]), labels[i]);
    // Pixels keep their fraction; 200 lands at about 117.3, and rounding is left to the caller.
    EXPECT_NEAR(t.pixels()[i], t.values()[i] * 600 / 1023, 1e-9);
  }
}

TEST(DrawAxisTicks, RepeatedAdditionKeepsTheLastTick) {
  // 0.1 added ten times is 0.9999999999999999: still inside the range 0 .. 1.
  AxisTicks t;
  t.init(0, 100, 0, 1);
  // A count of 0 selects the smallest step, 0.1.
  t.computeTicks(0);
  ASSERT_EQ(t.values().size(), 11u);
  // Ten times 0.1 computed by multiplication would be exactly 1.0, so this pins the stepping by
  // addition. The four-digit format hides the difference in the label.
  EXPECT_NE(t.values()[10], 1.0);
  EXPECT_EQ(formatG4(t.values()[10]), "1");
  EXPECT_EQ(formatG4(t.values()[3]), "0.3");
}

TEST(DrawAxisTicks, Cases) {
  struct Case {
    double x0, x1;
    int n;
    // The first tick is the first multiple of the step inside the range: from -0.3 to -0.9 in 3
    // parts the step is 0.2, so ticks begin at -0.4.
    std::vector<double> want;
  } cases[] = {
      // Falling range: steps downward from the start.
      {1000, 0, 4, {1000, 500, 0}},
      {100, 299, 8, {100, 150, 200, 250}},
      // Close values are spread by lowering the exponent.
      {5, 5.5, 5, {5, 5.1, 5.2, 5.3, 5.4, 5.5}},
      // Larger-magnitude end between -1 and 0.
      {-0.3, -0.9, 3, {-0.4, -0.6, -0.8}},
      // Energies with an offset.
      {-3.5, 2996.5, 6, {0, 500, 1000, 1500, 2000, 2500}},
  };
  for (const Case& c : cases) {
    AxisTicks t;
    t.init(0, 400, c.x0, c.x1);
    t.computeTicks(c.n);
    // Values are compared as label text, because repeated addition leaves tiny errors that an
    // exact comparison would reject.
    std::vector<std::string> got, want;
    for (double v : t.values()) got.push_back(formatG4(v));
    for (double v : c.want) want.push_back(formatG4(v));
    EXPECT_EQ(got, want) << c.x0 << " .. " << c.x1;
  }
}

TEST(DrawAxisTicks, EqualEndsAndBadRanges) {
  AxisTicks t;
  t.init(10, 10, 5, 5);
  t.computeTicks(3);
  EXPECT_EQ(t.values(), (std::vector<double>{5, 5, 5}));
  EXPECT_EQ(t.pixels(), (std::vector<double>{10, 10, 10}));
  EXPECT_EQ(t.scale(), 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (auto [a, b] : {std::pair{nan, 1.0}, {0.0, inf}, {-inf, inf}, {0.0, 1e308}}) {
    t.init(0, 100, a, b);
    t.computeTicks(10);  // ends, and never hangs
    EXPECT_LE(t.values().size(), 1000u);
  }
  // Neighbouring doubles leave no room for a step between them, so adding one may not advance the
  // value; the count must stay bounded all the same.
  t.init(0, 100, 1.0, std::nextafter(1.0, 2.0));
  t.computeTicks(10);
  EXPECT_LE(t.values().size(), 12u);
}

// The expected counts fit the width divided by 4 * 15, truncated, with a floor of 2: 200 / 60
// gives 3, and 50 / 60 is raised to 2.
TEST(DrawHorizontalScale, TickCount) {
  EXPECT_EQ(horizontalTickCount(600, 15), 10);
  EXPECT_EQ(horizontalTickCount(200, 15), 3);
  EXPECT_EQ(horizontalTickCount(50, 15), 2);
  EXPECT_EQ(horizontalTickCount(0, 15), 2);
}

TEST(DrawHorizontalScale, CalibratedTickColumns) {
  const Rect plot{50, 10, 1050, 300};  // 1000 pixels
  struct Case {
    float offset, slope, quad;
    int32_t first, last;
    double v;
    int want;
  } cases[] = {
      // Linear: channel trunc((E - offset) / slope).
      {0, 2.5f, 0, 0, 1000, 1000, 50 + 400},
      {-3.5f, 3, 0, 0, 1000, 1000, 50 + 334},
      // Quadratic: the root inside the shown range.
      {0, 1, 0.001f, 0, 1000, 1200, 50 + 704},
      // The first root lies outside the shown range: the other one is taken.
      {0, -1, 0.0005f, 2000, 3000, 500, 50 + 414},
  };
  for (const Case& c : cases) {
    CalibrationState cal;
    cal.enable = true;
    cal.offset = c.offset;
    cal.slope = c.slope;
    cal.quadratic = c.quad;
    // The second argument is the uncalibrated pixel, used when no channel can be found. -99
    // matches no wanted column, so a fallback would show up here.
    EXPECT_EQ(tickColumn(c.v, -99, plot, c.first, c.last, cal), c.want) << c.v;
  }
  CalibrationState off;
  EXPECT_EQ(tickColumn(400, 123.9, plot, 0, 1000, off), 123);
  CalibrationState zero;
  zero.enable = true;
  zero.slope = 0;
  EXPECT_EQ(tickColumn(400, 123.9, plot, 0, 1000, zero), 123);
  // Here the energy is 100 + c * c, which never gets down to 50.
  CalibrationState noRoot;
  noRoot.enable = true;
  noRoot.offset = 100;
  noRoot.slope = 0;
  noRoot.quadratic = 1;
  EXPECT_EQ(tickColumn(50, 77.5, plot, 0, 1000, noRoot), 77);  // no channel: its pixel
}

TEST(DrawHorizontalScale, EnergyTicksFromACalibration) {
  const Rect plot{0, 0, 600, 300};
  CalibrationState cal;
  cal.enable = true;
  cal.slope = 2.5f;
  const auto ticks = horizontalTicks(plot, 0, 1023, cal, 15);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(formatG4(ticks.front().value), "0");
  EXPECT_EQ(formatG4(ticks[1].value), "500");
  // The range ends at 2557.5, and a tenth of that rounds up to steps of 500. Channel 200 then
  // falls in column 117, the same as the plain tick at 200 below.
  EXPECT_EQ(ticks[1].x, 200 * 600 / 1023);  // channel 200 has 500 keV
  const auto plain = horizontalTicks(plot, 0, 1023, CalibrationState{}, 15);
  ASSERT_EQ(plain.size(), 6u);
  EXPECT_EQ(plain[1].x, int(200.0 * 600 / 1023));
}
