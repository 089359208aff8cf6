#pragma once
// The integer line rasteriser: one pixel per step of the major axis, the end point left
// out. The minor coordinate of step i is the nearest whole value of i * dMinor / n with
// ties going to the smaller coordinate, so every pixel is computed on its own: a line
// gives the same pixels whether or not it is clipped, and lines far outside the
// surface cost nothing beyond the clip's extent.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CanvasTypes.h"

namespace vistel4 {

namespace detail {
inline int64_t ceilDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if ((a % b) != 0 && a > 0) ++q;
  return q;
}
}  // namespace detail

// Calls f(x, y, i) for each pixel of the line (x0, y0)-(x1, y1) inside clip, where i is
// the pixel's step index from the start. Returns the number of steps of the whole line.
// `spread` widens each pixel across the minor axis (geometric pens): the pixel at minor
// coordinate m also covers m - spread / 2 .. m - spread / 2 + spread - 1.
template <class F>
int64_t rasterLine(int x0, int y0, int x1, int y1, const Rect& clip, int spread, F&& f) {
  const int64_t dx = int64_t(x1) - x0;
  const int64_t dy = int64_t(y1) - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
  if (n == 0 || clip.isEmpty()) return n;
  const int64_t a0 = xMajor ? x0 : y0;
  const int64_t b0 = xMajor ? y0 : x0;
  const int64_t da = xMajor ? dx : dy;
  const int64_t db = xMajor ? dy : dx;
  const int64_t aLo = xMajor ? clip.left : clip.top;
  const int64_t aHi = xMajor ? clip.right : clip.bottom;
  const int64_t bLo = xMajor ? clip.top : clip.left;
  const int64_t bHi = xMajor ? clip.bottom : clip.right;
  int64_t iFirst, iEnd;
  if (da > 0) {
    iFirst = aLo - a0;
    iEnd = aHi - a0;
  } else {
    iFirst = a0 - aHi + 1;
    iEnd = a0 - aLo + 1;
  }
  if (iFirst < 0) iFirst = 0;
  if (iEnd > n) iEnd = n;
  const int64_t sa = da > 0 ? 1 : -1;
  const int64_t lift = spread / 2;
  for (int64_t i = iFirst; i < iEnd; ++i) {
    const int64_t a = a0 + sa * i;
    const int64_t b = b0 + detail::ceilDiv(2 * i * db - n, 2 * n);
    for (int64_t k = 0; k < spread; ++k) {
      const int64_t m = b - lift + k;
      if (m < bLo || m >= bHi) continue;
      if (xMajor)
        f(int(a), int(m), i);
      else
        f(int(m), int(a), i);
    }
  }
  return n;
}

// True when step i of a line falls on an "on" part of the pattern (phase added first).
inline bool dashOn(const std::vector<int>& dashes, int period, int64_t i) {
  if (dashes.empty() || period <= 0) return true;
  int64_t p = i % period;
  for (size_t k = 0; k < dashes.size(); ++k) {
    if (p < dashes[k]) return (k % 2) == 0;
    p -= dashes[k];
  }
  return false;
}

}  // namespace vistel4
