#include "DemoSpectrum.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Poisson.h"

namespace demospectrum {

namespace {

constexpr double kElectronMass = 510.999;  // keV

struct Line {
  double energy;  // keV
  double yield;   // photons per decay
};

struct Source {
  const char* name;
  double activity;  // decays per second seen by the detector geometry
  std::vector<Line> lines;
};

// Full-energy efficiency of a coaxial germanium crystal: a window cut-off at low energy,
// then the usual power-law fall.
double PeakEfficiency(double e) {
  const double window = 1.0 - std::exp(-std::pow(e / 45.0, 3.0));
  return 0.08 * window * std::pow(e / 120.0, e < 120 ? 0.2 : -0.85);
}

// Counts in the Compton continuum for each photopeak count: small where photoabsorption
// dominates, growing with energy.
double ComptonPerPeak(double e) {
  return 3.6 * std::pow(e / 662.0, 0.6) * (1.0 - std::exp(-(e / 150.0) * (e / 150.0)));
}

double ComptonEdge(double e) { return e * (1.0 - 1.0 / (1.0 + 2.0 * e / kElectronMass)); }

double Backscatter(double e) { return e / (1.0 + 2.0 * e / kElectronMass); }

// Klein-Nishina energy distribution of Compton electrons, t in 0..edge.
double KleinNishina(double e, double t) {
  const double eps = e / kElectronMass;
  const double s = t / e;
  if (s >= 1) return 0;
  return 2.0 + s * s / (eps * eps * (1 - s) * (1 - s)) + s / (1 - s) * (s - 2.0 / eps);
}

// Share of a Gaussian (centre c, width sigma) falling into [lo, hi).
double GaussShare(double c, double sigma, double lo, double hi) {
  const double k = 1.0 / (sigma * std::sqrt(2.0));
  return 0.5 * (std::erf((hi - c) * k) - std::erf((lo - c) * k));
}

// Adds the whole response to one gamma line of the given photopeak area.
void AddLine(DemoSpectrum& s, double e, double peakArea) {
  const int n = s.channels;
  const double sigma = Fwhm(e) / 2.3548;
  std::vector<double> low(n + 1);
  for (int i = 0; i <= n; ++i) low[i] = s.cal.Energy(i - 0.5);

  // Photopeak, and a small step below it from electrons escaping the crystal.
  const double step = 0.0015 * peakArea / std::max(sigma, 0.3);
  for (int i = 0; i < n; ++i) {
    const double lo = low[i], hi = low[i + 1];
    if (lo > e + 12 * sigma) break;
    s.expected[i] += peakArea * GaussShare(e, sigma, lo, hi);
    const double mid = 0.5 * (lo + hi);
    s.expected[i] += step * (hi - lo) * 0.5 * std::erfc((mid - e) / (sigma * std::sqrt(2.0)));
  }

  // Compton continuum up to its edge, the edge smeared by the resolution; multiple
  // scattering fills the gap between edge and peak a little.
  const double edge = ComptonEdge(e);
  if (edge > 5) {
    const double area = peakArea * ComptonPerPeak(e);
    const int steps = 2000;
    double norm = 0;
    for (int k = 0; k < steps; ++k) norm += KleinNishina(e, (k + 0.5) * edge / steps);
    norm *= edge / steps;
    const double sigmaEdge = Fwhm(edge) / 2.3548;
    for (int i = 0; i < n; ++i) {
      const double lo = low[i], hi = low[i + 1];
      const double mid = 0.5 * (lo + hi);
      if (mid > e) break;
      const double smear = 0.5 * std::erfc((mid - edge) / (sigmaEdge * std::sqrt(2.0)));
      const double t = std::min(mid, edge * 0.999);
      s.expected[i] += area * KleinNishina(e, t) / norm * (hi - lo) * smear;
      if (mid > edge) s.expected[i] += 0.02 * area / edge * (hi - lo) * (1 - smear);
    }
    // Photons scattered back into the crystal from the shield.
    const double back = Backscatter(e);
    const double backArea = 0.05 * peakArea * std::sqrt(e / 662.0);
    const double backSigma = 6.0 + 0.012 * back;
    for (int i = 0; i < n; ++i)
      s.expected[i] += backArea * GaussShare(back, backSigma, low[i], low[i + 1]);
  }
}

}  // namespace

double Fwhm(double e) { return std::sqrt(0.85 * 0.85 + 0.0022 * e); }

DemoSpectrum MakeDemoSpectrum(uint64_t seed) {
  DemoSpectrum s;
  s.expected.assign(s.channels, 0.0);

  const Source sources[] = {
      {"Am-241", 12000, {{59.5409, 0.3592}, {26.3446, 0.0231}}},
      {"Cs-137", 10000, {{661.657, 0.851}, {32.06, 0.0563}, {36.40, 0.0134}}},
      {"Co-60", 4800, {{1173.228, 0.9985}, {1332.492, 0.999826}}},
      {"K-40", 3600, {{1460.82, 0.1066}}},
  };
  for (const Source& src : sources)
    for (const Line& l : src.lines)
      AddLine(s, l.energy, src.activity * l.yield * PeakEfficiency(l.energy) * s.liveTime);
  // Both Co-60 photons absorbed at once: the sum peak.
  AddLine(s, 2505.72,
          4800 * PeakEfficiency(1173.228) * PeakEfficiency(1332.492) * 0.35 * s.liveTime);
  // Lead X-rays from the shield.
  for (const Line& l : std::initializer_list<Line>{{72.80, 0.6}, {74.97, 1.0}, {84.9, 0.35}})
    AddLine(s, l.energy, 16.0 * l.yield * s.liveTime);

  // Room background, falling with energy, and cut off below the discriminator.
  for (int i = 0; i < s.channels; ++i) {
    const double e = std::max(s.cal.Energy(i), 1.0);
    const double width = s.cal.Energy(i + 0.5) - s.cal.Energy(i - 0.5);
    const double bg = (60.0 * std::exp(-e / 90.0) + 5.0 * std::pow(e / 100.0, -1.1)) * 4.0e-3;
    s.expected[i] += bg * width * s.liveTime;
    const double threshold = 0.5 * std::erfc((8.0 - e) / 1.5);
    s.expected[i] *= threshold;
  }

  Poisson poisson(seed);
  s.counts.resize(s.channels);
  for (int i = 0; i < s.channels; ++i) {
    const uint64_t k = poisson.Draw(s.expected[i]);
    s.counts[i] = k > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(k);
  }
  return s;
}

}  // namespace demospectrum
