#include "DemoSpectrum.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Poisson.h"

namespace demospectrum {

namespace {

constexpr double kElectronMass = 510.999;  // keV
constexpr double kFwhmPerSigma = 2.3548;

struct Line {
  double energy;  // keV
  double yield;   // photons per decay
};

struct Source {
  const char* name;
  double activity;  // decays per second seen by the detector geometry
  std::vector<Line> lines;
};

// Full-energy efficiency of a 38 mm x 38 mm crystal: the aluminium housing absorbs the
// softest X-rays, then photoabsorption falls off with energy.
double PeakEfficiency(double e) {
  const double housing = std::exp(-std::pow(12.0 / e, 3.0));
  return housing / (1.0 + std::pow(e / 250.0, 1.1));
}

// Counts in the Compton continuum for each photopeak count: small where photoabsorption
// dominates, growing with energy (the dense, high-Z crystal keeps it lower than germanium).
double ComptonPerPeak(double e) {
  return 1.9 * std::pow(e / 662.0, 0.75) * (1.0 - std::exp(-(e / 150.0) * (e / 150.0)));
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

// Share of a unit step at c smeared by sigma that lies above x.
double Below(double x, double c, double sigma) {
  return 0.5 * std::erfc((x - c) / (sigma * std::sqrt(2.0)));
}

// Adds the whole response to one gamma line of the given photopeak area.
void AddLine(DemoSpectrum& s, double e, double peakArea) {
  const int n = s.channels;
  const double sigma = Fwhm(e) / kFwhmPerSigma;
  std::vector<double> low(n + 1);
  for (int i = 0; i <= n; ++i) low[i] = s.cal.Energy(i - 0.5);

  // Photopeak, and a small step below it from electrons and X-rays escaping the crystal.
  const double step = 0.002 * peakArea / sigma;
  for (int i = 0; i < n; ++i) {
    const double lo = low[i], hi = low[i + 1];
    if (lo > e + 12 * sigma) break;
    s.expected[i] += peakArea * GaussShare(e, sigma, lo, hi);
    s.expected[i] += step * (hi - lo) * Below(0.5 * (lo + hi), e, sigma);
  }

  // Compton continuum up to its edge, the edge smeared by the resolution; multiple
  // scattering fills the valley between edge and peak, ending under the peak.
  const double edge = ComptonEdge(e);
  if (edge > 5) {
    const double area = peakArea * ComptonPerPeak(e);
    const int steps = 2000;
    double norm = 0;
    for (int k = 0; k < steps; ++k) norm += KleinNishina(e, (k + 0.5) * edge / steps);
    norm *= edge / steps;
    const double sigmaEdge = Fwhm(edge) / kFwhmPerSigma;
    for (int i = 0; i < n; ++i) {
      const double lo = low[i], hi = low[i + 1];
      const double mid = 0.5 * (lo + hi);
      if (mid > e + 6 * sigma) break;
      const double smear = Below(mid, edge, sigmaEdge);
      const double t = std::min(mid, edge * 0.999);
      s.expected[i] += area * KleinNishina(e, t) / norm * (hi - lo) * smear;
      s.expected[i] += 0.035 * area / edge * (hi - lo) * (1 - smear) * Below(mid, e, sigma);
    }
    // Photons scattered back into the crystal from the shield: a broad hump, its width
    // set by the spread of scattering angles more than by the resolution.
    const double back = Backscatter(e);
    const double backArea = 0.06 * peakArea * std::sqrt(e / 662.0);
    const double backSigma = std::hypot(Fwhm(back) / kFwhmPerSigma, 0.05 * back);
    for (int i = 0; i < n; ++i)
      s.expected[i] += backArea * GaussShare(back, backSigma, low[i], low[i + 1]);
  }
}

}  // namespace

// Photon statistics of the scintillation light, plus a little electronic noise.
double Fwhm(double e) { return std::sqrt(1.0 + 0.35 * e); }

DemoSpectrum MakeDemoSpectrum(uint64_t seed) {
  DemoSpectrum s;
  s.expected.assign(s.channels, 0.0);

  const Source sources[] = {
      {"Am-241",
       3400,
       {{59.5409, 0.3592}, {26.3446, 0.0231}, {13.95, 0.13}, {17.75, 0.19}, {20.8, 0.049}}},
      {"Cs-137", 6900, {{661.657, 0.851}, {32.06, 0.0563}, {36.40, 0.0134}}},
      {"Co-60", 6600, {{1173.228, 0.9985}, {1332.492, 0.999826}}},
      {"K-40", 53000, {{1460.82, 0.1066}}},
  };
  for (const Source& src : sources)
    for (const Line& l : src.lines)
      AddLine(s, l.energy, src.activity * l.yield * PeakEfficiency(l.energy) * s.liveTime);
  // Both Co-60 photons absorbed at once: the sum peak.
  AddLine(s, 2505.72,
          6600 * PeakEfficiency(1173.228) * PeakEfficiency(1332.492) * 0.3 * s.liveTime);
  // Lead X-rays from the shield, and thorium in the room.
  for (const Line& l : std::initializer_list<Line>{{72.80, 0.6}, {74.97, 1.0}, {84.9, 0.35}})
    AddLine(s, l.energy, 50.0 * l.yield * s.liveTime);
  AddLine(s, 2614.5, 5.0 * s.liveTime);

  // Room background, falling with energy, and cut off below the discriminator.
  for (int i = 0; i < s.channels; ++i) {
    const double e = std::max(s.cal.Energy(i), 1.0);
    const double width = s.cal.Energy(i + 0.5) - s.cal.Energy(i - 0.5);
    const double bg = (60.0 * std::exp(-e / 90.0) + 5.0 * std::pow(e / 100.0, -1.1)) * 1.2e-2;
    s.expected[i] += bg * width * s.liveTime;
    s.expected[i] *= 0.5 * std::erfc((s.lowerLevel - i) / 1.2);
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
