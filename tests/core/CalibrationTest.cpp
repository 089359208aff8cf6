// Energy scale conversions, the two solvers and the total count rate.
#include <gtest/gtest.h>

#include <vector>

#include "Vorn_utils.h"

namespace {

const CalibrationCoeffs kLinear{0, 0.0, 2.5, 0.0};

TEST(EnergyScale, ChannelAndEnergy) {
  EXPECT_DOUBLE_EQ(dEnergyFromChannel(100, kLinear), 250.0);
  CalibrationCoeffs q{-1, 3.0, 2.5, 0.0001};
  EXPECT_DOUBLE_EQ(dEnergyFromChannel(500, q), 3.0 + 1250.0 + 25.0);

  struct Case {
    double energy;
    CalibrationCoeffs cal;
    int32_t channel;
  } cases[] = {
      {251.25, kLinear, 100},                // 100.5 -> even 100
      {253.75, kLinear, 102},                // 101.5 -> even 102
      {250.0, {0, 0.0, 0.0, 0.0}, 250},      // no slope: the energy itself
      {1278.0, {0, 3.0, 2.5, 0.0001}, 500},  // small a2: the second root
      {100.0, {0, 1000.0, 1.0, 0.001}, 0},   // below the vertex
      {-100.0, {0, 0.0, 1.0, 0.001}, -113},  // first root far below 0 -> second root
      {1e300, kLinear, 2147483647},          // saturates
  };
  for (const auto& c : cases) EXPECT_EQ(lChannelFromEnergy(c.energy, c.cal), c.channel) << c.energy;
}

TEST(EnergyScale, NegativeQuadraticTakesFirstRootInRange) {
  // a2 < 0: r1 is the root near (E - a0)/a1 when it lies in 0..8191.
  CalibrationCoeffs cal{0, 0.0, 2.0, -0.0001};
  int32_t ch = lChannelFromEnergy(dEnergyFromChannel(1000, cal), cal);
  EXPECT_EQ(ch, 1000);
}

TEST(Solvers, TwoPoints) {
  CalibrationCoeffs cal{-1, 7.0, 8.0, 9.0};
  Calib2Points(100, 250, 100, 300, cal);
  EXPECT_EQ(cal.a0, 7.0);
  EXPECT_EQ(cal.a1, 8.0);
  EXPECT_EQ(cal.a2, 9.0);
  Calib2Points(100, 250, 200, 500, cal);
  EXPECT_DOUBLE_EQ(cal.a0, 0.0);
  EXPECT_DOUBLE_EQ(cal.a1, 2.5);
  EXPECT_EQ(cal.a2, 0.0);
  EXPECT_EQ(cal.bCalibrated, -1) << "the solvers never touch the flag";
  Calib2Points(200, 510, 100, 250, cal);  // offset from the larger channel (point 1)
  EXPECT_DOUBLE_EQ(cal.a1, 2.6);
  EXPECT_DOUBLE_EQ(cal.a0, 510 - 2.6 * 200);
}

TEST(Solvers, ThreePoints) {
  CalibrationCoeffs cal{0, 0, 0, 0};
  Calib3Points(100, 254, 500, 1278, 1500, 3978, cal);
  EXPECT_NEAR(cal.a0, 3.0, 1e-9);
  EXPECT_NEAR(cal.a1, 2.5, 1e-12);
  EXPECT_NEAR(cal.a2, 0.0001, 1e-15);
  CalibrationCoeffs same{0, 1, 2, 3};
  Calib3Points(100, 254, 100, 1278, 1500, 3978, same);
  EXPECT_EQ(same.a0, 1);
  EXPECT_EQ(same.a1, 2);
  EXPECT_EQ(same.a2, 3);
  EXPECT_EQ(same.bCalibrated, 0);
}

TEST(TotalCountRate, CountsOnlyChannelsInUse) {
  std::vector<int32_t> spectrum(16385, 0);
  for (int i = 0; i < 1024; ++i) spectrum[static_cast<size_t>(i)] = 2;
  for (int i = 1024; i < 16385; ++i) spectrum[static_cast<size_t>(i)] = 1000;  // stale tail
  EXPECT_FLOAT_EQ(sTotalCountRate(spectrum, 1024, 4.0f), 512.0f);
  EXPECT_FLOAT_EQ(sTotalCountRate(spectrum, 1024, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(sTotalCountRate(spectrum, 0, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(sTotalCountRate(spectrum, 99999, 1.0f), 2048.0f + 1000.0f * 15361);
  std::vector<int32_t> big(16384, 2147483647);
  EXPECT_FLOAT_EQ(sTotalCountRate(big, 16384, 1.0f), 2147483647.0f * 16384);
}

}  // namespace
