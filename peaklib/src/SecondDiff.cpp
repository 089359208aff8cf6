// Second-difference finder: correlates the spectrum with a Gaussian's second derivative
// whose width follows the detector's resolution, then collects runs of negative
// significance as peaks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "pikora/internal.h"

namespace pikora {
namespace {

constexpr float kFloatMin = std::numeric_limits<float>::min();
constexpr float kFwhmToSigma = 0.42462844f;  // 1 / 2.355
constexpr float kDefaultFwhm = 4.71f;
constexpr float kDefaultSigma = 2.0f;

// Expected FWHM in channels at a position: width calibration at the position's energy,
// converted with the energy slope.
float fwhmAt(const CalPoly& energyCal, const CalPoly& widthCal, int64_t position) {
  const float energy = EvalCalPoly(energyCal, static_cast<float>(position));
  return EvalCalPoly(widthCal, energy) / energyCal.coef[1];
}

std::unique_ptr<float[]> zeroArray(size_t n) {
  return std::unique_ptr<float[]>(new (std::nothrow) float[n]());
}

void mirror(const float (&kernel)[kKernelSide + 1], int32_t side, float* wide, float* wideSquared) {
  for (int32_t i = -side; i <= side; ++i) {
    const float kv = kernel[i < 0 ? -i : i];
    wide[side + i] = kv;
    wideSquared[side + i] = kv * kv;
  }
}

struct Run {
  int32_t members = 0;
  float sum = 0.0f;       // S: summed significance
  float weighted = 0.0f;  // W: summed position x significance
  float largest = 0.0f;   // M: largest |significance|
};

}  // namespace

int32_t SecondDiffPeaks(int32_t count, const int32_t* counts, PeakRecord* peaks, int32_t maxPeaks,
                        int32_t* found, float threshold, const CalPoly* energyCal,
                        const CalPoly* widthCal) noexcept {
  if (found != nullptr) *found = 0;
  const int64_t n = std::max<int32_t>(count, 0);
  if (counts == nullptr && n > 0) return PIKORA_ERR_ALLOC;
  // Positions 1..n hold counts[0..n-1]; position 0 is 0.
  auto y = zeroArray(static_cast<size_t>(n) + 1);
  auto sig = zeroArray(static_cast<size_t>(n) + 1);
  if (!y || !sig) return PIKORA_ERR_ALLOC;
  float kernel[kKernelSide + 1] = {};

  if (energyCal == nullptr || widthCal == nullptr || energyCal->type != PIKORA_POLY_X ||
      (widthCal->type != PIKORA_POLY_X && widthCal->type != PIKORA_POLY_SQRT_X)) {
    return PIKORA_ERR_CAL_TYPE;
  }
  if (!(threshold > 0.0f)) return PIKORA_ERR_THRESHOLD;
  const CalPoly& eCal = *energyCal;
  const CalPoly& wCal = *widthCal;
  const bool haveWidthCal = wCal.count != 0;

  float fwhm = kDefaultFwhm;
  float sigmaLeft = kDefaultSigma;
  float sigmaRight = kDefaultSigma;
  if (haveWidthCal) {
    fwhm = fwhmAt(eCal, wCal, 50);
    sigmaLeft = fwhm * kFwhmToSigma;
    if (!(fwhm > kFloatMin) || !(sigmaLeft > kFloatMin)) {
      fwhm = kDefaultFwhm;
      sigmaLeft = kDefaultSigma;
    }
    const float fwhmRight = fwhmAt(eCal, wCal, n - 50);
    sigmaRight = fwhmRight * kFwhmToSigma;
    if (!(fwhmRight > kFloatMin) || !(sigmaRight > kFloatMin)) sigmaRight = kDefaultSigma;
  }

  for (int64_t p = 1; p <= n; ++p) y[p] = static_cast<float>(counts[p - 1]);
  // Every read goes through here: positions outside 0..n count as 0.
  auto at = [&](int64_t p) { return p >= 0 && p <= n ? y[p] : 0.0f; };

  // Start of data: the first falling step between two non-zero positions.
  int64_t j = 151;
  for (int64_t p = 1; p <= 150; ++p) {
    if (at(p) != 0.0f && at(p + 1) != 0.0f && at(p + 1) < at(p)) {
      j = p;
      break;
    }
  }

  int32_t side = 0;
  int32_t status = BuildSecondDiffKernel(sigmaRight, side, kernel);
  if (status != PIKORA_OK) return status;
  const int64_t end = n - side - 2;
  status = BuildSecondDiffKernel(sigmaLeft, side, kernel);
  if (status != PIKORA_OK) return status;
  const int64_t start = std::max<int64_t>(j - side - 1, side + 2);

  // The kernel laid out over both sides (index side = centre), and its squares.
  float wide[2 * kKernelSide + 1];
  float wideSquared[2 * kKernelSide + 1];
  int32_t mirroredSide = -1;

  for (int64_t k = start; k <= end; ++k) {
    if (k % 100 == 0 && haveWidthCal) {
      // The width at the middle of the next 100 positions.
      const float sigma = fwhmAt(eCal, wCal, k + 50) * kFwhmToSigma;
      if (BuildSecondDiffKernel(sigma, side, kernel) != PIKORA_OK) return PIKORA_ERR_SIGMA;
      mirroredSide = -1;
    }
    if (side != mirroredSide) {
      mirror(kernel, side, wide, wideSquared);
      mirroredSide = side;
    }
    // c = sum K[|m-k|] y[m], q = sum K[|m-k|]^2 y[m] over m = k-side .. k+side, in that
    // order, positions outside 0..n left out.
    float c = 0.0f;
    float q = 0.0f;
    const int64_t lo = std::max<int64_t>(k - side, 0);
    const int64_t hi = std::min<int64_t>(k + side, n);
    for (int64_t m = lo, i = lo - k + side; m <= hi; ++m, ++i) {
      c += wide[i] * y[m];
      q += wideSquared[i] * y[m];
    }
    sig[k] = q > 0.0f ? c / std::sqrt(q) : 0.0f;
  }

  const int32_t capacity = peaks != nullptr ? std::max(maxPeaks, 0) : 0;
  int32_t written = 0;
  Run run;
  for (int64_t u = start; u <= end; ++u) {
    const float s = sig[u];
    if (s < 0.0f) {
      ++run.members;
      run.sum += s;
      run.weighted += static_cast<float>(u) * s;
      run.largest = std::max(run.largest, std::fabs(s));
    }
    if (!(s > 0.0f || u == end)) continue;
    if (run.sum != 0.0f && run.members >= 1 && run.largest > threshold) {
      const float expected = haveWidthCal ? fwhmAt(eCal, wCal, u - run.members / 2) : fwhm;
      const float d = expected * 1.22f + 0.5f;
      const auto members = static_cast<float>(run.members);
      const bool offWidth = members < std::trunc(d / 2.0f) || members > std::trunc(2.0f * d);
      const float centroid = run.weighted / run.sum;
      if (centroid >= static_cast<float>(j) && centroid <= static_cast<float>(n)) {
        // A full array ends the search; with no room at all nothing is written.
        if (written >= capacity) {
          status = PIKORA_PEAKS_FULL;
          break;
        }
        PeakRecord& rec = peaks[written++];
        rec = PeakRecord{};
        rec.centroid = centroid;
        rec.uncertainty = 1.0f / std::sqrt(std::fabs(run.sum));
        rec.energy = EvalCalPoly(eCal, centroid);
        rec.significance = run.largest;
        rec.flags = offWidth ? PIKORA_FLAG_WIDTH : 0u;
        if (written == capacity) {
          status = PIKORA_PEAKS_FULL;
          break;
        }
      }
    }
    if (run.members > 0) run = Run{};
  }
  if (found != nullptr) *found = written;
  return status;
}

}  // namespace pikora
