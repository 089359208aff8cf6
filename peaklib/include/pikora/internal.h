#pragma once
// The finders' building blocks. Not exported from libpikora.so; the exports and the tests
// call them directly.
#include <cstdint>

#include "pikora/pikora.h"

namespace pikora {

// Side entries of the second-difference kernel after its centre (kernel[0..300]).
inline constexpr int kKernelSide = 300;

// Box-filter scan shared by both box finders; the threshold is the real one.
int32_t BoxFilterPeaks(int32_t lastIndex, const int32_t* counts, float threshold, int32_t width,
                       int32_t* positions, int32_t maxPeaks, bool refine) noexcept;

// Mean absolute difference of neighbouring channels over counts[0..lastIndex-1], divided by
// lastIndex; 0 when lastIndex is 1 or less.
double MeanAbsStep(int32_t lastIndex, const int32_t* counts) noexcept;

// The highest channel within p-4..p+4 (the last channel excluded); p itself on a tie with
// p, or when the highest lies on the window's edge.
int32_t RefinePeakPos(int32_t lastIndex, const int32_t* counts, int32_t p) noexcept;

int32_t DetectionLimitPeaks(int32_t channels, const int32_t* counts, int32_t start, float threshold,
                            const int32_t* widths, int32_t* positions, float* areas,
                            int32_t maxPeaks) noexcept;

// The polynomial at x (at sqrt(x) for type 2), x clamped to the normal float range, and the
// fallback for a result that is not positive when asked for.
float EvalCalPoly(const CalPoly& poly, float x) noexcept;

// The second derivative of a Gaussian of width sigma, centre -100, summing to zero over
// both sides. Writes kernel[0..side]; PIKORA_OK or PIKORA_ERR_SIGMA.
int32_t BuildSecondDiffKernel(float sigma, int32_t& side,
                              float (&kernel)[kKernelSide + 1]) noexcept;

int32_t SecondDiffPeaks(int32_t count, const int32_t* counts, PeakRecord* peaks, int32_t maxPeaks,
                        int32_t* found, float threshold, const CalPoly* energyCal,
                        const CalPoly* widthCal) noexcept;

// The constant's name of a FindPeaks2ndDiff status ("PIKORA_ERR_SIGMA"), for log and test
// messages; "unknown status" for any other value. Never null.
const char* StatusName(int32_t status) noexcept;

}  // namespace pikora
