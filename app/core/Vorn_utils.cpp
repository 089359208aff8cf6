/*
 * Converts between channels and energies with a polynomial of at most second degree, and finds its
 * coefficients from known points. The solvers write into the same coefficient structure that the
 * conversions read.
 */
#include "Vorn_utils.h"

#include <algorithm>
#include <cmath>

#include "Rounding.h"

double dEnergyFromChannel(int32_t ch, const CalibrationCoeffs& cal) {
  double c = ch;
  return (cal.a2 * c + cal.a1) * c + cal.a0;
}

int32_t lChannelFromEnergy(double E, const CalibrationCoeffs& cal) {
  // The root formula below would divide by zero here, so the line is inverted directly. With a
  // zero slope as well, the energy itself is taken as the channel.
  if (cal.a2 == 0.0) {
    double ch = cal.a1 != 0.0 ? (E - cal.a0) / cal.a1 : E;
    return roundToIntSaturated<int32_t>(ch);
  }
  double d = cal.a1 * cal.a1 - 4.0 * cal.a2 * (cal.a0 - E);
  if (d < 0.0) return 0;
  double s = std::sqrt(d);
  // With a2 = 1, a1 = a0 = 0 and E = 9, d is 36 and s is 6; r1 is -3 and out of range, so r2 = 3
  // is returned.
  int32_t r1 = roundToIntSaturated<int32_t>((-cal.a1 - s) / 2.0 / cal.a2);
  int32_t r2 = roundToIntSaturated<int32_t>((s - cal.a1) / 2.0 / cal.a2);
  // The bound is fixed, not the spectrum's channel count.
  return (r1 >= 0 && r1 < 8192) ? r1 : r2;
}

void Calib3Points(double x1, double y1, double x2, double y2, double x3, double y3,
                  CalibrationCoeffs& cal) {
  double den = (x1 - x2) * (x1 - x3) * (x2 - x3);
  if (den == 0.0) return;
  cal.a2 = ((y2 - y1) * x3 + (y1 - y3) * x2 + (y3 - y2) * x1) / den;
  cal.a1 = (x1 * x1 * (y2 - y3) + x3 * x3 * (y1 - y2) + x2 * x2 * (y3 - y1)) / den;
  cal.a0 = ((x3 - x1) * x1 * x3 * y2 + (x2 - x3) * x2 * x3 * y1 + (x1 - x2) * x1 * x2 * y3) / den;
}

void Calib2Points(double x1, double y1, double x2, double y2, CalibrationCoeffs& cal) {
  if (x2 - x1 == 0.0) return;
  cal.a2 = 0.0;
  cal.a1 = (y2 - y1) / (x2 - x1);
  cal.a0 = x2 > x1 ? y2 - cal.a1 * x2 : y1 - cal.a1 * x1;
}

float sTotalCountRate(std::span<const int32_t> lSpct, int32_t nChannels, float sLT) {
  if (sLT == 0.0f) return 0.0f;
  size_t n = nChannels > 0 ? std::min(lSpct.size(), static_cast<size_t>(nChannels)) : 0;
  double sum = 0.0;
  // Summed in double, as large counts could overflow a 32-bit total.
  for (size_t i = 0; i < n; ++i) sum += lSpct[i];
  return static_cast<float>(sum / sLT);
}
