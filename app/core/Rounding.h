#pragma once
// Real-to-whole conversions: nearest whole number, halves to the even neighbour,
// independent of the floating-point rounding mode.
#include <cmath>
#include <cstdint>
#include <limits>

inline double roundHalfEven(double v) {
  double f = std::floor(v);
  double diff = v - f;
  if (diff > 0.5) return f + 1.0;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

// False when the rounded value does not fit (or v is not a number).
template <typename Int>
inline bool roundToInt(double v, Int& out) {
  if (!std::isfinite(v)) return false;
  double r = roundHalfEven(v);
  if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
      r > static_cast<double>(std::numeric_limits<Int>::max()))
    return false;
  out = static_cast<Int>(r);
  return true;
}

// Rounded and clamped to the range of Int; a value that is not a number gives 0.
template <typename Int>
inline Int roundToIntSaturated(double v) {
  if (std::isnan(v)) return 0;
  double r = roundHalfEven(v);
  if (r <= static_cast<double>(std::numeric_limits<Int>::min()))
    return std::numeric_limits<Int>::min();
  if (r >= static_cast<double>(std::numeric_limits<Int>::max()))
    return std::numeric_limits<Int>::max();
  return static_cast<Int>(r);
}
