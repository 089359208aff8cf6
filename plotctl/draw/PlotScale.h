#pragma once
// The vertical full scale, the value transform of each scale mode and the mappings from
// channels and counts to pixels. Products are taken in 64 bits and every divisor is
// guarded, so no count, range or size can divide by zero or overflow.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CanvasTypes.h"

namespace vistel4 {

struct PlotState;

// The candidate full scales, smallest first.
inline constexpr std::array<int64_t, 42> kFullScaleTable = {
    10,       20,        30,        40,        50,        60,        100,      150,      200,
    250,      300,       400,       500,       1000,      1500,      2000,     3000,     4000,
    5000,     10000,     20000,     30000,     40000,     50000,     100000,   200000,   300000,
    400000,   500000,    1000000,   2000000,   3000000,   5000000,   10000000, 20000000, 30000000,
    50000000, 100000000, 200000000, 300000000, 500000000, 1000000000};

// The largest count of all channels (and of the reference in compare mode); 0 for none.
int64_t maxCount(const PlotState& s);

// The full scale: the first table entry at or above |yscale| when it is fixed, else the
// first that leaves labelRoom + 1 pixels above maxv in a plot of plotHeight pixels; the
// data maximum when no entry fits. Never below the smallest entry.
int64_t fullScale(int64_t maxv, int32_t yscale, int labelRoom, int plotHeight);

// Linear: v; square root: sqrt(max(v, 0)); logarithmic (and any other mode):
// 10 log10(max(v, 1)).
double transformValue(int16_t ymode, double v);

// Whole pixel of a real coordinate, truncated toward zero, kept within a range that
// integer pixel arithmetic can use.
int truncPixel(double v);

// The mappings of one drawing over the plot rectangle.
class PlotMapping {
 public:
  PlotMapping(const Rect& plot, int32_t firstPoint, int32_t lastPoint, int16_t ymode,
              int64_t fullScale);

  // Row of a count: (b - 1) - trunc(T(v) (b - t) / T(FS)), never above t.
  int y(double count) const;
  // Column of a channel: l + (ch - first) (r - l) / span.
  int x(int64_t ch) const;
  // Height in pixels of a count above the row below the plot: trunc(T(v) (b - t) / T(FS)).
  int64_t height(double count) const;
  int64_t span() const { return span_; }
  double ymax() const { return ymax_; }
  const Rect& plot() const { return plot_; }

 private:
  Rect plot_;
  int32_t first_;
  int64_t span_;
  int16_t ymode_;
  double ymax_;
};

// One pixel column of a range drawn narrower than its channels: the column at x covers
// channels first .. last (a column starts at the channel that closed the one before; the
// last column also takes the channels after its closing one, up to the last point).
struct PixelColumn {
  int x = 0;
  int64_t firstChannel = 0;
  int64_t lastChannel = 0;
};
// The columns of firstPoint .. lastPoint in width pixels from left, stepped like a line
// (error term 2 width - span, one column whenever it is not negative).
std::vector<PixelColumn> compressedColumns(int left, int32_t firstPoint, int32_t lastPoint,
                                           int width);

// Rounds a step to 1, 2, 5 or 10 times a power of ten (the leading digit part after
// whole divisions by ten: 3 .. 7 give 5, 8 and 9 give 10); at least 1.
int64_t roundToNiceNumber(int64_t n);

// "%.4g" without depending on the C locale.
std::string formatG4(double v);
std::string formatInt(int64_t v);

}  // namespace vistel4
