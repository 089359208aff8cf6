#pragma once
// A synthetic spectrum of a few calibration sources on a LaBr3(Ce) scintillator: photopeaks
// whose width grows with energy, Compton continua with their edges, backscatter peaks,
// X-rays, a falling room background, and Poisson noise from a fixed seed.
#include <cstdint>
#include <vector>

namespace demospectrum {

// The seed of the bundled demo file.
inline constexpr uint64_t kDemoSeed = 20260714;

struct Calibration {
  double a0, a1, a2;  // energy = (a2 * ch + a1) * ch + a0, keV
  double Energy(double ch) const { return (a2 * ch + a1) * ch + a0; }
};

struct DemoSpectrum {
  int channels = 4096;
  double liveTime = 294;  // seconds
  double realTime = 300;
  int lowerLevel = 14;  // discriminator, channels
  Calibration cal{1.2, 0.742, 1.1e-6};
  std::vector<double> expected;  // mean counts per channel
  std::vector<uint32_t> counts;  // one draw
};

// Peak width (FWHM, keV) at energy e.
double Fwhm(double e);

// Builds the expected spectrum and draws its counts with the given seed.
DemoSpectrum MakeDemoSpectrum(uint64_t seed);

}  // namespace demospectrum
