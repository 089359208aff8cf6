/*
 * Works out where the vertical axis has its grid rows and labelled ticks, and where the alarm line
 * runs. verticalMarks() raises the full scale to a usable minimum and hands a copy of the inputs
 * to the routine for the scale mode, which appends to the result. Rows are measured upward from
 * bottom - 1, and the mark routines rely on the raised full scale for their divisions.
 */
#include "VerticalScale.h"

#include <algorithm>
#include <cmath>

#include "PlotScale.h"

namespace vistel4 {

namespace {

void logMarks(const VerticalInputs& in, VerticalMarks& out) {
  const int t = in.top, b = in.bottom;
  const double fs = double(std::max<int64_t>(in.fullScale, 1));
  const double L = std::log10(fs);
  // C is the number of decades rounded to the nearest whole. For a full scale of 1000, L and C are
  // 3, and in a plot 300 rows high the marks for 1, 10, 100 and 1000 stand 100 rows apart.
  const int64_t C = int64_t(std::trunc(L + 0.5));
  out.alarmRow =
      b -
      truncPixel(10.0 * std::log10(std::max(double(in.alarmLevel), 1.0)) * (b - t) / (10.0 * L)) -
      1;
  auto row = [&](double v) { return truncPixel(b - 1 - std::log10(v) * (b - t) / L); };
  int64_t d = 1;
  for (int64_t i = 0; i <= C; ++i, d *= 10) {
    const int y = row(double(d));
    if (in.grid) out.gridRows.push_back(y);
    if (in.ticks) out.ticks.push_back({y, d});
    if (in.grid) {
      for (int64_t k = 1; k <= 9; ++k) {
        if (double((k + 1) * d) > fs) return;  // no further minor lines nor decades
        out.gridRows.push_back(row(double(k * d)));
      }
    }
  }
}

void sqrtMarks(const VerticalInputs& in, VerticalMarks& out) {
  const int t = in.top, b = in.bottom;
  const int64_t fs = in.fullScale;
  const double R = std::sqrt(double(fs));
  out.alarmRow =
      b - truncPixel(std::sqrt(std::max(double(in.alarmLevel), 0.0)) * (b - t) / std::max(R, 1.0)) -
      1;
  auto row = [&](double v) { return truncPixel(b - 1 - std::sqrt(v) * (b - t) / R); };
  // m is the labelled value (0, 10, 100 and so on) and c the spacing of the minor lines above it.
  // They differ only in the first round, where m is 0 and c is 1.
  int64_t m = 0, c = 1;
  while (c < fs) {
    const int y = row(double(m));
    if (in.grid) out.gridRows.push_back(y);
    if (in.ticks) out.ticks.push_back({y, m});
    if (in.grid) {
      for (int64_t j = 1; j <= 9; ++j) {
        const int64_t w = j * c;
        const int yw = row(double(w));
        out.gridRows.push_back(yw);
        // With a full scale of 500 and c at 100, j = 5 is the first step with no room for another,
        // so 500 gets a tick and the marks end.
        if (w + c > fs) {  // the top line is labelled in any case
          out.ticks.push_back({yw, w});
          return;
        }
      }
    }
    m = m == 0 ? 10 : 10 * m;
    c *= 10;
  }
}

void linearMarks(const VerticalInputs& in, VerticalMarks& out) {
  const int t = in.top, b = in.bottom;
  const int64_t fs = in.fullScale;
  const int64_t h = b - t;
  // The line count follows the font height so labels do not crowd. A height of 300 with font
  // height 13 gives k = 7; a full scale of 1000 then gives 142, rounded to a step of 100 and 11
  // lines.
  const int64_t k = std::clamp<int64_t>(h / (3 * int64_t(std::max(1, in.fontH))), 2, 10);
  const int64_t s = roundToNiceNumber(fs / k);
  const int64_t lines = fs / s + 1;
  out.alarmRow = int(std::clamp<int64_t>(b - h * in.alarmLevel / fs - 1, -(1 << 28), 1 << 28));
  // Values by repeated addition of the step, whole numbers throughout.
  int64_t w = 0;
  for (int64_t i = 0; i < lines; ++i, w += s) {
    const int64_t y = b - (h * w / fs + 1);
    // The mark at the full scale itself falls on t - 1, so that row must be accepted.
    if (y < t - 1 || y > b) continue;
    if (in.grid) out.gridRows.push_back(int(y));
    if (in.ticks) out.ticks.push_back({int(y), w});
  }
}

}  // namespace

VerticalMarks verticalMarks(const VerticalInputs& in) {
  VerticalMarks out;
  VerticalInputs v = in;
  // A full scale of 1 would make the logarithm 0 and 0 would break the linear division, hence the
  // floor of 10.
  v.fullScale = std::max<int64_t>(in.fullScale, 10);
  if (in.ymode == 0)
    logMarks(v, out);
  else if (in.ymode == 2)
    sqrtMarks(v, out);
  else
    linearMarks(v, out);
  return out;
}

}  // namespace vistel4
