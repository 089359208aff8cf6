/*
 * Picks round tick values for a value range and maps them to pixels. init stores the two ranges
 * and must come before computeTicks, which scales the values by a power of ten, lets tickStep
 * choose a step there, finds the multiple of it nearest the start and walks to the other end.
 * values_ and pixels_ grow together, so one index serves both.
 */
#include "AxisTicks.h"

#include <algorithm>
#include <cmath>

namespace vistel4 {

namespace {
constexpr double kEps = 1e-10;
constexpr size_t kMaxTicks = 1000;  // a bound for ranges no real axis has
}  // namespace

void AxisTicks::init(double p0, double p1, double x0, double x1) {
  p0_ = p0;
  p1_ = p1;
  x0_ = x0;
  x1_ = x1;
  scale_ = p0 == p1 ? 0.0 : (x1 - x0) / (p1 - p0);
}

int AxisTicks::decadeExponent(double b) {
  // Zero would never reach 1 by scaling and infinity would never drop to 10, so the loops below
  // need this guard to end.
  if (b == 0 || !std::isfinite(b)) return 0;
  int e = 0;
  if (std::fabs(b) >= 1) {
    while (b > 10) {
      b *= 0.1;
      ++e;
    }
  } else {
    double m = std::fabs(b);
    while (m < 1) {
      m *= 10;
      --e;
    }
  }
  return e;
}

double AxisTicks::tickStep(int n, double m, double f) {
  if (n == 0) return 0.1;
  const double d = std::fabs(m - f) / n;
  if (!(d > 0.1)) return 0.1;
  static constexpr double kMantissa[] = {2, 5, 10};
  for (int k = -1; k < 400; ++k) {
    const double p = k < 0 ? 0.1 : std::pow(10.0, k);
    for (double mant : kMantissa) {
      const double u = k < 0 ? mant / 10.0 : mant * p;
      if (u >= d) return u;
    }
  }
  return d;
}

void AxisTicks::computeTicks(int n) {
  values_.clear();
  pixels_.clear();
  step_ = 0;
  if (x0_ == x1_) {
    values_.assign(size_t(std::max(n, 0)), x0_);
    pixels_.assign(size_t(std::max(n, 0)), p0_);
    return;
  }
  if (!std::isfinite(x0_) || !std::isfinite(x1_)) return;
  const double b = std::fabs(x1_) > std::fabs(x0_) ? x1_ : x0_;
  int e = decadeExponent(b);
  double f = x1_ * std::pow(10.0, -e);
  double m = x0_ * std::pow(10.0, -e);
  // A narrow range far from zero is magnified until its ends differ enough: 1000 to 1050 starts as
  // 1 and 1.05 (e = 3), then becomes 10 and 10.5 (e = 2). With n = 10 the step is then 0.1, which
  // is 10 in real units.
  while (std::fabs(m - f) < 0.2 && m < 100 && f < 100 && e > -400) {
    --e;
    f = x1_ * std::pow(10.0, -e);
    m = x0_ * std::pow(10.0, -e);
  }
  const double u = tickStep(n, m, f);
  step_ = u;
  // From here on f is the start of the range and g its end; above, f was the end.
  f = x0_ * std::pow(10.0, -e);
  const double g = x1_ * std::pow(10.0, -e);
  if (!std::isfinite(f) || !std::isfinite(g) || u > std::fabs(f - g)) return;
  // The margin keeps a tick at the very end of the range when repeated addition has rounded it
  // slightly past.
  const double lo = std::min(f, g) - kEps, hi = std::max(f, g) + kEps;
  auto inside = [&](double t) { return t > lo && t < hi; };
  // trunc rounds towards zero, so multiples on both sides of the start are tried, whatever its
  // sign and the direction of the range.
  const double m0 = std::trunc(f / u) - 2;
  bool have = false;
  double first = 0;
  for (int i = 0; i < 5; ++i) {
    const double t = u * (m0 + i);
    if (!inside(t)) continue;
    if (!have || std::fabs(t - f) < std::fabs(first - f)) first = t;
    have = true;
  }
  if (!have) return;
  const double step = f < g ? u : -u;
  const double unit = std::pow(10.0, e);
  for (double t = first; inside(t) && values_.size() < kMaxTicks; t += step) {
    const double v = t * unit;
    values_.push_back(v);
    pixels_.push_back(p0_ == p1_ || scale_ == 0 ? p0_ : p0_ + (v - x0_) / scale_);
  }
}

}  // namespace vistel4
