// Detection-limit finder: four consecutive blocks L P Q R slide along the spectrum; the
// inner two hold a peak when their excess over the outer two reaches Currie's limit
// 2.7 + 4.65 sqrt(B).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pikora/internal.h"

namespace pikora {
namespace {

// Sum of counts[from..to] in single precision, stopping at the last channel.
float blockSum(const int32_t* counts, int64_t last, int64_t from, int64_t to) {
  float sum = 0.0f;
  for (int64_t i = from; i <= std::min(to, last); ++i) sum += static_cast<float>(counts[i]);
  return sum;
}

// The first channel of b..e with the highest count above 0, or -1 when none is above 0.
int64_t highestChannel(const int32_t* counts, int64_t b, int64_t e) {
  int64_t best = -1;
  for (int64_t i = b; i <= e; ++i) {
    if (counts[i] > 0 && (best < 0 || counts[i] > counts[best])) best = i;
  }
  return best;
}

}  // namespace

int32_t DetectionLimitPeaks(int32_t channels, const int32_t* counts, int32_t start, float threshold,
                            const int32_t* widths, int32_t* positions, float* areas,
                            int32_t maxPeaks) noexcept {
  if (counts == nullptr || widths == nullptr || positions == nullptr || areas == nullptr ||
      maxPeaks < 1 || channels < 1 || start < 0 || start >= channels) {
    return 0;
  }
  const int64_t last = int64_t{channels} - 1;
  int64_t n = widths[start];
  if (n < 1 || widths[last] < 1) return 0;  // every width must be at least 1
  int64_t b = start + n + 1;
  int64_t e = b + 2 * n;
  const int64_t d = b + n;
  if (e + n > last) return 0;  // the four start windows must lie inside the array

  float l = blockSum(counts, last, start, start + n);
  float p = blockSum(counts, last, b, d);
  float q = blockSum(counts, last, d + 1, e);
  float r = blockSum(counts, last, e + 1, e + n);
  const int64_t limit = last - widths[last];

  int32_t k = 0;
  // The limit keeps e inside; the second test only guards against a bad width on the way.
  while (e < limit && e <= last) {
    const float net = (p + q) - (l + r);
    const float background = l + r;
    if (net >= threshold && net >= 2.7f + 4.65f * std::sqrt(background)) {
      const int64_t at = highestChannel(counts, b, e);
      if (at >= 0) {
        positions[k] = static_cast<int32_t>(at);
        areas[k] = net;
        // The same channel found by the next step again is reported once.
        if (k == 0 || positions[k - 1] != positions[k]) {
          if (++k == maxPeaks) break;
        }
      }
    }
    l = p;
    p = q;
    q = r;
    const int64_t step = widths[b];
    if (step < 1) break;  // a zero width would never advance
    b += step;
    if (b > last) break;
    n = widths[b];
    if (n < 1) break;
    e = b + 2 * n;
    r = blockSum(counts, last, e + 1, e + n);
  }
  return k;
}

}  // namespace pikora
