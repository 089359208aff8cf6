// The demo spectrum as a first-time user meets it: the peak search with the dialog's
// opening settings lists each main line once, on the whole file and after a few seconds
// of replay by the simulated analyser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoSpectrum.h"
#include "pikora/pikora.h"

namespace {

constexpr int32_t kThreshold = 7, kWidth = 25;  // the dialog's opening settings
constexpr int32_t kMaxPeaks = 40;

// The channel of an energy under the spectrum's calibration.
double ChannelOf(const demospectrum::Calibration& c, double e) {
  return (-c.a1 + std::sqrt(c.a1 * c.a1 - 4 * c.a2 * (c.a0 - e))) / (2 * c.a2);
}

// The counts the simulator gives after whole seconds of replay (0: the file itself).
std::vector<int32_t> Replayed(const demospectrum::DemoSpectrum& s, int seconds) {
  const float scale = seconds == 0 ? 1.0f : static_cast<float>(seconds / s.realTime);
  std::vector<int32_t> counts(16385, 0);
  for (int i = 0; i < s.channels; ++i)
    counts[i] = static_cast<int32_t>(std::trunc(double(scale) * s.counts[i]));
  return counts;
}

TEST(DemoPeakSearchTest, DialogDefaultsListEachMainLineOnce) {
  const demospectrum::DemoSpectrum s = demospectrum::MakeDemoSpectrum(demospectrum::kDemoSeed);
  // Every whole second the simulator can show over the file's real time, and the file.
  for (int seconds = 0; seconds <= static_cast<int>(s.realTime); ++seconds) {
    const std::vector<int32_t> counts = Replayed(s, seconds);
    int32_t positions[kMaxPeaks + 1] = {};
    const int32_t n =
        FindPeaks1(s.channels - 1, counts.data(), kThreshold, kWidth, positions, kMaxPeaks, 1);
    ASSERT_LT(n, kMaxPeaks) << seconds << " s: the search stopped before the spectrum's end";
    std::string listed;
    for (int32_t i = 0; i < n; ++i) listed += " " + std::to_string(positions[i]);
    for (double e : {661.66, 1173.23, 1332.49, 1460.82}) {
      const double channel = ChannelOf(s.cal, e);
      const auto near = std::count_if(positions, positions + n,
                                      [&](int32_t p) { return std::abs(p - channel) <= 4.0; });
      EXPECT_EQ(near, 1) << e << " keV (channel " << channel << ") after " << seconds << " s among"
                         << listed;
      // The dialog leaves out a channel listed twice.
      for (int32_t i = 0; i < n; ++i) {
        if (std::abs(positions[i] - channel) <= 4.0) {
          EXPECT_EQ(std::count(positions, positions + n, positions[i]), 1) << e << " keV";
        }
      }
    }
  }
}

}  // namespace
