/* Pikora: stateless peak finders over an array of 32-bit counts (channel 0 first).
 *
 * Loaded by name: callers ask for the decorated names "_FindPeaks1@28", "_FindPeaks2@28",
 * "_PikoraTesk@32" and "_FindPeaks2ndDiff@32"; the ELF symbols are the plain names below.
 * Every array belongs to the caller; nothing is kept after a call returns and no exception
 * leaves a function. Output arrays must hold at least maxPeaks entries.
 */
#ifndef PIKORA_PIKORA_H
#define PIKORA_PIKORA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define PIKORA_NOEXCEPT noexcept
extern "C" {
#else
#define PIKORA_NOEXCEPT
#endif

#define PIKORA_API __attribute__((visibility("default")))

/* Status codes of FindPeaks2ndDiff. */
#define PIKORA_OK 0
#define PIKORA_ERR_ALLOC 199790100     /* work arrays could not be set up */
#define PIKORA_ERR_CAL_TYPE 199791138  /* energy type not 1, or width type not 1 or 2 */
#define PIKORA_PEAKS_FULL 199792282    /* maxPeaks records written; the search stopped */
#define PIKORA_ERR_SIGMA 199792330     /* a kernel width (sigma) not above FLT_MIN */
#define PIKORA_ERR_THRESHOLD 199792338 /* threshold not above 0 */

/* CalPoly.type */
#define PIKORA_POLY_X 1      /* polynomial in x */
#define PIKORA_POLY_SQRT_X 2 /* polynomial in sqrt(x) */

/* PeakRecord.flags: the run of the peak is narrower or wider than the expected width. */
#define PIKORA_FLAG_WIDTH 0x40u

/* A calibration polynomial: 40 bytes, little-endian. */
typedef struct CalPoly {
  int16_t type; /* PIKORA_POLY_X or PIKORA_POLY_SQRT_X */
  int16_t padding;
  int32_t count;       /* coefficients used, 1 to 6 (width calibration: 0 = none) */
  float coef[6];       /* constant term first */
  float fallback;      /* returned instead of a result that is not positive... */
  int32_t useFallback; /* ...when this is not 0 */
} CalPoly;

/* One peak found by FindPeaks2ndDiff: 36 bytes. Positions count from 1 (channel + 1). */
typedef struct PeakRecord {
  float centroid;     /* significance-weighted mean position */
  float uncertainty;  /* 1 / sqrt(|summed significance|) */
  float energy;       /* energy calibration at the centroid */
  float zero1[2];     /* always 0 */
  float significance; /* largest |significance| within the peak */
  float zero2[2];     /* always 0 */
  uint32_t flags;     /* PIKORA_FLAG_WIDTH or 0 */
} PeakRecord;

#ifdef __cplusplus
static_assert(sizeof(CalPoly) == 40 && offsetof(CalPoly, count) == 4 &&
                  offsetof(CalPoly, coef) == 8 && offsetof(CalPoly, fallback) == 32 &&
                  offsetof(CalPoly, useFallback) == 36,
              "CalPoly layout is part of the library's interface");
static_assert(sizeof(PeakRecord) == 36 && offsetof(PeakRecord, energy) == 8 &&
                  offsetof(PeakRecord, zero1) == 12 && offsetof(PeakRecord, significance) == 20 &&
                  offsetof(PeakRecord, zero2) == 24 && offsetof(PeakRecord, flags) == 32,
              "PeakRecord layout is part of the library's interface");
#else
_Static_assert(sizeof(CalPoly) == 40 && offsetof(CalPoly, fallback) == 32, "CalPoly layout");
_Static_assert(sizeof(PeakRecord) == 36 && offsetof(PeakRecord, flags) == 32, "PeakRecord");
#endif

/* "_FindPeaks1@28": box-filter finder over counts[0..lastIndex]. Writes up to maxPeaks
 * channel numbers into positions (refine != 0: moved to the highest channel within +-4).
 * Returns the number written; 0 when the window (width rounded up to odd, at least 3) does
 * not fit the array, for null arrays or maxPeaks below 1. */
PIKORA_API int32_t FindPeaks1(int32_t lastIndex, const int32_t* counts, int32_t threshold,
                              int32_t width, int32_t* positions, int32_t maxPeaks,
                              int32_t refine) PIKORA_NOEXCEPT;

/* "_FindPeaks2@28": FindPeaks1 with the threshold raised by the mean absolute difference of
 * neighbouring channels, so noisy spectra need a larger response. Same result contract. */
PIKORA_API int32_t FindPeaks2(int32_t lastIndex, const int32_t* counts, int32_t threshold,
                              int32_t width, int32_t* positions, int32_t maxPeaks,
                              int32_t refine) PIKORA_NOEXCEPT;

/* "_PikoraTesk@32": detection-limit finder over counts[0..channels-1] from channel start,
 * with one window width per channel in widths[0..channels-1]. Writes up to maxPeaks
 * positions and net areas; returns the number written. 0 when the four start windows do
 * not fit, for null arrays, maxPeaks below 1, or a width below 1 at start or at the last
 * channel; a width below 1 or a step past the array on the way ends the scan. */
PIKORA_API int32_t PikoraTesk(int32_t channels, const int32_t* counts, int32_t start,
                              float threshold, const int32_t* widths, int32_t* positions,
                              float* areas, int32_t maxPeaks) PIKORA_NOEXCEPT;

/* "_FindPeaks2ndDiff@32": second-difference finder over counts[0..count-1], widths from the
 * two calibrations. Writes up to maxPeaks records into peaks and their number into *found
 * (0 first, whatever the status). Returns one of the status codes above: PIKORA_PEAKS_FULL
 * also when a peak is found and there is no room at all (maxPeaks < 1 or peaks null);
 * PIKORA_ERR_ALLOC also for null counts; PIKORA_ERR_CAL_TYPE also for a null calibration. */
PIKORA_API int32_t FindPeaks2ndDiff(int32_t count, const int32_t* counts, PeakRecord* peaks,
                                    int32_t maxPeaks, int32_t* found, float threshold,
                                    const CalPoly* energyCal,
                                    const CalPoly* widthCal) PIKORA_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PIKORA_PIKORA_H */
