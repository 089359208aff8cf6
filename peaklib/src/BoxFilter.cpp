// Box-filter finders: a running centre sum T over m channels against a surrounding sum S
// over 2m channels, D = 2T - S, all in single precision as the original arithmetic.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "pikora/internal.h"

namespace pikora {

int32_t RefinePeakPos(int32_t lastIndex, const int32_t* counts, int32_t p) noexcept {
  if (counts == nullptr || p < 0 || p > lastIndex) return p;
  const int64_t lo = std::max<int64_t>(int64_t{p} - 4, 0);
  const int64_t hi = std::min<int64_t>(int64_t{p} + 4, int64_t{lastIndex} - 1);
  int64_t best = p;
  for (int64_t k = lo; k <= hi; ++k) {
    if (counts[k] > counts[best]) best = k;
  }
  // A maximum on the window's edge may belong to the next peak: keep the filter's answer.
  if (best == lo || best == hi) return p;
  return static_cast<int32_t>(best);
}

int32_t BoxFilterPeaks(int32_t lastIndex, const int32_t* counts, float threshold, int32_t width,
                       int32_t* positions, int32_t maxPeaks, bool refine) noexcept {
  if (counts == nullptr || positions == nullptr || maxPeaks < 1) return 0;
  const int64_t m = std::max<int64_t>(2 * (int64_t{width} / 2) + 1, 3);
  const int64_t h = (m - 1) / 2;
  const int64_t last = lastIndex;
  // Not one full step fits: nothing to test, and the start sums would read past the array.
  if (m + 1 > last - m) return 0;

  float s = 0.0f;  // S(k): counts[k-m+1 .. k+m]
  for (int64_t i = 1; i <= 2 * m; ++i) s += static_cast<float>(counts[i]);
  float t = 0.0f;  // T(k): counts[k-h .. k+h]
  for (int64_t i = h + 1; i <= 3 * h + 1; ++i) t += static_cast<float>(counts[i]);

  const float th2 = threshold * threshold;
  float dPrev2 = 0.0f;  // D(k-2)
  float dPrev = 0.0f;   // D(k-1)
  float sPrev = s;      // S(k-1)
  int64_t lastP = 0;
  int32_t written = 0;
  for (int64_t k = m + 1; k <= last - m; ++k) {
    t = t - static_cast<float>(counts[k - 1 - h]) + static_cast<float>(counts[k + h]);
    s = s - static_cast<float>(counts[k - m]) + static_cast<float>(counts[k + m]);
    const float d = 2.0f * t - s;
    // Centre c = k - 1 with neighbours D(c-1) = dPrev2 and D(c+1) = d.
    if (dPrev > 0.0f && dPrev2 > 0.0f && d > 0.0f && dPrev > dPrev2 && dPrev > d &&
        dPrev * dPrev > th2 * sPrev) {
      const int64_t p = k - 2;  // one channel left of the filter's maximum
      if (p > lastP + 2) {
        const auto p32 = static_cast<int32_t>(p);
        positions[written++] = refine ? RefinePeakPos(lastIndex, counts, p32) : p32;
        lastP = p;
        if (written == maxPeaks) break;
      }
    }
    dPrev2 = dPrev;
    dPrev = d;
    sPrev = s;
  }
  return written;
}

double MeanAbsStep(int32_t lastIndex, const int32_t* counts) noexcept {
  if (counts == nullptr || lastIndex <= 1) return 0.0;
  int64_t sum = 0;  // exact: 32-bit differences cannot overflow 64 bits here
  for (int64_t k = 1; k <= int64_t{lastIndex} - 1; ++k) {
    sum += std::llabs(int64_t{counts[k]} - int64_t{counts[k - 1]});
  }
  return static_cast<double>(sum) / static_cast<double>(lastIndex);
}

}  // namespace pikora
