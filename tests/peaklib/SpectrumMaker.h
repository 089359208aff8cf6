#pragma once
// Synthetic spectra with known peaks, reproducible from a seed on every platform (the
// generator and the Poisson draw are our own, not the library's unspecified ones).
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

namespace peaktest {

struct GaussPeak {
  double channel;  // centre
  double sigma;    // channels
  double area;     // counts
};

class SpectrumMaker {
 public:
  explicit SpectrumMaker(uint32_t seed) : rng_(seed) {}

  // Expected counts: a continuum a * exp(-channel / decay) + floor plus the peaks.
  static std::vector<double> expected(int channels, double a, double decay, double floor,
                                      const std::vector<GaussPeak>& peaks);
  // One Poisson draw per channel.
  std::vector<int32_t> poisson(const std::vector<double>& mean);

 private:
  double uniform();  // (0, 1)
  std::mt19937 rng_;
};

// The counts of the "$DATA:" block of a ".spe" file; empty when there is none.
std::vector<int32_t> readSpeCounts(const std::filesystem::path& file);

}  // namespace peaktest
