// The box-filter finders against a brute-force reference that recomputes every window sum
// in double, on spectra whose sums stay exact in single precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "SpectrumMaker.h"
#include "pikora/internal.h"
#include "pikora/pikora.h"
#include "vorn_test/paths.h"

namespace {

using peaktest::GaussPeak;
using peaktest::SpectrumMaker;

// Gives the odd window m for a width: 24 and 25 both give 25, 26 gives 27. An odd m lets the
// centre window reach equally far, (m - 1) / 2 channels, to both sides.
int windowFor(int width) { return std::max(2 * (width / 2) + 1, 3); }

// Looks for the highest count within 4 channels of p, clipped to channel 0 and to the channel
// before the last. A p that already holds the maximum stays, even in a tie; otherwise the lowest
// channel with the maximum wins. A maximum on either end of the window keeps p, since the counts
// may go on rising outside it.
int32_t refRefine(const std::vector<int32_t>& y, int p) {
  const int last = static_cast<int>(y.size()) - 1;
  const int lo = std::max(p - 4, 0);
  const int hi = std::min(p + 4, last - 1);
  int32_t top = y[p];
  for (int k = lo; k <= hi; ++k) top = std::max(top, y[k]);
  int best = p;
  if (y[p] != top) {
    // Needs no upper bound: top differs from y[p], so it was found between lo and hi and the scan
    // must meet it.
    for (best = lo; y[best] != top; ++best) {
    }
  }
  return (best == lo || best == hi) ? p : best;
}

// Every sum taken afresh for every centre, in double.
std::vector<int32_t> reference(const std::vector<int32_t>& y, double threshold, int m, int maxPeaks,
                               bool refine) {
  const int last = static_cast<int>(y.size()) - 1;
  const int h = (m - 1) / 2;
  auto sum = [&](int from, int to) {
    double s = 0;
    for (int i = from; i <= to; ++i) s += y[i];
    return s;
  };
  // S covers 2m channels and reaches one channel further right of c than left: for m = 3 it runs
  // from c - 2 to c + 3.
  auto S = [&](int c) { return sum(c - m + 1, c + m); };
  // The centre m channels count twice, less all 2m, which leaves centre minus flanks. For m = 3
  // that is channels c - 1 to c + 1 minus channels c - 2, c + 2 and c + 3, so a constant
  // background cancels to zero.
  auto D = [&](int c) { return 2 * sum(c - h, c + h) - S(c); };
  std::vector<int32_t> out;
  int prev = 0;
  // The bounds leave room for the neighbours: D(c + 1) reads up to channel c + 1 + m, which is
  // last at the final centre, and D(c - 1) starts at channel 2 for the first.
  for (int c = m + 2; c <= last - m - 1; ++c) {
    const double dl = D(c - 1), dc = D(c), dr = D(c + 1);
    // A peak is a strict local maximum of D with both neighbours positive. The squared test means
    // D > threshold * sqrt(S) without a root: threshold 5 and S = 400 need D above 100. Squaring
    // loses no sign because dc > 0 is tested first. The reported channel must lie more than 2
    // above the previous one, so after 53, channel 55 is dropped and 56 would pass.
    if (dl > 0 && dc > 0 && dr > 0 && dc > dl && dc > dr &&
        dc * dc > threshold * threshold * S(c) && c - 1 > prev + 2) {
      // The spacing rule works on unrefined positions, so turning refinement on cannot change
      // which peaks are found.
      prev = c - 1;
      out.push_back(refine ? refRefine(y, c - 1) : c - 1);
      if (static_cast<int>(out.size()) == maxPeaks) break;
    }
  }
  return out;
}

// The running sums exactly as specified: single precision, one subtraction and one addition
// per window and step.
std::vector<int32_t> singlePrecisionReference(const std::vector<int32_t>& y, float threshold, int m,
                                              int maxPeaks, bool refine) {
  const int last = static_cast<int>(y.size()) - 1;
  const int h = (m - 1) / 2;
  std::vector<int32_t> out;
  // Leaves before the first sums when no centre fits. Past this point 2m + 1 <= last, so the
  // starting windows lie inside the array.
  if (m + 1 > last - m) return out;
  // Both sums start one step early, at centre m: s over channels 1 to 2m, t over the m channels
  // around m. The first pass of the loop moves them to centre m + 1.
  float s = 0, t = 0;
  for (int i = 1; i <= 2 * m; ++i) s += static_cast<float>(y[i]);
  for (int i = h + 1; i <= 3 * h + 1; ++i) t += static_cast<float>(y[i]);
  const float th2 = threshold * threshold;
  // The zeros stand for values not yet computed. As d2 must be positive, no peak can be reported
  // until three real filter values exist.
  float d2 = 0, d1 = 0, s1 = s;
  int prev = 0;
  for (int k = m + 1; k <= last - m; ++k) {
    // The order of operations is part of what is tested. Beyond 2^24 a float cannot hold every
    // integer, so adding before subtracting could round differently, and a rounding error stays in
    // the running sum for all later channels.
    t = t - static_cast<float>(y[k - 1 - h]) + static_cast<float>(y[k + h]);
    s = s - static_cast<float>(y[k - m]) + static_cast<float>(y[k + m]);
    const float d = 2.0f * t - s;
    // The candidate is the previous centre, k - 1, with its own sum s1; d is just its right
    // neighbour. The position is one below that centre, hence k - 2, as in the double reference.
    if (d1 > 0 && d2 > 0 && d > 0 && d1 > d2 && d1 > d && d1 * d1 > th2 * s1 && k - 2 > prev + 2) {
      prev = k - 2;
      out.push_back(refine ? refRefine(y, k - 2) : k - 2);
      if (static_cast<int>(out.size()) == maxPeaks) break;
    }
    d2 = d1;
    d1 = d;
    s1 = s;
  }
  return out;
}

// The finder takes the index of the last channel, not the number of channels. The buffer has at
// least one element so that its pointer is usable, and it is cut to the returned count, so
// comparing vectors checks both count and positions.
std::vector<int32_t> find1(const std::vector<int32_t>& y, int threshold, int width,
                           int maxPeaks = 40, bool refine = false) {
  std::vector<int32_t> pos(static_cast<size_t>(std::max(maxPeaks, 1)), -1);
  const int32_t n = FindPeaks1(static_cast<int32_t>(y.size()) - 1, y.data(), threshold, width,
                               pos.data(), maxPeaks, refine ? 1 : 0);
  pos.resize(static_cast<size_t>(std::max(n, 0)));
  return pos;
}

// Seven peaks of growing width on a falling background with Poisson noise; the pair at channels
// 400 and 410 overlaps.
std::vector<int32_t> testSpectrum(uint32_t seed) {
  SpectrumMaker maker(seed);
  return maker.poisson(SpectrumMaker::expected(2048, 300, 400, 20,
                                               {{150, 2, 3000},
                                                {400, 3, 800},
                                                {410, 3, 600},
                                                {700, 4, 5000},
                                                {1000, 6, 1500},
                                                {1400, 8, 9000},
                                                {1800, 10, 400}}));
}

TEST(FindPeaks1, MatchesBruteForceReference) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    const auto y = testSpectrum(seed);
    // Width 0 falls to the smallest window, 3, and 40 gives 41. The limit of 3 peaks below
    // exercises the early stop.
    for (int width : {0, 3, 6, 9, 25, 40}) {
      for (int threshold : {0, 2, 5, 7}) {
        for (bool refine : {false, true}) {
          for (int maxPeaks : {40, 3}) {
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << " width " << width << " th " << threshold
                         << " refine " << refine << " max " << maxPeaks);
            EXPECT_EQ(find1(y, threshold, width, maxPeaks, refine),
                      reference(y, threshold, windowFor(width), maxPeaks, refine));
          }
        }
      }
    }
  }
}

// Large counts, counts that grow large part-way, and negative counts: sums that are no
// longer exact in single precision must round as the single-precision sums do.
TEST(FindPeaks1, MatchesSinglePrecisionSumsWhereRoundingMatters) {
  SpectrumMaker maker(9);
  const auto base = testSpectrum(9);
  std::vector<std::pair<const char*, std::vector<int32_t>>> cases;
  {
    auto big = maker.poisson(SpectrumMaker::expected(
        4096, 3e6, 1500, 2e5, {{500, 3, 4e6}, {1500, 5, 2e6}, {3000, 8, 3e6}}));
    cases.emplace_back("large counts", big);
  }
  {
    auto growing = base;
    for (size_t i = 1200; i < growing.size(); ++i) growing[i] = growing[i] * 997 + 123457;
    cases.emplace_back("large from channel 1200", growing);
  }
  {
    auto single = base;
    // 16777217 becomes 16777216 as a float. While it is in the window the other counts are rounded
    // as they are added, and that error remains after it has left.
    single[900] = (1 << 24) + 1;  // one count that a float cannot hold
    cases.emplace_back("one huge count", single);
  }
  {
    auto negative = base;
    for (size_t i = 600; i < negative.size(); i += 37) negative[i] = -negative[i];
    cases.emplace_back("negative counts", negative);
  }
  // Counts the runs where single and double precision give different peaks. Without at least one,
  // agreement with the single-precision reference would say nothing about rounding.
  int roundingMattered = 0;
  for (const auto& [what, y] : cases) {
    for (int width : {3, 25}) {
      for (float threshold : {3.0f, 7.0f}) {
        SCOPED_TRACE(testing::Message() << what << " width " << width << " th " << threshold);
        std::vector<int32_t> pos(40);
        const int32_t n = pikora::BoxFilterPeaks(static_cast<int32_t>(y.size()) - 1, y.data(),
                                                 threshold, width, pos.data(), 40, true);
        pos.resize(static_cast<size_t>(n));
        const auto single = singlePrecisionReference(y, threshold, windowFor(width), 40, true);
        EXPECT_EQ(pos, single);
        roundingMattered += single != reference(y, threshold, windowFor(width), 40, true);
      }
    }
  }
  EXPECT_GT(roundingMattered, 0) << "the cases no longer exercise single-precision rounding";
}

TEST(FindPeaks1, MatchesReferenceOnRealSpectra) {
  VORN_REQUIRE_FIXTURES("spectra");
  int compared = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(vorn_test::fixturesDir() / "spectra")) {
    const auto y = peaktest::readSpeCounts(entry.path());
    if (y.size() < 200) continue;
    for (int width : {5, 25}) {
      const int m = windowFor(width);
      // Only where every 2m-channel sum stays exact in single precision.
      double widest = 0, run = 0;
      // Keeps the sum of the latest 2m channels by adding the new one and dropping the one 2m
      // back; widest is the largest such sum.
      for (size_t i = 0; i < y.size(); ++i) {
        run += y[i];
        if (i >= static_cast<size_t>(2 * m)) run -= y[i - 2 * m];
        widest = std::max(widest, run);
      }
      // The limit is 2^23 and not 2^24 because the filter doubles the centre sum. With counts of
      // zero or more that sum is no larger than the full one, so its double stays below 2^24,
      // where a float holds every integer. A spectrum may pass for width 5 and be left out for 25.
      if (widest >= (1 << 23)) continue;
      SCOPED_TRACE(entry.path().filename().string() + " width " + std::to_string(width));
      EXPECT_EQ(find1(y, 7, width, 40, true), reference(y, 7, m, 40, true));
      ++compared;
    }
  }
  if (compared == 0) GTEST_SKIP() << "no fixture spectrum with sums exact in single precision";
}

// Each width must behave as its window m, and neighbouring m must differ on this spectrum.
TEST(FindPeaks1, WidthGivesOddWindowOfAtLeastThree) {
  const auto y = testSpectrum(7);
  // Division truncates toward zero, so width -5 gives 2 * -2 + 1 = -3, which is then raised to 3.
  const struct {
    int width, m;
  } cases[] = {{-5, 3}, {0, 3}, {1, 3},   {2, 3},   {3, 3},
               {4, 5},  {5, 5}, {24, 25}, {25, 25}, {26, 27}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const auto expected = reference(y, 3, c.m, 40, false);
    EXPECT_EQ(find1(y, 3, c.width), expected);
    EXPECT_NE(expected, reference(y, 3, c.m + 2, 40, false));
  }
}

// Centre and flanks cancel, so the filter is exactly zero everywhere and fails the strict test for
// a positive value even at threshold 0.
TEST(FindPeaks1, FlatSpectrumHasNoPeak) {
  for (int level : {0, 1, 1000}) {
    const std::vector<int32_t> y(1024, level);
    EXPECT_TRUE(find1(y, 0, 5).empty()) << level;
  }
}

class BoxFilterOnePeak : public testing::Test {
 protected:
  // A clean peak at channel 300 on a flat 10; width 9 (m 9).
  void SetUp() override {
    const auto mean = SpectrumMaker::expected(600, 0, 1, 10, {{300, 3, 20000}});
    // Adding 0.5 before the cast rounds to the nearest count. No noise is added, so the tests can
    // name exact channels.
    for (double v : mean) y.push_back(static_cast<int32_t>(v + 0.5));
  }
  std::vector<int32_t> y;
};

TEST_F(BoxFilterOnePeak, ReportedOneLeftOfFilterMaximumWithoutRefinement) {
  const auto pos = find1(y, 5, 9);
  ASSERT_EQ(pos.size(), 1u);
  const auto ref = reference(y, 5, 9, 40, false);
  EXPECT_EQ(pos, ref);
  EXPECT_EQ(pos[0], 299);  // filter maximum at the peak's channel 300
}

// From 299 the search covers channels 295 to 303; the top at 300 is inside it, so the position
// moves there.
TEST_F(BoxFilterOnePeak, RefinementMovesToHighestChannel) {
  const auto pos = find1(y, 5, 9, 40, true);
  ASSERT_EQ(pos.size(), 1u);
  EXPECT_EQ(pos[0], 300);
}

// With p = 299 the spike sits at 303, the upper end of the search. The centre windows around 299,
// 300 and 301 all include that channel, so their three filter values change equally and the
// maximum stays at 300.
TEST_F(BoxFilterOnePeak, RefinementKeepsPositionWhenMaximumIsOnWindowEdge) {
  const int32_t p = find1(y, 5, 9)[0];
  y[static_cast<size_t>(p) + 4] = y[300] + 500;  // higher than the peak, 4 to the right
  ASSERT_EQ(find1(y, 5, 9), std::vector<int32_t>{p}) << "the spike must not move the filter";
  EXPECT_EQ(find1(y, 5, 9, 40, true), std::vector<int32_t>{p});
}

TEST(FindPeaks1, MaximaTwoOrFewerApartGiveOnlyTheFirst) {
  // Two clusters whose filter maxima lie 2 apart (candidates 53, 55) and 3 apart (124, 127).
  std::vector<int32_t> y(200, 0);
  // With m = 3 the filter is 1100, 1600, 100, 1100, 100 at channels 53 to 57. The maxima at 54 and
  // 56 give candidates 53 and 55, and 55 is not more than 53 + 2.
  const int32_t a[] = {300, 100, 300, 1000, 1000, 1000, 100, 1000};
  // Here the filter is 200, 1600, 900, 100, 1100, 100 at channels 124 to 129. The maxima at 125
  // and 128 give 124 and 127, just far enough apart for both to count.
  const int32_t b[] = {300, 0, 100, 300, 1000, 1000, 1000, 1000, 100, 1000};
  std::copy(std::begin(a), std::end(a), y.begin() + 50);
  std::copy(std::begin(b), std::end(b), y.begin() + 120);
  const auto pos = find1(y, 0, 3);
  EXPECT_EQ(pos, reference(y, 0, 3, 40, false));
  EXPECT_EQ(pos, (std::vector<int32_t>{53, 124, 127}));
}

// The limit keeps the peak at the lowest channel, not the strongest, because the scan stops as
// soon as the list is full.
TEST(FindPeaks1, MaxPeaksOneStopsAfterFirst) {
  const auto y = testSpectrum(4);
  const auto all = find1(y, 5, 5);
  ASSERT_GT(all.size(), 1u);
  EXPECT_EQ(find1(y, 5, 5, 1), std::vector<int32_t>{all[0]});
}

// Arrays of exactly the length given: under the address sanitizer a read past them fails.
TEST(FindPeaks1, ShortArraysGiveNothingAndStayInside) {
  for (int width : {0, 5, 25}) {
    const int m = windowFor(width);
    // The lengths end one short of 2m + 4, the first that has room for a centre and both its
    // neighbours. At 2m + 2 and 2m + 3 one and two filter values exist, which is not enough to
    // find a maximum.
    for (int length : {0, 1, 2, m, 2 * m - 1, 2 * m, 2 * m + 1, 2 * m + 2, 2 * m + 3}) {
      std::vector<int32_t> y(static_cast<size_t>(length), 7);
      if (length > m) y[static_cast<size_t>(m)] = 500;
      int32_t pos[4] = {-1, -1, -1, -1};
      // Length 0 is passed as last channel -1 with a null pointer.
      const int32_t n = FindPeaks1(length - 1, length ? y.data() : nullptr, 0, width, pos, 4, 1);
      EXPECT_EQ(n, 0) << "width " << width << " length " << length;
      EXPECT_EQ(pos[0], -1);
    }
  }
}

TEST(FindPeaks1, UnusableArgumentsGiveNothing) {
  const auto y = testSpectrum(5);
  int32_t pos[4] = {-1, -1, -1, -1};
  const auto last = static_cast<int32_t>(y.size()) - 1;
  EXPECT_EQ(FindPeaks1(last, nullptr, 5, 5, pos, 4, 0), 0);
  EXPECT_EQ(FindPeaks1(last, y.data(), 5, 5, nullptr, 4, 0), 0);
  EXPECT_EQ(FindPeaks1(last, y.data(), 5, 5, pos, 0, 0), 0);
  EXPECT_EQ(FindPeaks1(last, y.data(), 5, 5, pos, -1, 0), 0);
  // The window for this width is INT32_MAX itself, and twice that no longer fits in 32 bits.
  EXPECT_EQ(FindPeaks1(last, y.data(), 5, INT32_MAX, pos, 4, 0), 0);
  EXPECT_EQ(pos[0], -1);
}

TEST(RefinePeakPos, Table) {
  //                          0  1  2  3  4  5  6  7  8  9 10 11 12
  const std::vector<int32_t> y{1, 2, 3, 9, 5, 5, 9, 5, 5, 5, 5, 5, 99};
  const auto last = static_cast<int32_t>(y.size()) - 1;
  // For p = 7 the search covers channels 3 to 11. The first 9 is at channel 3, on its edge, so p
  // stays although channel 6 holds a 9 too. For p = 8 the search starts at 4 and the 9 at channel
  // 6 is inside.
  const struct {
    int32_t p, expected;
    const char* why;
  } cases[] = {
      {5, 3, "lowest channel of a tie that excludes p"},
      {6, 6, "p wins a tie that includes it"},
      {7, 7, "maximum on the lower edge keeps p"},
      {8, 6, "inner maximum"},
      {10, 10, "last channel is never in the window; maximum on the edge keeps p"},
      {2, 3, "window clipped at channel 0"},
      {12, 12, "p on the last channel"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pikora::RefinePeakPos(last, y.data(), c.p), c.expected) << c.why;
    // Runs the reference through the same table, since the finder tests above rely on it.
    EXPECT_EQ(refRefine(y, c.p), c.expected) << "reference: " << c.why;
  }
}

// A sawtooth whose neighbours differ by 5 on average raises the threshold by exactly 5.
TEST(FindPeaks2, RaisesThresholdByMeanStep) {
  std::vector<int32_t> y(1001);
  for (size_t i = 0; i < y.size(); ++i) y[i] = 100 + (i % 2 ? 5 : 0);
  const auto last = static_cast<int32_t>(y.size()) - 1;
  // Peaks of rising height; their own steps are added to the mean below.
  int amp = 40;
  for (int c : {200, 400, 600, 800}) {
    // Adds a triangle 13 channels wide in integer steps: with amp 40 the outermost channels gain 5
    // and the middle gains 40.
    for (int d = -6; d <= 6; ++d) y[static_cast<size_t>(c + d)] += amp * (7 - std::abs(d)) / 7;
    amp *= 2;
  }
  const double a = pikora::MeanAbsStep(last, y.data());
  double sum = 0;
  // The step into the last channel is left out, yet the sum is divided by last: 999 steps over
  // 1000. The sawtooth alone would give 4.995, so the peaks are what lifts the mean above 5.
  for (int k = 1; k <= last - 1; ++k)
    sum += std::abs(y[static_cast<size_t>(k)] - y[static_cast<size_t>(k) - 1]);
  EXPECT_DOUBLE_EQ(a, sum / last);
  EXPECT_GT(a, 5.0);

  for (int threshold : {0, 2, 4}) {
    std::vector<int32_t> pos2(40), posRaised(40);
    const int32_t n2 = FindPeaks2(last, y.data(), threshold, 7, pos2.data(), 40, 0);
    // The raised threshold is not a whole number, so it goes to the float entry point; the sum is
    // formed in double and then narrowed.
    const int32_t nRaised = pikora::BoxFilterPeaks(
        last, y.data(), static_cast<float>(threshold + a), 7, posRaised.data(), 40, false);
    pos2.resize(static_cast<size_t>(n2));
    posRaised.resize(static_cast<size_t>(nRaised));
    EXPECT_EQ(pos2, posRaised) << threshold;
    // The raise must cost some peaks, otherwise equal lists would not show that it was applied.
    EXPECT_LT(n2, static_cast<int32_t>(find1(y, threshold, 7).size())) << threshold;
  }
  // With last at 1 or 0 there is no step to average, and 0 would also be the divisor; both must
  // give zero.
  EXPECT_EQ(pikora::MeanAbsStep(1, y.data()), 0.0);
  EXPECT_EQ(pikora::MeanAbsStep(0, y.data()), 0.0);
}

}  // namespace
