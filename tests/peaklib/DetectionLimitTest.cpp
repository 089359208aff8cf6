// The detection-limit finder: four sliding blocks against Currie's limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pikora/pikora.h"

namespace {

// Result of one scan, with equal-length lists: areas[i] belongs to positions[i].
struct Found {
  std::vector<int32_t> positions;
  std::vector<float> areas;
};

// Wraps PikoraTesk for the tests. The output arrays get at least one entry, so the pointers stay
// usable when maxPeaks is 0, and both are cut to the returned count afterwards.
Found tesk(const std::vector<int32_t>& y, const std::vector<int32_t>& widths, int32_t start,
           float threshold, int32_t maxPeaks = 20) {
  Found f;
  f.positions.assign(static_cast<size_t>(std::max(maxPeaks, 1)), -1);
  f.areas.assign(f.positions.size(), -1.0f);
  const int32_t n = PikoraTesk(static_cast<int32_t>(y.size()), y.data(), start, threshold,
                               widths.data(), f.positions.data(), f.areas.data(), maxPeaks);
  // A negative return value would wrap to a huge size_t, so it is clamped to an empty result
  // first.
  f.positions.resize(static_cast<size_t>(std::max(n, 0)));
  f.areas.resize(f.positions.size());
  return f;
}

TEST(PikoraTesk, SpikeAboveLimitReportedOnceBelowLimitNot) {
  std::vector<int32_t> y(300, 100);
  const std::vector<int32_t> widths(y.size(), 3);
  // With blocks of 3 channels at level 100 the limit is 2.7 + 4.65 * 24.49, about 116.6. The net
  // area of 200 passes it and the 20 counts at channel 60 do not.
  y[150] += 200;  // N = 200 > 2.7 + 4.65 * sqrt(600)
  y[60] += 20;    // N = 20: below the limit
  const Found f = tesk(y, widths, 0, 0.0f);
  ASSERT_EQ(f.positions, std::vector<int32_t>{150});
  EXPECT_FLOAT_EQ(f.areas[0], 200.0f);
}

TEST(PikoraTesk, ThresholdAboveNetAreaSuppresses) {
  std::vector<int32_t> y(300, 100);
  const std::vector<int32_t> widths(y.size(), 3);
  y[150] += 200;
  // The threshold applies to the net area in counts, on top of the detection limit. The area is
  // 200 here, so 199 lets the peak through and 201 drops it.
  EXPECT_EQ(tesk(y, widths, 0, 199.0f).positions, std::vector<int32_t>{150});
  EXPECT_TRUE(tesk(y, widths, 0, 201.0f).positions.empty());
}

TEST(PikoraTesk, FlatLevelGivesNothing) {
  for (int level : {0, 5, 10000}) {
    const std::vector<int32_t> y(400, level);
    EXPECT_TRUE(tesk(y, std::vector<int32_t>(y.size(), 4), 0, 0.0f).positions.empty()) << level;
  }
}

TEST(PikoraTesk, NeverSameChannelTwiceInARowAndStopsAtMaxPeaks) {
  std::vector<int32_t> y(1000, 50);
  const std::vector<int32_t> widths(y.size(), 4);
  // Spikes stand at 100, 160 and so on up to 880, which makes (880 - 100) / 60 + 1 = 14 of them,
  // well under the 40 allowed.
  for (int c = 100; c < 900; c += 60) y[static_cast<size_t>(c)] += 400;
  const Found f = tesk(y, widths, 0, 0.0f, 40);
  ASSERT_EQ(f.positions.size(), 14u);
  for (size_t i = 0; i < f.positions.size(); ++i) {
    EXPECT_EQ(f.positions[i], 100 + 60 * static_cast<int32_t>(i));
  }
  // A full array ends the scan, so the lowest three channels are kept and not the three largest
  // peaks.
  EXPECT_EQ(tesk(y, widths, 0, 0.0f, 3).positions, (std::vector<int32_t>{100, 160, 220}));
}

// Widths the caller must not pass end the scan instead of hanging or reading outside.
TEST(PikoraTesk, BadWidthsAndStartsAreSafe) {
  std::vector<int32_t> y(200, 100);
  y[120] += 400;
  int32_t pos[4];
  float areas[4];
  const auto channels = static_cast<int32_t>(y.size());
  {
    std::vector<int32_t> widths(y.size(), 3);
    widths[40] = 0;  // would never advance
    widths[80] = -3;
    // The count is only bounded here; the main point is that the call returns at all.
    EXPECT_LE(PikoraTesk(channels, y.data(), 0, 0.0f, widths.data(), pos, areas, 4), 4);
  }
  {
    std::vector<int32_t> widths(y.size(), 3);
    // The spike at channel 120 lies behind these entries, so a result of 0 shows that the scan
    // ended at them.
    for (size_t i = 28; i <= 32; ++i) widths[i] = 1000000;  // steps beyond the array
    EXPECT_EQ(PikoraTesk(channels, y.data(), 0, 0.0f, widths.data(), pos, areas, 4), 0);
  }
  {
    std::vector<int32_t> widths(y.size(), 3);
    widths.back() = -50;  // would push the scan's end past the array
    EXPECT_TRUE(tesk(y, widths, 0, 0.0f).positions.empty());
  }
  const std::vector<int32_t> widths(y.size(), 3);
  // At width 3 four blocks cover 12 channels, so a start at 190 would need channels up to 201 of
  // an array that ends at 199. Start -1 is refused although the spike lies ahead of it.
  for (int32_t start : {-1, channels, channels - 5, 190}) {
    EXPECT_EQ(PikoraTesk(channels, y.data(), start, 0.0f, widths.data(), pos, areas, 4), 0)
        << start;
  }
  EXPECT_EQ(PikoraTesk(channels, y.data(), 0, 0.0f, widths.data(), pos, areas, 0), 0);
  EXPECT_EQ(PikoraTesk(channels, nullptr, 0, 0.0f, widths.data(), pos, areas, 4), 0);
  EXPECT_EQ(PikoraTesk(0, y.data(), 0, 0.0f, widths.data(), pos, areas, 4), 0);
  const std::vector<int32_t> zeros(y.size(), 0);
  EXPECT_EQ(PikoraTesk(channels, y.data(), 0, 0.0f, zeros.data(), pos, areas, 4), 0);
}

}  // namespace
