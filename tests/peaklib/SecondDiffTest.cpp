// The second-difference finder, its calibration polynomials and its kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "SpectrumMaker.h"
#include "pikora/internal.h"
#include "pikora/pikora.h"

namespace {

// For floats, min() is the smallest positive normal value, not the most negative one. EvalCalPoly
// returns it, with the sign of the argument, where it does not evaluate.
constexpr float kFloatMin = std::numeric_limits<float>::min();
constexpr float kFloatMax = std::numeric_limits<float>::max();

// Builds a calibration whose count is the length of coef. At most six values are copied, as the
// record has no room for more, and the rest stay 0. Type 1 is a polynomial in x, type 2 one in
// sqrt(x).
CalPoly poly(int16_t type, std::vector<float> coef, float fallback = 0, int32_t use = 0) {
  CalPoly p{};
  p.type = type;
  p.count = static_cast<int32_t>(coef.size());
  for (size_t i = 0; i < coef.size() && i < 6; ++i) p.coef[i] = coef[i];
  p.fallback = fallback;
  p.useFallback = use;
  return p;
}

const CalPoly kEnergy = poly(1, {0.0f, 1.0f});  // one keV per position
// With no coefficients the count is 0, which the finder takes as no width calibration.
const CalPoly kNoWidth = poly(1, {});

// The records cross the library boundary as raw memory, so a moved member would be misread without
// any compile error. In CalPoly the six 4-byte coefficients start at 8 and end at 32, where
// fallback begins.
TEST(PikoraLayout, RecordsHaveTheirFixedOffsets) {
  EXPECT_EQ(sizeof(CalPoly), 40u);
  EXPECT_EQ(offsetof(CalPoly, type), 0u);
  EXPECT_EQ(offsetof(CalPoly, count), 4u);
  EXPECT_EQ(offsetof(CalPoly, coef), 8u);
  EXPECT_EQ(offsetof(CalPoly, fallback), 32u);
  EXPECT_EQ(offsetof(CalPoly, useFallback), 36u);
  EXPECT_EQ(sizeof(PeakRecord), 36u);
  EXPECT_EQ(offsetof(PeakRecord, uncertainty), 4u);
  EXPECT_EQ(offsetof(PeakRecord, energy), 8u);
  EXPECT_EQ(offsetof(PeakRecord, significance), 20u);
  EXPECT_EQ(offsetof(PeakRecord, flags), 32u);
}

// Arguments that are negative, tiny or huge give plus or minus the smallest normal float, or the
// largest float, instead of a computed value. The fallback replaces a result of zero or below only
// when useFallback is set: -5 + 2 = -3 becomes 7 with it and stays -3 without. For type 2 the root
// is taken first, so x = 16 gives 1 + 2 * 4 = 9.
TEST(EvalCalPoly, Table) {
  const struct {
    CalPoly p;
    float x, expected;
    const char* why;
  } cases[] = {
      {poly(2, {0, 1}), 100.0f, 10.0f, "square-root polynomial"},
      {poly(2, {0, 1}), -5.0f, -kFloatMin, "negative arguments are never evaluated"},
      {poly(1, {3, 2, 1}), -1e-40f, -kFloatMin, "tiny negative"},
      {poly(1, {3, 2, 1}), 1e-40f, kFloatMin, "tiny positive"},
      {poly(1, {3, 2, 1}), 0.0f, 3.0f, "zero is evaluated"},
      {poly(1, {3, 2, 1}), 2.0f, 11.0f, "Horner: 3 + 2x + x^2"},
      {poly(1, {3, 2, 1}), kFloatMax, kFloatMax, "largest float"},
      {poly(1, {3, 2, 1}), std::numeric_limits<float>::infinity(), kFloatMax, "infinity"},
      {poly(1, {1, 1, 1, 1, 1, 1}), 2.0f, 63.0f, "six coefficients"},
      {poly(1, {-5, 1}, 7.0f, 1), 2.0f, 7.0f, "fallback for a negative result"},
      {poly(1, {-2, 1}, 7.0f, 1), 2.0f, 7.0f, "fallback for zero"},
      {poly(1, {-5, 1}, 7.0f, 0), 2.0f, -3.0f, "fallback not asked for"},
      {poly(1, {4}), 9.0f, 4.0f, "constant"},
      {poly(2, {1, 2}), 16.0f, 9.0f, "1 + 2 sqrt(x)"},
  };
  // EXPECT_FLOAT_EQ allows a distance of 4 units in the last place, so the smallest normal float
  // still counts as different from 0.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(pikora::EvalCalPoly(c.p, c.x), c.expected) << c.why;
  EXPECT_EQ(pikora::EvalCalPoly(poly(2, {0, 1}), -5.0f), -1.1754944e-38f);
}

TEST(EvalCalPoly, CountOutsideRecordStaysInside) {
  CalPoly p = poly(1, {1, 1, 1, 1, 1, 1});
  // A count beyond the record is cut to the six stored coefficients, 1 + 2 + 4 + 8 + 16 + 32 = 63
  // at x = 2. A negative count leaves an empty sum, 0.
  p.count = 1000;
  EXPECT_FLOAT_EQ(pikora::EvalCalPoly(p, 2.0f), 63.0f);
  p.count = -3;
  EXPECT_FLOAT_EQ(pikora::EvalCalPoly(p, 2.0f), 0.0f);
}

// The kernel is symmetric and only its centre k[0] and one side, k[1] to k[side], are stored. A
// zero sum makes it give nothing on a flat level, so the background does not shift the result.
TEST(BuildSecondDiffKernel, CentreMinusHundredAndZeroSum) {
  for (float sigma : {0.3f, 1.0f, 2.0f, 3.7f, 10.0f, 40.0f, 200.0f}) {
    SCOPED_TRACE(sigma);
    // One entry for the centre plus the longest side the builder may write.
    float k[pikora::kKernelSide + 1];
    int32_t side = -1;
    ASSERT_EQ(pikora::BuildSecondDiffKernel(sigma, side, k), PIKORA_OK);
    ASSERT_GE(side, 1);
    ASSERT_LE(side, pikora::kKernelSide);
    EXPECT_EQ(k[0], -100.0f);
    double sum = k[0], magnitude = 100.0;
    for (int i = 1; i <= side; ++i) {
      // Each stored side value stands for two kernel entries, one left and one right of the
      // centre.
      sum += 2.0 * k[i];
      magnitude += 2.0 * std::fabs(k[i]);
    }
    // Large positive and negative terms cancel, so the tolerance grows with the sum of the
    // magnitudes.
    EXPECT_NEAR(sum, 0.0, 1e-6 * magnitude);  // zero up to single-precision rounding
    // A kernel cut off at the maximum side may end before its positive tail, so the sign is
    // checked only for shorter ones.
    if (side < pikora::kKernelSide) {
      EXPECT_GT(k[side], 0.0f) << "ends in the positive tail";
    }
  }
}

TEST(BuildSecondDiffKernel, SideFollowsWidth) {
  float k[pikora::kKernelSide + 1];
  int32_t narrow = 0, wide = 0;
  ASSERT_EQ(pikora::BuildSecondDiffKernel(2.0f, narrow, k), PIKORA_OK);
  // The second derivative of a Gaussian is negative within one sigma of the centre and positive
  // beyond it, so at sigma 2 entry 1 is below zero and entry 3 above.
  EXPECT_LT(k[1], 0.0f);
  EXPECT_GT(k[3], 0.0f);  // crosses zero at sigma
  ASSERT_EQ(pikora::BuildSecondDiffKernel(20.0f, wide, k), PIKORA_OK);
  EXPECT_GT(wide, 5 * narrow);
  ASSERT_EQ(pikora::BuildSecondDiffKernel(1000.0f, wide, k), PIKORA_OK);
  // A sigma too wide for the array still succeeds, with the side cut to the maximum.
  EXPECT_EQ(wide, pikora::kKernelSide);
}

TEST(BuildSecondDiffKernel, TooNarrowIsRefused) {
  float k[pikora::kKernelSide + 1];
  int32_t side = 5;
  // NaN compares false with every number, so a plain "smaller than the limit" check would let it
  // through; it must be refused like the others.
  for (float sigma : {0.0f, -1.0f, kFloatMin, std::nanf("")}) {
    EXPECT_EQ(pikora::BuildSecondDiffKernel(sigma, side, k), PIKORA_ERR_SIGMA) << sigma;
  }
}

// Outcome of one finder call. The -1 defaults differ from PIKORA_OK and from any valid count, so a
// value the finder failed to set shows up.
struct Search {
  int32_t status = -1;
  int32_t found = -1;
  std::vector<PeakRecord> peaks;
  bool restUntouched = false;  // no record written behind the ones counted in found
};

// Runs the finder on an array filled with a centroid of -1, a value no real peak can have as
// positions count from 1. At least one record is allocated, so the pointer stays usable when
// maxPeaks is 0.
Search search(const std::vector<int32_t>& y, float threshold, const CalPoly& e, const CalPoly& w,
              int32_t maxPeaks = 50) {
  Search s;
  s.peaks.assign(static_cast<size_t>(std::max(maxPeaks, 1)), PeakRecord{-1, -1, -1});
  s.status = FindPeaks2ndDiff(static_cast<int32_t>(y.size()), y.data(), s.peaks.data(), maxPeaks,
                              &s.found, threshold, &e, &w);
  s.restUntouched = true;
  // Has to run before the resize below, which drops the very records being checked.
  for (size_t i = static_cast<size_t>(std::max(s.found, 0)); i < s.peaks.size(); ++i) {
    s.restUntouched = s.restUntouched && s.peaks[i].centroid == -1.0f;
  }
  s.peaks.resize(static_cast<size_t>(std::max(s.found, 0)));
  return s;
}

// Noise-free counts: the continuum amplitude is 0, which leaves the constant level plus the peaks,
// each channel rounded to the nearest integer. The decay of 1 only avoids a division by zero.
std::vector<int32_t> gaussian(int channels, double level, std::vector<peaktest::GaussPeak> p) {
  std::vector<int32_t> y;
  for (double v : peaktest::SpectrumMaker::expected(channels, 0, 1, level, p)) {
    y.push_back(static_cast<int32_t>(std::lround(v)));
  }
  return y;
}

TEST(FindPeaks2ndDiff, FlatSpectrumHasNoPeak) {
  // Level 0 also covers a spectrum with no counts at all, where the statistical error is zero too.
  for (int level : {0, 100}) {
    const Search s = search(std::vector<int32_t>(1000, level), 3.0f, kEnergy, kNoWidth);
    EXPECT_EQ(s.status, PIKORA_OK);
    EXPECT_EQ(s.found, 0);
  }
}

TEST(FindPeaks2ndDiff, GaussianCentroidIsChannelPlusOne) {
  // FWHM is 2.3548 sigma, so 4.71 keV at one keV per position gives a sigma of 2.0 channels, the
  // true width of the peak.
  const CalPoly width = poly(1, {4.71f});  // FWHM 4.71 keV everywhere, sigma 2
  for (const CalPoly* w : {&kNoWidth, &width}) {
    const Search s = search(gaussian(1000, 50, {{500, 2, 20000}}), 3.0f, kEnergy, *w);
    EXPECT_EQ(s.status, PIKORA_OK);
    ASSERT_EQ(s.found, 1);
    const PeakRecord& r = s.peaks[0];
    // Channel 500 is position 501, since positions count from 1.
    EXPECT_NEAR(r.centroid, 501.0f, 0.05f);
    EXPECT_FLOAT_EQ(r.energy, r.centroid);  // one keV per position
    EXPECT_GT(r.significance, 3.0f);
    EXPECT_GT(r.uncertainty, 0.0f);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.zero1[0], 0.0f);
    EXPECT_EQ(r.zero1[1], 0.0f);
    EXPECT_EQ(r.zero2[0], 0.0f);
    EXPECT_EQ(r.zero2[1], 0.0f);
  }
}

// No width calibration means FWHM 4.71 channels (sigma 2) everywhere: the same records as a
// calibration that says so, rebuilt every 100 positions.
TEST(FindPeaks2ndDiff, NoWidthCalibrationIsSigmaTwo) {
  peaktest::SpectrumMaker maker(3);
  const auto y = maker.poisson(peaktest::SpectrumMaker::expected(
      2000, 500, 400, 10, {{300, 2, 3000}, {800, 2, 1500}, {1500, 2, 800}}));
  const Search none = search(y, 4.0f, kEnergy, kNoWidth);
  const Search fixed = search(y, 4.0f, kEnergy, poly(1, {4.71f}));
  EXPECT_EQ(none.status, PIKORA_OK);
  // Noise may add detections to the three real peaks, so the count has only a lower bound.
  ASSERT_GE(none.found, 3);
  ASSERT_EQ(none.found, fixed.found);
  for (int32_t i = 0; i < none.found; ++i) {
    const auto& a = none.peaks[static_cast<size_t>(i)];
    const auto& b = fixed.peaks[static_cast<size_t>(i)];
    // Exact equality, not a tolerance: the default kernel and the one built from the calibration
    // must lead to identical arithmetic.
    EXPECT_EQ(a.centroid, b.centroid);
    EXPECT_EQ(a.significance, b.significance);
    EXPECT_EQ(a.flags, b.flags);
  }
}

TEST(FindPeaks2ndDiff, PeakMuchWiderThanExpectedIsFlagged) {
  // The peak has sigma 12 where the finder expects 2. It may be reported as more than one record,
  // so a single flagged one is enough.
  const Search s = search(gaussian(1000, 50, {{500, 12, 400000}}), 3.0f, kEnergy, kNoWidth);
  ASSERT_GE(s.found, 1);
  bool flagged = false;
  for (const auto& r : s.peaks) flagged = flagged || r.flags == PIKORA_FLAG_WIDTH;
  EXPECT_TRUE(flagged);
}

// A width polynomial 0.04 (E - 420) (E - 480): negative at the rebuild for 450 keV.
const CalPoly kDippingWidth = poly(1, {0.04f * 420 * 480, -0.04f * 900, 0.04f});

// PIKORA_PEAKS_FULL means that the array is full, not that peaks were left out: two peaks with
// room for two already give it. In the last case the width at 450 keV is 0.04 * 30 * -30 = -36,
// and the scan stops with PIKORA_ERR_SIGMA. Nothing was found by then, because at 250 keV the same
// polynomial gives 1564 keV, far too wide for the peak at channel 300.
TEST(FindPeaks2ndDiff, StatusCodes) {
  const auto y = gaussian(1000, 50, {{300, 2, 20000}, {600, 2, 20000}});
  const struct {
    float threshold;
    CalPoly e, w;
    int32_t maxPeaks, status, found;
    const char* why;
  } cases[] = {
      {3.0f, kEnergy, kNoWidth, 50, PIKORA_OK, 2, "done"},
      {3.0f, kEnergy, kNoWidth, 1, PIKORA_PEAKS_FULL, 1, "array full after the first"},
      {3.0f, kEnergy, kNoWidth, 2, PIKORA_PEAKS_FULL, 2, "array full after the last"},
      {3.0f, kEnergy, kNoWidth, 0, PIKORA_PEAKS_FULL, 0, "no room at all"},
      {0.0f, kEnergy, kNoWidth, 50, PIKORA_ERR_THRESHOLD, 0, "threshold 0"},
      {-1.0f, kEnergy, kNoWidth, 50, PIKORA_ERR_THRESHOLD, 0, "negative threshold"},
      {3.0f, poly(2, {0, 1}), kNoWidth, 50, PIKORA_ERR_CAL_TYPE, 0, "energy type 2"},
      {3.0f, kEnergy, poly(3, {4.71f}), 50, PIKORA_ERR_CAL_TYPE, 0, "width type 3"},
      {3.0f, kEnergy, poly(0, {}), 50, PIKORA_ERR_CAL_TYPE, 0, "width type 0"},
      {3.0f, kEnergy, kDippingWidth, 50, PIKORA_ERR_SIGMA, 0, "sigma too small on a rebuild"},
  };
  for (const auto& c : cases) {
    const Search s = search(y, c.threshold, c.e, c.w, c.maxPeaks);
    EXPECT_EQ(s.status, c.status) << c.why;
    EXPECT_EQ(s.found, c.found) << c.why;
    EXPECT_TRUE(s.restUntouched) << c.why;
  }
}

TEST(FindPeaks2ndDiff, MaxPeaksOneWritesOnlyTheFirst) {
  const auto y = gaussian(1000, 50, {{300, 2, 20000}, {600, 2, 20000}});
  PeakRecord recs[2] = {};
  // A marker behind the single record the finder may use; it must survive the call.
  recs[1].centroid = -7.0f;
  int32_t found = -1;
  EXPECT_EQ(FindPeaks2ndDiff(1000, y.data(), recs, 1, &found, 3.0f, &kEnergy, &kNoWidth),
            PIKORA_PEAKS_FULL);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(recs[0].centroid, 301.0f, 0.05f);
  EXPECT_EQ(recs[1].centroid, -7.0f);
}

// Short arrays and kernels that reach outside the data read nothing outside it.
TEST(FindPeaks2ndDiff, ShortAndEdgeArraysStayInside) {
  const CalPoly wide = poly(1, {60.0f});  // sigma about 25 from the first rebuild on
  // An empty vector may return a null data pointer, and with 0 channels that must still be
  // accepted. PIKORA_ERR_ALLOC is expected only when counts are missing for a positive length.
  for (int channels : {0, 1, 2, 10, 100, 149, 151, 152, 300}) {
    SCOPED_TRACE(channels);
    std::vector<int32_t> y(static_cast<size_t>(channels), 0);
    // A falling ramp has no peak, but its counts are not zero, so a kernel running over an end
    // meets a real step there.
    for (int c = 0; c < channels; ++c) y[static_cast<size_t>(c)] = 1000 - c;
    for (const CalPoly* w : {&kNoWidth, &wide}) {
      const Search s = search(y, 1.0f, kEnergy, *w);
      EXPECT_TRUE(s.status == PIKORA_OK || s.status == PIKORA_PEAKS_FULL);
      EXPECT_GE(s.found, 0);
    }
  }
  // FWHM 4.71 at 50 and 250 keV but 60 at 150 keV: the kernel rebuilt at 100 reaches
  // outside both ends of the 300 positions.
  const float c = 55.29f / 10000.0f;
  // The expanded form of 60 - c * (E - 150)^2. At 50 and 250 keV the square is 10000 and c * 10000
  // = 55.29, which leaves 4.71.
  const CalPoly bulging = poly(1, {60.0f - c * 22500.0f, 300.0f * c, -c});
  const auto y = gaussian(300, 500, {{60, 2, 5000}, {150, 25, 500000}});
  const Search s = search(y, 2.0f, kEnergy, bulging);
  // Only the status is checked, as the call is about staying inside the array and not about which
  // peaks come out.
  EXPECT_EQ(s.status, PIKORA_OK);
}

// Each missing pointer has its own outcome. Null counts give PIKORA_ERR_ALLOC, a null calibration
// counts as a wrong type, and a null record array acts like an array without room. The found
// pointer is optional, and the search still runs without it.
TEST(FindPeaks2ndDiff, NullArgumentsAreErrors) {
  const auto y = gaussian(1000, 50, {{300, 2, 20000}});
  PeakRecord recs[4];
  int32_t found = -1;
  EXPECT_EQ(FindPeaks2ndDiff(1000, nullptr, recs, 4, &found, 3.0f, &kEnergy, &kNoWidth),
            PIKORA_ERR_ALLOC);
  // Error paths must set found too; it was -1 before the call.
  EXPECT_EQ(found, 0);
  EXPECT_EQ(FindPeaks2ndDiff(1000, y.data(), recs, 4, &found, 3.0f, nullptr, &kNoWidth),
            PIKORA_ERR_CAL_TYPE);
  EXPECT_EQ(FindPeaks2ndDiff(1000, y.data(), recs, 4, &found, 3.0f, &kEnergy, nullptr),
            PIKORA_ERR_CAL_TYPE);
  EXPECT_EQ(FindPeaks2ndDiff(1000, y.data(), nullptr, 4, &found, 3.0f, &kEnergy, &kNoWidth),
            PIKORA_PEAKS_FULL);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(FindPeaks2ndDiff(1000, y.data(), recs, 4, nullptr, 3.0f, &kEnergy, &kNoWidth),
            PIKORA_OK);
}

}  // namespace
