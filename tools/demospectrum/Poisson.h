#pragma once
// Poisson numbers from a fixed-seed engine, by our own algorithms so the output does not
// depend on the standard library's distributions (which differ between implementations).
#include <cstdint>
#include <random>

namespace demospectrum {

class Poisson {
 public:
  explicit Poisson(uint64_t seed) : engine_(seed) {}
  // A Poisson-distributed whole number of the given mean (0 for a mean of 0 or less).
  uint64_t Draw(double mean);
  // Uniform in [0, 1), 53 bits.
  double Uniform();

 private:
  std::mt19937_64 engine_;
};

}  // namespace demospectrum
