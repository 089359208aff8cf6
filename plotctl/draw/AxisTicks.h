#pragma once
// Tick values of the horizontal axis: a range of values over a range of pixels is given
// round steps (1, 2 or 5 times a power of ten) and the first tick nearest the range's
// start; further ticks follow by repeated addition of the step.
#include <cstdint>
#include <vector>

namespace vistel4 {

class AxisTicks {
 public:
  void init(double p0, double p1, double x0, double x1);
  // Fills values() and pixels() with about n ticks (n = 0 takes the smallest step).
  void computeTicks(int n);

  const std::vector<double>& values() const { return values_; }
  const std::vector<double>& pixels() const { return pixels_; }
  double scale() const { return scale_; }
  double step() const { return step_; }  // normalised step of the last computation

  // Exponent of ten of a value's magnitude (0 for 0; counted by repeated scaling).
  static int decadeExponent(double b);
  // First of 0.2, 0.5, 1, 2, 5, 10, ... at or above |m - f| / n (0.1 when that is at most
  // 0.1 or n is 0).
  static double tickStep(int n, double m, double f);

 private:
  double p0_ = 0, p1_ = 0, x0_ = 0, x1_ = 0, scale_ = 0, step_ = 0;
  std::vector<double> values_;
  std::vector<double> pixels_;
};

}  // namespace vistel4
