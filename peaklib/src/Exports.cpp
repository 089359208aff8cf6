// The four exports. Their callers ask for the decorated names; the loader maps those to
// these plain ones. Nothing thrown may cross into a caller that cannot catch it.
#include "pikora/internal.h"
#include "pikora/pikora.h"

extern "C" {

int32_t FindPeaks1(int32_t lastIndex, const int32_t* counts, int32_t threshold, int32_t width,
                   int32_t* positions, int32_t maxPeaks, int32_t refine) noexcept {
  try {
    // The filter works in single precision, so a threshold beyond 2^24 may be rounded here. Any
    // non-zero refine, negative ones included, turns refinement on.
    return pikora::BoxFilterPeaks(lastIndex, counts, static_cast<float>(threshold), width,
                                  positions, maxPeaks, refine != 0);
  } catch (...) {
    return 0;
  }
}

int32_t FindPeaks2(int32_t lastIndex, const int32_t* counts, int32_t threshold, int32_t width,
                   int32_t* positions, int32_t maxPeaks, int32_t refine) noexcept {
  try {
    // The sum is a double, so the mean's fraction survives until the cast below: lastIndex 4 with
    // counts 10, 14, 12, 12 gives 6 / 4 = 1.5, raising a threshold of 5 to 6.5. Null counts add 0
    // and are rejected by BoxFilterPeaks.
    const double raised = threshold + pikora::MeanAbsStep(lastIndex, counts);
    return pikora::BoxFilterPeaks(lastIndex, counts, static_cast<float>(raised), width, positions,
                                  maxPeaks, refine != 0);
  } catch (...) {
    return 0;
  }
}

int32_t PikoraTesk(int32_t channels, const int32_t* counts, int32_t start, float threshold,
                   const int32_t* widths, int32_t* positions, float* areas,
                   int32_t maxPeaks) noexcept {
  try {
    // A net area must reach both threshold and Currie's limit, so threshold 0 leaves the limit
    // alone in charge: a background of 100 needs 49.2.
    return pikora::DetectionLimitPeaks(channels, counts, start, threshold, widths, positions, areas,
                                       maxPeaks);
  } catch (...) {
    return 0;
  }
}

int32_t FindPeaks2ndDiff(int32_t count, const int32_t* counts, PeakRecord* peaks, int32_t maxPeaks,
                         int32_t* found, float threshold, const CalPoly* energyCal,
                         const CalPoly* widthCal) noexcept {
  try {
    return pikora::SecondDiffPeaks(count, counts, peaks, maxPeaks, found, threshold, energyCal,
                                   widthCal);
  } catch (...) {
    // The result is a status, not a peak count: 0 would read as PIKORA_OK.
    return PIKORA_ERR_ALLOC;
  }
}

}  // extern "C"
