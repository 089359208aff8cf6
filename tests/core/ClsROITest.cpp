// bComputeROI and sBkgAt: edge cases as tables, exact peaks and a Gaussian on a slope.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "clsROI.h"
#include "modMathTools.h"

namespace {

// Feeds small constructed spectra to clsROI and compares the results with values worked out by
// hand. The limits are set on the object first, since bComputeROI takes them from there; it
// returns the rates through its arguments and leaves the other results for the getters. Two tables
// cover the background area and the refused inputs, and sBkgAt is tested on its own. This
// calibration makes the energy 2.5 times the channel, so channel 90 lies at 225.
const CalibrationCoeffs kCal{0, 0.0, 2.5, 0.0};

struct Spectrum {
  std::vector<int32_t> y = std::vector<int32_t>(16385, 0);
  Spectrum& set(int64_t i, int32_t v) {
    y[static_cast<size_t>(i)] = v;
    return *this;
  }
};

struct Result {
  bool ok;
  float cps, net, back;
};

// The rates start at -1, so a zero afterwards was written by bComputeROI, also when it refuses.
// The count nChns starts at 0 and must come back as 2, the number of neighbour channels used on
// each side for the background.
Result compute(clsROI& roi, const Spectrum& s, float lt = 10.0f) {
  int16_t nChns = 0;
  Result r{};
  r.cps = r.net = r.back = -1.0f;
  r.ok = roi.bComputeROI(lt, nChns, s.y, kCal, r.cps, r.net, r.back);
  EXPECT_EQ(nChns, 2);
  return r;
}

clsROI roiOf(int32_t l, int32_t r) {
  clsROI roi;
  roi.lROILCh(l);
  roi.lROIRCh(r);
  return roi;
}

// Half of the height 1000 is crossed at 99.5 and 100.5, which gives the width 1. With a live time
// of 4 the 1000 counts make a rate of 250.
TEST(ComputeROI, SingleChannelPeak) {
  Spectrum s;
  s.set(100, 1000);
  clsROI roi = roiOf(90, 110);
  Result r = compute(roi, s, 4.0f);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(roi.lInt(), 1000);
  EXPECT_EQ(roi.lMax(), 1000);
  EXPECT_EQ(roi.nChnMax(), 100);
  EXPECT_FLOAT_EQ(roi.sCentCh(), 100.0f);
  EXPECT_FLOAT_EQ(roi.sCentInt(), 1000.0f);
  EXPECT_FLOAT_EQ(roi.sFWHMch(), 1.0f);
  EXPECT_FLOAT_EQ(roi.sCentEn(), 250.0f);
  // The end energies are taken at whole channels: round(99.5) and round(100.5) are both 100.
  EXPECT_FLOAT_EQ(roi.sFWHMen(), 0.0f);
  EXPECT_FLOAT_EQ(roi.sROILEn(), 225.0f);
  EXPECT_FLOAT_EQ(roi.sROIREn(), 275.0f);
  EXPECT_FLOAT_EQ(r.cps, 250.0f);
  EXPECT_FLOAT_EQ(r.net, 250.0f);
  EXPECT_FLOAT_EQ(r.back, 0.0f);
}

// An ROI without counts is a success with zero results, not a refusal.
TEST(ComputeROI, EmptyRoiReportsZeros) {
  Spectrum s;
  s.set(0, 5000);  // counts outside the ROI do not make a peak inside it
  clsROI roi = roiOf(10, 19);
  ASSERT_TRUE(compute(roi, s).ok);
  EXPECT_EQ(roi.lInt(), 0);
  EXPECT_EQ(roi.sCentCh(), 0.0f);
  EXPECT_EQ(roi.lMax(), 0);
  EXPECT_EQ(roi.nChnMax(), 0);
  EXPECT_EQ(roi.sCentInt(), 0.0f);
  EXPECT_EQ(roi.sFWHMch(), 0.0f);
}

struct BkgCase {
  const char* name;
  int32_t l, r;
  std::vector<std::pair<int32_t, int32_t>> counts;  // channel, value
  int32_t size;                                     // spectrum array size
  int32_t bkgArea;
  int32_t bkgPerChannel;
};

void PrintTo(const BkgCase& c, std::ostream* os) { *os << c.name; }

class ClsROIBackground : public ::testing::TestWithParam<BkgCase> {};

// Each side's level is the mean of its two neighbours, rounded half to even, and the area is the
// width times the sum of the levels, halved and rounded the same way. Roi10To19: levels 4 and 6,
// 10 * 10 / 2 = 50, and 50 / 10 = 5 per channel. AreaHalfToEvenDown: 3 * 3 / 2 = 4.5 becomes 4,
// and 4 / 3 rounds to 1.
TEST_P(ClsROIBackground, AreaOverTheRoiWidth) {
  const auto& c = GetParam();
  Spectrum s;
  s.y.assign(static_cast<size_t>(c.size), 0);
  for (auto [ch, v] : c.counts) s.set(ch, v);
  clsROI roi = roiOf(c.l, c.r);
  ASSERT_TRUE(compute(roi, s).ok);
  EXPECT_EQ(roi.lBkgIntVal(), c.bkgArea);
  EXPECT_EQ(roi.sBkgVal(), c.bkgPerChannel);
}

// At the array's ends a side with no neighbours has level 0, as in LeftEdgeAtZero: 10 * (0 + 6) /
// 2 = 30. A side with one neighbour uses that count alone, not half of it: in LeftEdgeAtOne
// channel 0 gives level 8 and the area 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClsROIBackground,
    ::testing::Values(
        BkgCase{"Roi10To19", 10, 19, {{8, 4}, {9, 4}, {20, 6}, {21, 6}}, 16385, 50, 5},
        BkgCase{"OddSumsToEven", 10, 19, {{8, 3}, {9, 4}, {20, 4}, {21, 5}}, 16385, 40, 4},
        BkgCase{"AreaHalfToEvenDown", 10, 12, {{8, 1}, {9, 1}, {13, 2}, {14, 2}}, 16385, 4, 1},
        BkgCase{"AreaHalfToEvenUp", 10, 12, {{8, 2}, {9, 2}, {13, 3}, {14, 3}}, 16385, 8, 3},
        BkgCase{"LeftEdgeAtZero", 0, 9, {{10, 6}, {11, 6}}, 16385, 30, 3},
        BkgCase{"LeftEdgeAtOne", 1, 10, {{0, 8}, {11, 0}, {12, 0}}, 16385, 40, 4},
        BkgCase{"RightEdgeAtEnd", 10, 19, {{8, 6}, {9, 6}}, 20, 30, 3},
        BkgCase{"RightEdgeBeforeEnd", 10, 18, {{8, 0}, {9, 0}, {19, 8}}, 20, 36, 4}),
    [](const auto& p) { return std::string(p.param.name); });

// Without a live time the rates are 0 instead of a division by zero, while the counts are still
// summed.
TEST(ComputeROI, LiveTimeZeroGivesNoRates) {
  Spectrum s;
  s.set(50, 100).set(51, 300).set(52, 100);
  clsROI roi = roiOf(45, 57);
  Result r = compute(roi, s, 0.0f);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.cps, 0.0f);
  EXPECT_EQ(r.net, 0.0f);
  EXPECT_EQ(r.back, 0.0f);
  EXPECT_EQ(roi.lInt(), 500);
}

// Half height 500 lies exactly on channels 95 and 105, so the width is 10 channels or 25 in
// energy, which is 10 percent of the centroid energy 250. The net area is 1000 + 2 * 4500 = 10000,
// as the neighbours outside the ROI are zero.
TEST(ComputeROI, TriangleHasExactWidth) {
  Spectrum s;
  for (int k = -10; k <= 10; ++k) s.set(100 + k, 1000 - 100 * std::abs(k));
  clsROI roi = roiOf(85, 115);
  ASSERT_TRUE(compute(roi, s).ok);
  EXPECT_FLOAT_EQ(roi.sCentCh(), 100.0f);
  EXPECT_FLOAT_EQ(roi.sCentInt(), 1000.0f);
  EXPECT_FLOAT_EQ(roi.sFWHMch(), 10.0f);
  EXPECT_FLOAT_EQ(roi.sCentEn(), 250.0f);
  EXPECT_FLOAT_EQ(roi.sFWHMen(), 25.0f);
  EXPECT_FLOAT_EQ(roi.sFWHMp(), 10.0f);
  EXPECT_EQ(roi.lNET(), 10000);
}

TEST(ComputeROI, GaussianOnLinearBackground) {
  const double centre = 500.3, sigma = 4.0, amplitude = 5000.0;
  Spectrum s;
  double netTrue = 0;
  for (int i = 0; i < 1024; ++i) {
    double peak = amplitude * std::exp(-0.5 * std::pow((i - centre) / sigma, 2));
    // Only the part inside the ROI counts as the true net. The limits lie about 7.5 sigma from the
    // centre, so almost nothing of the peak reaches the background channels.
    if (i >= 470 && i <= 530) netTrue += peak;
    s.set(i, static_cast<int32_t>(std::lround(100.0 + 0.5 * i + peak)));
  }
  clsROI roi = roiOf(470, 530);
  ASSERT_TRUE(compute(roi, s).ok);
  EXPECT_NEAR(roi.lNET(), netTrue, netTrue * 0.005);
  EXPECT_NEAR(roi.sCentCh(), centre, 1.0);
  EXPECT_NEAR(roi.sFWHMch(), 2.0 * std::sqrt(2.0 * std::log(2.0)) * sigma, 1.0);
  EXPECT_NEAR(roi.sCentEn(), 2.5 * centre, 2.5);
  EXPECT_NEAR(roi.sCentInt(), amplitude, amplitude * 0.02);
  EXPECT_EQ(roi.nChnMax(), 500);
}

TEST(ComputeROI, RightFlankNeverFallsToHalf) {
  Spectrum s;
  for (int i = 40; i <= 70; ++i) s.set(i, 10 * (i - 39));  // rising through the ROI end
  // The counts still rise at the right limit 60. Finding no right crossing is not a refusal: the
  // call succeeds and the three widths read 0.
  clsROI roi = roiOf(45, 60);
  ASSERT_TRUE(compute(roi, s).ok);
  EXPECT_EQ(roi.sFWHMch(), 0.0f);
  EXPECT_EQ(roi.sFWHMen(), 0.0f);
  EXPECT_EQ(roi.sFWHMp(), 0.0f);
}

struct FailCase {
  const char* name;
  int32_t l, r;
  std::vector<std::pair<int32_t, int32_t>> counts;
  int32_t size;
  bool refreshesEnergies;  // false: refused before anything is touched
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class ClsROIRefused : public ::testing::TestWithParam<FailCase> {};

// A refusal must leave the results of the last good run in place even though the limits have
// already changed; only the returned rates are set to 0.
TEST_P(ClsROIRefused, KeepsEarlierResults) {
  const auto& c = GetParam();
  // Earlier results from a good computation of a triangle.
  Spectrum good;
  for (int k = -5; k <= 5; ++k) good.set(10 + k, 500 - 100 * std::abs(k));
  clsROI roi = roiOf(3, 17);
  ASSERT_TRUE(compute(roi, good).ok);
  const int32_t lInt = roi.lInt(), lNet = roi.lNET();
  const float cent = roi.sCentCh(), fwhm = roi.sFWHMch();

  Spectrum s;
  s.y.assign(static_cast<size_t>(c.size), 0);
  for (auto [ch, v] : c.counts) s.set(ch, v);
  roi.lROILCh(c.l);
  roi.lROIRCh(c.r);
  Result r = compute(roi, s);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.cps, 0.0f);
  EXPECT_EQ(r.net, 0.0f);
  EXPECT_EQ(r.back, 0.0f);
  EXPECT_EQ(roi.lInt(), lInt);
  EXPECT_EQ(roi.lNET(), lNet);
  EXPECT_EQ(roi.sCentCh(), cent);
  EXPECT_EQ(roi.sFWHMch(), fwhm);
  // The limit energies show how far the call got. Refused at the limit check, the left energy is
  // still the first run's 3 * 2.5 = 7.5; refused later, it already belongs to the new left limit.
  if (c.refreshesEnergies)
    EXPECT_FLOAT_EQ(roi.sROILEn(), 2.5f * static_cast<float>(c.l));
  else
    EXPECT_FLOAT_EQ(roi.sROILEn(), 7.5f);
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The overflow rows fail at different steps. In NeighbourSumOverflow the area would be about half
// of kMax, but adding the two left counts already exceeds 32 bits. In BackgroundProductOverflow
// the neighbour sums and the level sum are 1500000000 and fit, but twice the level sum does not,
// although the halved area would.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClsROIRefused,
    ::testing::Values(FailCase{"NegativeLeft", -1, 10, {}, 16385, false},
                      FailCase{"RightBeyondArray", 10, 16385, {}, 16385, false},
                      FailCase{"Inverted", 20, 10, {}, 16385, false},
                      // Left pair outside the ROI holds equal counts above half height.
                      FailCase{
                          "EqualLeftPair", 10, 20, {{8, 900}, {9, 900}, {15, 1000}}, 16385, true},
                      // Left crossing at channel 0 would need channel -1.
                      FailCase{"CrossingBeforeZero", 1, 10, {{0, 1000}, {3, 1000}}, 16385, true},
                      // Net height at the last channel needs the one after it.
                      FailCase{"HeightBeyondEnd", 18, 19, {{19, 100}}, 20, true},
                      FailCase{"IntegralOverflow", 10, 11, {{10, kMax}, {11, kMax}}, 16385, true},
                      FailCase{"BackgroundOverflow",
                               10,
                               20,
                               {{8, kMax}, {9, kMax}, {21, kMax}, {22, kMax}},
                               16385,
                               true},
                      // The area itself would fit, but the sum of the two left neighbours
                      // or the width times the level sum does not.
                      FailCase{"NeighbourSumOverflow", 10, 10, {{8, kMax}, {9, kMax}}, 16385, true},
                      FailCase{"BackgroundProductOverflow",
                               10,
                               11,
                               {{8, 750000000}, {9, 750000000}, {12, 750000000}, {13, 750000000}},
                               16385,
                               true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ComputeROI, NegativeWidthReadsAsZero) {
  // The right search meets equal counts left of the centroid: xr = 0, so the stored
  // width and the end energies come out negative.
  Spectrum s;
  s.set(9, 10).set(10, 10).set(11, 1000);
  clsROI roi = roiOf(5, 20);
  ASSERT_TRUE(compute(roi, s).ok);
  // A positive height shows that the peak itself was evaluated, so the zeros below come from the
  // getters clamping a negative width.
  EXPECT_GT(roi.sCentInt(), 0.0f);
  EXPECT_EQ(roi.sFWHMch(), 0.0f);
  EXPECT_EQ(roi.sFWHMen(), 0.0f);
  EXPECT_EQ(roi.sFWHMp(), 0.0f);
}

TEST(ComputeROI, PercentWidthNeedsAPositiveCentroidEnergy) {
  Spectrum s;
  for (int k = -10; k <= 10; ++k) s.set(100 + k, 1000 - 100 * std::abs(k));
  clsROI roi = roiOf(85, 115);
  int16_t nChns = 0;
  float cps = 0, net = 0, back = 0;
  // The offsets put the centroid energy at 0 and at -750. Dividing by it would fail or give a
  // negative percentage, so the percent width reads 0 while the width in energy stays 25.
  for (double offset : {-250.0, -1000.0}) {
    const CalibrationCoeffs cal{0, offset, 2.5, 0.0};
    ASSERT_TRUE(roi.bComputeROI(10.0f, nChns, s.y, cal, cps, net, back));
    EXPECT_FLOAT_EQ(roi.sCentEn(), static_cast<float>(offset + 250.0));
    EXPECT_FLOAT_EQ(roi.sFWHMen(), 25.0f);
    EXPECT_EQ(roi.sFWHMp(), 0.0f) << offset;
  }
}

TEST(BkgAt, LineThroughMeanPositionsAndLevels) {
  std::vector<int32_t> y(16385, 0);
  y[8] = 10;
  y[9] = 10;
  y[21] = 30;
  y[22] = 30;
  // The line runs from level 10 at position 8.5 to level 30 at 21.5; channel 15 is halfway, so 20.
  EXPECT_FLOAT_EQ(sBkgAt(y, 10, 20, 2, 15.0f), 20.0f);
  EXPECT_FLOAT_EQ(sBkgAt(y, 10, 20, 2, 8.5f), 10.0f);
  // Left side of the ROI 1..x has no channel (channel 0 is never used): position and level 0.
  y[11] = 40;
  y[12] = 40;
  // From 0 at position 0 to 40 at 11.5, so 5.75 gives 20. The background area differs here: it
  // does use channel 0, as LeftEdgeAtOne shows.
  EXPECT_FLOAT_EQ(sBkgAt(y, 1, 10, 2, 5.75f), 20.0f);
  // Neither side: -1. The last element is never used either.
  std::vector<int32_t> small(12, 7);
  // The right neighbours would be 11 and 12, but 11 is the last element and 12 lies past the end.
  EXPECT_FLOAT_EQ(sBkgAt(small, 1, 10, 2, 5.0f), -1.0f);
  EXPECT_FLOAT_EQ(sBkgAt(small, 1, 10, 0, 5.0f), -1.0f);
}

TEST(ClsROI, GettersClampAndRound) {
  clsROI roi;
  EXPECT_EQ(roi.sFWHMch(), 0.0f);
  roi.vntID("ROI 1");
  roi.szIdNuc("Cs-137");
  roi.lROIColor(255);
  roi.nROIinPlot(3);
  EXPECT_EQ(roi.vntID(), "ROI 1");
  EXPECT_EQ(roi.szIdNuc(), "Cs-137");
  EXPECT_EQ(roi.lROIColor(), 255);
  EXPECT_EQ(roi.nROIinPlot(), 3);
  // Background per channel 2.5 rounds to the even 2.
  Spectrum s;
  s.set(8, 2).set(9, 3).set(12, 3).set(13, 2);  // bl = round(2.5) = 2, br = 2
  roi.lROILCh(10);
  roi.lROIRCh(11);
  ASSERT_TRUE(compute(roi, s).ok);
  EXPECT_EQ(roi.lBkgIntVal(), 4);
  EXPECT_EQ(roi.sBkgVal(), 2);
}

}  // namespace
