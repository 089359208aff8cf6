/*
 * Turns raw engine output into Poisson counts. Draw chooses a method by the size of the mean, and
 * both methods take their numbers from Uniform, which advances the engine. The sequence therefore
 * depends on the seed and on the order of calls.
 */
#include "Poisson.h"

#include <cmath>

namespace demospectrum {

// The shift keeps the top 53 bits, so the largest result is 1 - 2^-53 and 1 never occurs.
double Poisson::Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

uint64_t Poisson::Draw(double mean) {
  // Written as a negation so that a NaN mean also gives 0.
  if (!(mean > 0)) return 0;
  if (mean < 10) {
    // Multiplication of uniforms: fine for small means.
    const double limit = std::exp(-mean);
    // With mean 1 the limit is about 0.368: uniforms 0.7, 0.6, 0.5 give products 0.7, 0.42, 0.21,
    // so the result is 2.
    uint64_t k = 0;
    double product = Uniform();
    while (product > limit) {
      ++k;
      product *= Uniform();
    }
    return k;
  }
  // Transformed rejection with squeeze (Hoermann, 1993).
  const double slam = std::sqrt(mean);
  const double loglam = std::log(mean);
  const double b = 0.931 + 2.53 * slam;
  const double a = -0.059 + 0.02483 * b;
  const double invalpha = 1.1239 + 1.1328 / (b - 3.4);
  const double vr = 0.9277 - 3.6224 / (b - 2);
  for (;;) {
    const double u = Uniform() - 0.5;
    const double v = Uniform();
    const double us = 0.5 - std::fabs(u);
    const double k = std::floor((2 * a / us + b) * u + mean + 0.43);
    if (us >= 0.07 && v <= vr) return static_cast<uint64_t>(k);
    // A negative k has to go before the logarithm test and the cast to unsigned.
    if (k < 0 || (us < 0.013 && v > us)) continue;
    if (std::log(v) + std::log(invalpha) - std::log(a / (us * us) + b) <=
        -mean + k * loglam - std::lgamma(k + 1))
      return static_cast<uint64_t>(k);
  }
}

}  // namespace demospectrum
