// Speed of the finders over a full 16384-channel spectrum: a falling continuum with
// peaks of growing width and Poisson-like noise, the same every run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "pikora/pikora.h"

namespace {

constexpr int kChannels = 16384;

std::vector<int32_t> spectrum() {
  std::mt19937 rng(20261221);
  std::vector<int32_t> y(kChannels);
  for (int c = 0; c < kChannels; ++c) {
    double mean = 5000.0 * std::exp(-c / 3000.0) + 20.0;
    for (int p = 1; p <= 20; ++p) {
      const double centre = p * 800.0;
      const double sigma = 2.0 + p * 0.25;
      const double z = (c - centre) / sigma;
      mean += 20000.0 / (sigma * 2.5066) * std::exp(-0.5 * z * z);
    }
    const double noise = std::normal_distribution<double>(0.0, std::sqrt(mean))(rng);
    y[static_cast<size_t>(c)] = static_cast<int32_t>(std::max(0.0, std::round(mean + noise)));
  }
  return y;
}

// As the peak search dialog calls it: threshold 7, width 25, 40 peaks at most, refined.
void BM_FindPeaks1(benchmark::State& state) {
  const auto y = spectrum();
  int32_t pos[41];
  for (auto _ : state) {
    const int32_t n =
        FindPeaks1(kChannels - 1, y.data(), 7, static_cast<int32_t>(state.range(0)), pos, 40, 1);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(pos);
  }
}
BENCHMARK(BM_FindPeaks1)
    ->Arg(25)
    ->Arg(5)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Germanium-like calibration: 0.2 keV per channel, FWHM 0.8 + 0.03 sqrt(E) keV.
void BM_FindPeaks2ndDiff(benchmark::State& state) {
  const auto y = spectrum();
  CalPoly energy{};
  energy.type = PIKORA_POLY_X;
  energy.count = 2;
  energy.coef[1] = 0.2f;
  CalPoly width{};
  width.type = PIKORA_POLY_SQRT_X;
  width.count = 2;
  width.coef[0] = 0.8f;
  width.coef[1] = 0.03f * static_cast<float>(state.range(0));
  std::vector<PeakRecord> recs(1000);
  for (auto _ : state) {
    int32_t found = 0;
    const int32_t status =
        FindPeaks2ndDiff(kChannels, y.data(), recs.data(), 1000, &found, 5.0f, &energy, &width);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(found);
  }
}
// Argument: width scale (1 = germanium-like, 3 = three times wider peaks).
BENCHMARK(BM_FindPeaks2ndDiff)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
