// Calibration polynomials: energy over channel, and peak width over energy.
#include <algorithm>
#include <cmath>
#include <limits>

#include "pikora/internal.h"

namespace pikora {

float EvalCalPoly(const CalPoly& poly, float x) noexcept {
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kMin = std::numeric_limits<float>::min();  // smallest normal
  if (x >= kMax) return kMax;
  // Negative and tiny arguments are never evaluated (no square root of a negative).
  if (x != 0.0f && !(x > kMin)) return x > 0.0f ? kMin : -kMin;
  const float xe = poly.type == PIKORA_POLY_SQRT_X ? std::sqrt(x) : x;
  // A count outside 1..6 would read past the record: use what the record holds.
  const int n = std::min(poly.count, 6);
  float r = n >= 1 ? poly.coef[n - 1] : 0.0f;
  for (int i = n - 1; i >= 1; --i) r = r * xe + poly.coef[i - 1];
  if (poly.useFallback != 0 && !(r > 0.0f)) return poly.fallback;
  return r;
}

}  // namespace pikora
