#pragma once
// Energy scale: conversions between channel and energy, the two- and three-point
// solvers and the total count rate.
#include <cstdint>
#include <span>

#include "CalibrationCoeffs.h"

// (a2·ch + a1)·ch + a0, whatever bCalibrated says.
double dEnergyFromChannel(int32_t ch, const CalibrationCoeffs& cal);
// The channel of an energy, halves to even; with a quadratic term the root in 0..8191 if
// the first one is, else the other; 0 below the vertex. Saturates at the 32-bit range.
int32_t lChannelFromEnergy(double E, const CalibrationCoeffs& cal);
// The quadratic through three (channel, energy) points; cal unchanged when two channels
// coincide. bCalibrated is never touched.
void Calib3Points(double x1, double y1, double x2, double y2, double x3, double y3,
                  CalibrationCoeffs& cal);
// The straight line through two points (a2 = 0), offset taken at the larger channel;
// cal unchanged when the channels coincide.
void Calib2Points(double x1, double y1, double x2, double y2, CalibrationCoeffs& cal);
// Counts of channels 0 .. nChannels-1 per second of live time; 0 when sLT is 0.
float sTotalCountRate(std::span<const int32_t> lSpct, int32_t nChannels, float sLT);
