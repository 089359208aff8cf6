#pragma once
// A synthetic germanium-detector spectrum of a few calibration sources: photopeaks whose
// width grows with energy, Compton continua with their edges, backscatter peaks, X-rays,
// a falling room background, and Poisson noise from a fixed seed.
#include <cstdint>
#include <vector>

namespace demospectrum {

struct Calibration {
  double a0, a1, a2;  // energy = (a2 * ch + a1) * ch + a0, keV
  double Energy(double ch) const { return (a2 * ch + a1) * ch + a0; }
};

struct DemoSpectrum {
  int channels = 8192;
  double liveTime = 600;  // seconds
  double realTime = 603;
  Calibration cal{0.5, 0.35, 2.0e-8};
  std::vector<double> expected;  // mean counts per channel
  std::vector<uint32_t> counts;  // one draw
};

// Peak width (FWHM, keV) at energy e.
double Fwhm(double e);

// Builds the expected spectrum and draws its counts with the given seed.
DemoSpectrum MakeDemoSpectrum(uint64_t seed);

}  // namespace demospectrum
