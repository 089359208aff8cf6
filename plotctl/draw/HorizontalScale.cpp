/*
 * Builds the horizontal ticks and puts each one in the column of a whole channel. horizontalTicks
 * turns the ends of the shown range into energies when the calibration is active and lets
 * AxisTicks pick round values; tickColumn then solves the calibration backwards for each value.
 */
#include "HorizontalScale.h"

#include <algorithm>
#include <cmath>

#include "AxisTicks.h"
#include "PlotScale.h"

namespace vistel4 {

namespace {
int64_t truncChannel(double v) {
  // Casting a double outside the integer's range is undefined, so the value is limited first.
  constexpr double kLimit = double(int64_t(1) << 40);
  if (!(v == v)) return 0;
  return int64_t(std::trunc(std::clamp(v, -kLimit, kLimit)));
}
}  // namespace

int horizontalTickCount(int plotWidth, int fontH) {
  // With fontH 13, a width of 300 gives 300 / 52 = 5 ticks, while 800 gives 15, cut to 10.
  return std::clamp(plotWidth / (4 * std::max(1, fontH)), 2, 10);
}

int tickColumn(double v, double p, const Rect& plot, int32_t firstPoint, int32_t lastPoint,
               const CalibrationState& cal) {
  if (!cal.active()) return truncPixel(p);
  const double q = cal.quadratic, s = cal.slope, o = cal.offset;
  int64_t ch = 0;
  if (q != 0) {
    const double d = s * s - 4 * q * (o - v);
    if (!(d >= 0)) return truncPixel(p);  // no channel has this energy
    const double root = std::sqrt(d);
    const int64_t c1 = truncChannel((-s - root) * 0.5 / q);
    const int64_t c2 = truncChannel((root - s) * 0.5 / q);
    // The second root is taken without a range test of its own. For q = 0.25, s = 1, o = 0 and v =
    // 24 the roots are -12 and 8; with channels 0 to 100 shown, -12 is outside and 8 is used.
    ch = (c1 < firstPoint || c1 > lastPoint) ? c2 : c1;
  } else if (s != 0) {
    ch = truncChannel((v - o) / s);
  } else {
    return truncPixel(p);
  }
  const int64_t span = std::max<int64_t>(1, int64_t(lastPoint) - firstPoint);
  // Channel 100 of 0 to 1000 in a plot from 50 to 550 lands in column 50 + 100 * 500 / 1000 = 100.
  const int64_t x = plot.left + (ch - firstPoint) * int64_t(plot.right - plot.left) / span;
  return int(std::clamp<int64_t>(x, -(int64_t(1) << 28), int64_t(1) << 28));
}

std::vector<HorizontalTick> horizontalTicks(const Rect& plot, int32_t firstPoint, int32_t lastPoint,
                                            const CalibrationState& cal, int fontH) {
  double x0 = firstPoint, x1 = lastPoint;
  if (cal.active()) {
    x0 = cal.energy(firstPoint);
    x1 = cal.energy(lastPoint);
  }
  AxisTicks ticks;
  ticks.init(plot.left, plot.right, x0, x1);
  ticks.computeTicks(horizontalTickCount(plot.right - plot.left, fontH));
  std::vector<HorizontalTick> out;
  out.reserve(ticks.values().size());
  for (size_t i = 0; i < ticks.values().size(); ++i) {
    const double v = ticks.values()[i];
    out.push_back({tickColumn(v, ticks.pixels()[i], plot, firstPoint, lastPoint, cal), v});
  }
  return out;
}

}  // namespace vistel4
