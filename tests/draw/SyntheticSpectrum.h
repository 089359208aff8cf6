#pragma once
// Deterministic spectra for the pictures: a falling background with two peaks, no
// random source.
#include <cmath>
#include <cstdint>
#include <vector>

namespace draw_test {

inline std::vector<int32_t> syntheticSpectrum(int n, double scale = 1.0) {
  std::vector<int32_t> d(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double x = double(i) / n;
    const double bg = 400 * std::exp(-4 * x) + 20;
    const double p1 = 2500 * std::exp(-0.5 * std::pow((x - 0.25) / 0.012, 2));
    const double p2 = 900 * std::exp(-0.5 * std::pow((x - 0.7) / 0.02, 2));
    // A fixed ripple stands in for counting noise.
    const double ripple = 1 + 0.08 * std::sin(i * 2.399) * std::cos(i * 0.731);
    d[size_t(i)] = int32_t(std::lround((bg + p1 + p2) * ripple * scale));
  }
  return d;
}

}  // namespace draw_test
