/*
 * Turns counts and channels into a full scale, pixel rows and columns, and short number texts. A
 * drawing takes maxCount(), passes it to fullScale() and builds a PlotMapping from the result,
 * which then answers row and column queries without changing. When there are more channels than
 * pixels, compressedColumns() groups the channels instead of mapping each one.
 */
#include "PlotScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "PlotState.h"

namespace vistel4 {

int64_t maxCount(const PlotState& s) {
  if (s.data.empty()) return 0;
  // Starting from the first count rather than 0 keeps the maximum of an all-negative spectrum
  // negative.
  int32_t m = s.data.front();
  for (int32_t v : s.data) m = std::max(m, v);
  if (s.compareMode)
    for (size_t i = 0; i < s.data.size() && i < s.reference.size(); ++i)
      m = std::max(m, s.reference[i]);
  return m;
}

int64_t fullScale(int64_t maxv, int32_t yscale, int labelRoom, int plotHeight) {
  const int64_t h = std::max(1, plotHeight);
  const int64_t room = int64_t(std::max(0, labelRoom)) + 1;
  int64_t fs = maxv;
  if (yscale != 0) {
    // Widening before taking the absolute value keeps the most negative yscale from overflowing. A
    // yscale of -700 selects 1000.
    const int64_t want = std::llabs(int64_t(yscale));
    const auto it = std::find_if(kFullScaleTable.begin(), kFullScaleTable.end(),
                                 [&](int64_t e) { return e >= want; });
    if (it != kFullScaleTable.end()) fs = *it;
  } else {
    const int64_t m = std::llabs(maxv);
    // The label room is converted into counts at the candidate scale itself. With maxv 900, 49
    // pixels of labels and a height of 200, room is 50: 1000 fails because 900 + 250 is not below
    // it, and 1500 fits because 900 + 375 is.
    const auto it = std::find_if(kFullScaleTable.begin(), kFullScaleTable.end(),
                                 [&](int64_t e) { return m + e * room / h < e; });
    if (it != kFullScaleTable.end()) fs = *it;
  }
  // An empty or all-negative spectrum above every entry must not give a scale of 0 or 1.
  return std::max(fs, kFullScaleTable.front());
}

double transformValue(int16_t ymode, double v) {
  switch (ymode) {
    case kLinScale:
      return v;
    case kSqrtScale:
      return std::sqrt(std::max(v, 0.0));
    default:
      return 10.0 * std::log10(std::max(v, 1.0));
  }
}

int truncPixel(double v) {
  constexpr double kLimit = 1 << 28;
  if (!(v == v)) return 0;  // NaN
  return int(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

PlotMapping::PlotMapping(const Rect& plot, int32_t firstPoint, int32_t lastPoint, int16_t ymode,
                         int64_t fullScale)
    : plot_(plot),
      first_(firstPoint),
      span_(std::max<int64_t>(1, int64_t(lastPoint) - firstPoint)),
      ymode_(ymode) {
  ymax_ = transformValue(ymode, double(fullScale));
  // A full scale of 1 has a logarithm of 0, which height() would otherwise divide by.
  if (ymax_ == 0) ymax_ = 1;
}

int64_t PlotMapping::height(double count) const {
  return truncPixel(transformValue(ymode_, count) * double(plot_.bottom - plot_.top) / ymax_);
}

int PlotMapping::y(double count) const {
  // Only the top is limited. A negative count on the linear scale has a negative height and lands
  // below the bottom row.
  const int64_t y = int64_t(plot_.bottom - 1) - height(count);
  return int(std::max<int64_t>(y, plot_.top));
}

int PlotMapping::x(int64_t ch) const {
  // Multiplying before dividing keeps the fraction: channel 512 of 0 .. 1023 in 600 pixels gives
  // 300. The last point maps to plot_.right.
  const int64_t v = plot_.left + (ch - first_) * int64_t(plot_.right - plot_.left) / span_;
  return int(std::clamp<int64_t>(v, -(int64_t(1) << 28), int64_t(1) << 28));
}

std::vector<PixelColumn> compressedColumns(int left, int32_t firstPoint, int32_t lastPoint,
                                           int width) {
  std::vector<PixelColumn> out;
  const int64_t span = std::max<int64_t>(1, int64_t(lastPoint) - firstPoint);
  const int64_t w = width;
  int64_t err = 2 * w - span;
  int x = left;
  int64_t start = firstPoint;
  // Neighbouring columns share the channel that closed the first of them, which keeps the drawn
  // line connected. Channels 0 .. 4 in width 2 start with an error of 0 and give the columns 0 ..
  // 0, 0 .. 2 and 2 .. 4.
  for (int64_t c = firstPoint; c <= lastPoint; ++c) {
    if (err >= 0) {
      out.push_back({x++, start, c});
      start = c;
      err -= 2 * span;
    }
    err += 2 * w;
  }
  // The channels after the last closing one would be lost: they join the last column.
  if (!out.empty()) out.back().lastChannel = lastPoint;
  return out;
}

int64_t roundToNiceNumber(int64_t n) {
  int64_t q = n;
  int64_t scale = 1;
  // The loop leaves a value of 10 whole. For 37 it leaves q = 3 and scale = 10, so the result is
  // 50.
  while (q > 10) {
    q /= 10;
    scale *= 10;
  }
  if (q >= 3 && q <= 7)
    q = 5;
  else if (q == 8 || q == 9)
    q = 10;
  return std::max<int64_t>(1, q * scale);
}

std::string formatG4(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 4);
  // to_chars writes no terminating zero, so the string's end comes from r.ptr.
  return std::string(buf, r.ptr);
}

std::string formatInt(int64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace vistel4
