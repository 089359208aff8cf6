#pragma once
// The calibration record: energy = (a2·ch + a1)·ch + a0. Copied whole between windows.
#include <cstdint>

struct CalibrationCoeffs {
  int16_t bCalibrated = 0;  // 0 or -1 (true): the coefficients come from a calibration
  double a0 = 0.0;          // offset, keV
  double a1 = 0.0;          // slope, keV per channel
  double a2 = 0.0;          // quadratic term, keV per channel squared
};
