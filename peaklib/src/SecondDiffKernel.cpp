// The correlation kernel of the second-difference finder.
#include <cmath>
#include <limits>

#include "pikora/internal.h"

namespace pikora {

int32_t BuildSecondDiffKernel(float sigma, int32_t& side,
                              float (&kernel)[kKernelSide + 1]) noexcept {
  side = 0;
  if (!(sigma > std::numeric_limits<float>::min())) return PIKORA_ERR_SIGMA;
  kernel[0] = -100.0f;
  const float v = sigma * sigma;
  const float scale = 100.0f / v;
  int32_t n = 0;
  for (int32_t i = 1; i <= kKernelSide; ++i) {
    const auto i2 = static_cast<float>(i * i);
    const float k = (i2 - v) * scale * std::exp(-i2 / (2.0f * v));
    // Stop once the positive tail has fallen below 1.
    if (std::fabs(k) < 1.0f && k < kernel[i - 1]) break;
    kernel[i] = k;
    n = i;
  }
  side = n;
  // Make the whole kernel sum to zero, so a flat spectrum correlates to 0.
  float sum = 0.0f;
  for (int32_t i = 1; i <= n; ++i) sum += kernel[i];
  if (n >= 1) kernel[1] -= sum - 50.0f;
  return PIKORA_OK;
}

}  // namespace pikora
