// Every finder on spectra with known peaks: Gaussians growing wider along a falling
// continuum, with Poisson noise from fixed seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SpectrumMaker.h"
#include "pikora/pikora.h"

namespace {

using peaktest::GaussPeak;
using peaktest::SpectrumMaker;

constexpr int kChannels = 4096;
constexpr float kKeVPerPosition = 0.5f;
// FWHM in keV = 1 + 0.1 sqrt(E): about 4 channels at channel 200, 10 at channel 3200.
const float kFwhmA = 1.0f, kFwhmB = 0.1f;

// Sigma in channels. The energy uses channel + 1 because positions count from 1. At channel 200 it
// is 100.5 keV, the FWHM is 2.0 keV or 4.0 channels, and sigma is 1.70.
double sigmaAt(double channel) {
  const double e = kKeVPerPosition * (channel + 1);
  return (kFwhmA + kFwhmB * std::sqrt(e)) / kKeVPerPosition / 2.3548;
}

// The areas are equal, so the peaks get lower as they get wider: about 14100 counts high at
// channel 200 and 5600 at channel 3200.
std::vector<GaussPeak> truePeaks() {
  std::vector<GaussPeak> peaks;
  for (double c : {200.0, 600.0, 1100.0, 1700.0, 2400.0, 3200.0, 3800.0}) {
    peaks.push_back({c, sigmaAt(c), 60000.0});
  }
  return peaks;
}

// Each test runs once per seed, and SetUp draws the same noisy spectrum again for it, so the
// finders are compared on identical data.
class PikoraSyntheticSpectra : public testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    SpectrumMaker maker(GetParam());
    y = maker.poisson(SpectrumMaker::expected(kChannels, 3000, 700, 30, truePeaks()));
  }

  // Every true peak has a reported position within `tolerance` channels.
  static void expectAllFound(const std::vector<double>& found, double tolerance) {
    for (const auto& p : truePeaks()) {
      bool near = false;
      // Only missing peaks fail; extra detections from noise are accepted.
      for (double f : found) near = near || std::fabs(f - p.channel) <= tolerance;
      EXPECT_TRUE(near) << "no peak reported within " << tolerance << " of channel " << p.channel;
    }
  }

  std::vector<int32_t> y;
};

TEST_P(PikoraSyntheticSpectra, BoxFiltersFindClearPeaks) {
  // Both functions have the same signature, so one loop can call them through a pointer.
  for (auto* finder : {&FindPeaks1, &FindPeaks2}) {
    int32_t pos[41];
    // The first argument is the last channel index, not the number of channels.
    const int32_t n = finder(kChannels - 1, y.data(), 7, 9, pos, 40, 1);
    ASSERT_GE(n, static_cast<int32_t>(truePeaks().size()));
    expectAllFound(std::vector<double>(pos, pos + n), 1.0);
  }
}

TEST_P(PikoraSyntheticSpectra, DetectionLimitFinderFindsClearPeaks) {
  std::vector<int32_t> widths(kChannels);
  for (int c = 0; c < kChannels; ++c) {
    // Blocks follow the peak width, 1.2 sigma rounded: 2 channels at channel 200 and 5 at channel
    // 3200. The minimum of 1 matters because a width of 0 ends the scan.
    widths[static_cast<size_t>(c)] = std::max(1, static_cast<int>(std::lround(1.2 * sigmaAt(c))));
  }
  int32_t pos[200];
  float areas[200];
  const int32_t n = PikoraTesk(kChannels, y.data(), 0, 100.0f, widths.data(), pos, areas, 200);
  // A count below the capacity proves that the scan was not stopped by a full array, so a peak
  // missing below was really not found.
  ASSERT_LT(n, 200);
  expectAllFound(std::vector<double>(pos, pos + n), 1.0);
}

TEST_P(PikoraSyntheticSpectra, SecondDiffFinderFindsClearPeaks) {
  // Value-initialised, so the constant term and the fallback switch stay 0 and energy is 0.5 *
  // position.
  CalPoly energy{};
  energy.type = PIKORA_POLY_X;
  energy.count = 2;
  energy.coef[1] = kKeVPerPosition;
  CalPoly width{};
  width.type = PIKORA_POLY_SQRT_X;
  width.count = 2;
  width.coef[0] = kFwhmA;
  width.coef[1] = kFwhmB;
  std::vector<PeakRecord> recs(100);
  int32_t found = -1;
  const int32_t status =
      FindPeaks2ndDiff(kChannels, y.data(), recs.data(), 100, &found, 5.0f, &energy, &width);
  EXPECT_EQ(status, PIKORA_OK);
  std::vector<double> channels;
  for (int32_t i = 0; i < found; ++i) {
    channels.push_back(recs[static_cast<size_t>(i)].centroid - 1.0);  // positions count from 1
    EXPECT_FLOAT_EQ(recs[static_cast<size_t>(i)].energy,
                    kKeVPerPosition * recs[static_cast<size_t>(i)].centroid);
  }
  expectAllFound(channels, 1.0);
  // The clear peaks have the width the calibration expects.
  for (const auto& p : truePeaks()) {
    for (int32_t i = 0; i < found; ++i) {
      const PeakRecord& r = recs[static_cast<size_t>(i)];
      // Other detections may carry the width flag; only records within one channel of a true peak
      // are checked.
      if (std::fabs(r.centroid - 1.0 - p.channel) <= 1.0) {
        EXPECT_EQ(r.flags, 0u) << p.channel;
      }
    }
  }
}

// The seed becomes part of the test name, such as Seed11, so a failure tells which spectrum to
// rebuild.
INSTANTIATE_TEST_SUITE_P(Seeds, PikoraSyntheticSpectra, testing::Values(11u, 12u, 13u),
                         [](const auto& p) { return "Seed" + std::to_string(p.param); });

}  // namespace
