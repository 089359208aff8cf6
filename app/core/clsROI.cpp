/*
 * Turns the counts between two channel bounds into peak results. The steps build on each other:
 * the sums give the centroid, the background at the centroid gives the net height, half that
 * height sets the level for the two crossing searches, and the distance between the crossings is
 * the width. Results are collected in locals and stored together at the end, so a failure halfway
 * does not mix old and new values.
 */
#include "clsROI.h"

#include <cmath>
#include <limits>

#include "Rounding.h"
#include "Vorn_utils.h"
#include "modMathTools.h"

namespace {

// Sums are formed in 64 bits and tested here afterwards, so an overflow is noticed instead of
// wrapping.
bool fitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Mean of two neighbouring counts, halves to even; false when their 32-bit sum overflows.
bool pairLevel(int64_t a, int64_t b, int64_t& level) {
  if (!fitsInt32(a + b)) return false;
  // Counts 4 and 5 give 4.5 and so 4; counts 5 and 6 give 5.5 and so 6.
  level = static_cast<int64_t>(roundHalfEven(static_cast<double>(a + b) / 2.0));
  return true;
}

}  // namespace

int32_t clsROI::sBkgVal() const { return roundToIntSaturated<int32_t>(sBkgVal_); }

bool clsROI::bComputeROI(float sLT, int16_t& nChns, std::span<const int32_t> lSpct,
                         const CalibrationCoeffs& cal, float& sROICPS, float& sROINetCps,
                         float& sRoiBack) {
  nChns = 2;
  sROICPS = sROINetCps = sRoiBack = 0.0f;
  const int64_t L = lROILCh_, R = lROIRCh_;
  const int64_t UB = static_cast<int64_t>(lSpct.size()) - 1;
  // For an empty spectrum UB is -1, so this test refuses every pair of bounds and no later step
  // indexes an empty span.
  if (L < 0 || R > UB || L > R) return false;
  auto y = [&](int64_t i) { return static_cast<int64_t>(lSpct[static_cast<size_t>(i)]); };
  auto E = [&](int64_t ch) { return dEnergyFromChannel(static_cast<int32_t>(ch), cal); };

  // Integral, centroid weights (the channel number itself) and the first maximum.
  int64_t S = 0, M = 0, m = 0;
  double W = 0.0;
  for (int64_t i = L; i <= R; ++i) {
    S += y(i);
    W += static_cast<double>(y(i)) * static_cast<double>(i);
    // The strict comparison keeps the first of several equal maxima. Without a count above 0, both
    // M and m stay 0.
    if (y(i) > M) {
      M = y(i);
      m = i;
    }
  }
  // The mean channel weighted by counts: 10 counts in channel 100 and 30 in channel 101 give 4030
  // / 40 = 100.75.
  const float c = S > 0 ? static_cast<float>(W / static_cast<double>(S)) : 0.0f;
  sROILEn_ = static_cast<float>(E(L));
  sROIREn_ = static_cast<float>(E(R));
  // The channel of the maximum is stored in 16 bits, hence the second test.
  if (!fitsInt32(S) || m > std::numeric_limits<int16_t>::max()) return false;

  // Continuum from two channels beyond each edge, over the ROI's own width.
  // The levels, their sum and the width times that sum are 32-bit quantities.
  int64_t bl = 0, br = 0;
  // With just one channel beyond an edge its count is the level by itself; with none the level
  // stays 0.
  if (L == 1)
    bl = y(0);
  else if (L >= 2 && !pairLevel(y(L - 2), y(L - 1), bl))
    return false;
  if (R == UB - 1)
    br = y(UB);
  else if (R <= UB - 2 && !pairLevel(y(R + 1), y(R + 2), br))
    return false;
  const int64_t width = R - L + 1;
  const int64_t product = width * (bl + br);
  if (!fitsInt32(product)) return false;
  // The area under the line joining both levels: width 5 with levels 4 and 7 gives 55 / 2 = 27.5,
  // rounded to 28. The level per channel, b, then comes from the rounded area: 28 / 5 = 5.6.
  const int64_t B = static_cast<int64_t>(roundHalfEven(static_cast<double>(product) / 2.0));
  int64_t N = S - B;
  if (N < 0) N = 0;
  if (!fitsInt32(N)) return false;
  const float b = static_cast<float>(static_cast<double>(B) / static_cast<double>(width));

  float gross = 0.0f, net = 0.0f, back = 0.0f;
  if (sLT > 0.0f) {
    gross = static_cast<float>(static_cast<double>(S) / sLT);
    net = N > 0 ? static_cast<float>(static_cast<double>(N) / sLT) : 0.0f;
    back = static_cast<float>(static_cast<double>(B) / sLT);
  }

  // Net height at the centroid; an ROI without counts has no peak.
  float H = 0.0f, w = 0.0f;
  if (S > 0) {
    // The height is interpolated between the channels on either side of the centroid. At 100.75, k
    // is 100 and f is 0.75, so channel 101 weighs three times as much as channel 100. That needs a
    // channel k + 1 inside the spectrum.
    const int64_t k = static_cast<int64_t>(std::floor(c));
    if (k < 0 || k + 1 > UB) return false;
    const double f = static_cast<double>(c) - static_cast<double>(k);
    const double Bc = sBkgAt(lSpct, static_cast<int32_t>(L), static_cast<int32_t>(R), 2, c);
    H = static_cast<float>((static_cast<double>(y(k)) - Bc) * (1.0 - f) +
                           (static_cast<double>(y(k + 1)) - Bc) * f);
    if (H < 0.0f) H = 0.0f;

    if (H > 0.0f) {
      // The level is in raw counts, background included: a background of 10 and a net height of 40
      // give 30.
      const double h = Bc + H / 2.0;
      // The crossing searches index from the centroid channel plus one.
      const int64_t cc = k + 1;
      int64_t a = 0, bb = 0;
      // j runs one ahead of the channel it tests. If no channel reaches the level, a and bb both
      // stay 0 and the test for equal counts ends the computation; if channel 0 already reaches
      // it, a is -1 because there is no left neighbour.
      for (int64_t j = std::max<int64_t>(L, 1); j <= cc + 10; ++j) {
        if (j - 1 > UB) return false;
        if (static_cast<double>(y(j - 1)) >= h) {
          a = j - 2;
          bb = j - 1;
          break;
        }
      }
      if (a < 0) return false;
      if (y(bb) == y(a)) return false;
      // Interpolated crossing: 20 counts in channel 97 and 40 in channel 98 cross a level of 30 at
      // 97.5.
      const double xl = static_cast<double>(a) +
                        (h - static_cast<double>(y(a))) / static_cast<double>(y(bb) - y(a));
      // Starting at xl makes the width 0 when no crossing is found on the right.
      double xr = xl;
      for (int64_t k2 = cc; k2 <= R && k2 <= UB - 1; ++k2) {
        if (static_cast<double>(y(k2 - 1)) <= h) {
          const int64_t ra = k2 - 2, rb = k2 - 1;
          if (ra < 0) return false;
          xr = y(ra) == y(rb) ? 0.0
                              : static_cast<double>(ra) + (static_cast<double>(y(ra)) - h) /
                                                              static_cast<double>(y(ra) - y(rb));
          break;
        }
      }
      w = static_cast<float>(xr - xl);
    }
  }

  // The edges are rounded to whole channels before conversion: a centroid of 100.75 and a width of
  // 4 use the energies of channels 99 and 103.
  const double El = E(roundToIntSaturated<int32_t>(c - w / 2.0));
  const double Eh = E(roundToIntSaturated<int32_t>(c + w / 2.0));
  const float fwhmEn = static_cast<float>(Eh - El);
  const float centEn = static_cast<float>(E(roundToIntSaturated<int32_t>(c)));

  // No step from here on can fail, so the results change as one set.
  sBkgVal_ = b;
  lBkgIntVal_ = static_cast<int32_t>(B);
  lNET_ = static_cast<int32_t>(N);
  lInt_ = static_cast<int32_t>(S);
  nChnMax_ = static_cast<int16_t>(m);
  lMax_ = static_cast<int32_t>(M);
  sCentCh_ = c;
  sCentInt_ = H;
  sFWHMch_ = w;
  sCentEn_ = centEn;
  sFWHMen_ = fwhmEn;
  // The getter turns a negative width into 0, so the percentage can't be negative either. A width
  // of 1.5 at energy 60 gives 2.5 percent.
  sFWHMp_ = sCentEn_ > 0.0f ? sFWHMen() / sCentEn_ * 100.0f : 0.0f;

  sGrossRate_ = gross;
  sNetRate_ = net;
  sROICPS = gross;
  sROINetCps = net;
  sRoiBack = back;
  return true;
}
