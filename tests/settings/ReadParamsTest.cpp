// The read-back of the analyser settings: the order of the exchanges for each kind of
// analyser, the decoding of each answer, and the values a refused read leaves.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "AnalyserSettingsService.h"
#include "RecordingDeviceIO.h"

namespace {

// An analyser that answers every parameter the program reads, with distinct values.
void answerEverything(RecordingDeviceIO& io) {
  // Each answer is 100 plus its id, so a field filled from the wrong parameter shows up at once.
  // The lower level has id 7 and must arrive as 107, and the counts upper channel has id 132 minus
  // 100, or 32.
  for (int id : {PAR_CHANNELS, PAR_ACQ_MODE, PAR_PRESET_FLAGS, PAR_LIVE_TIME_MODE,
                 PAR_INPUT_COUNTS, PAR_PUR_GUARD, PAR_TRP_GUARD, PAR_LT_TRIM, PAR_ANALOG_PZ,
                 PAR_BLR_RATE, PAR_GPIO1, PAR_GPIO2, PAR_HV_INHIBIT, PAR_PRESET_COUNTS,
                 PAR_COARSE_GAIN, PAR_FINE_GAIN, PAR_DIGITAL_GAIN, PAR_RISE_TIME, PAR_FLAT_TOP,
                 PAR_POLE_ZERO, PAR_THRESHOLD, PAR_LOWER_LEVEL, PAR_UPPER_LEVEL,
                 PAR_COUNTS_LOWER_CHANNEL, PAR_COUNTS_UPPER_CHANNEL, PAR_POLARITY,
                 PAR_BLR_ENABLE, PAR_PUR_ENABLE, PAR_HV_ON, PAR_CLOCK_FREQUENCY, PAR_HV_MAX,
                 PAR_LEGACY_GPIO1})
    io.setInt(id, 100 + id);
  // These calls must follow the loop, because setInt replaces the earlier answer. The ids set here
  // are ones whose value is checked, scaled or split into bits by the read, where 100 plus the id
  // would not do.
  io.setInt(PAR_CHANNELS, 8192);
  io.setInt(PAR_PRESET_FLAGS, 3);
  io.setInt(PAR_HV_ON, 1);
  io.setInt(PAR_HV_MAX, 25000);
  io.setInt(PAR_CLOCK_FREQUENCY, 40000000);
  // The preset time and the high voltage travel as floats. They are missing from the integer loop
  // because the fake stores raw bytes, and an integer's bytes would read back as a meaningless
  // float.
  io.setFloat(PAR_PRESET_TIME, 300.0f);
  io.setFloat(PAR_HIGH_VOLTAGE, 650.0f);
  io.setCalibration(1.0f, 0.5f, 0.001f);
}

// Refuses ids 26 to 99, as the device library does for firmware 1.4.
void refuseNewIds(RecordingDeviceIO& io) {
  // An id without an entry is answered with ERR_INVALID_PARAMETER, and erasing an absent id does
  // nothing, so the gaps in the range do no harm. The calibration, id 25, stays answered.
  for (int id = 26; id <= 99; ++id) io.params.erase(id);
}

// The test framework builds a new fixture for each test, so changes to the answers or the globals
// do not leak into the next one. The service is declared last because members are initialised in
// declaration order and it is built from g and io.
struct ReadFixture : ::testing::Test {
  Globals g;
  RecordingDeviceIO io;
  AnalyserSettingsService service{g, io};
  void SetUp() override {
    // The handle must not be zero: the fake refuses GetParam on handle 0 with ERR_INVALID_HANDLE,
    // and no answer would reach the service.
    g.gDeviceHandle = 77;
    answerEverything(io);
  }
  // Sets what the read uses to tell analysers apart, so it has to run before ReadParams. In these
  // tests the first two characters of the serial number stand for the model, and the firmware
  // version decides together with them.
  void connectAs(const std::string& serial, int16_t major, int16_t minor) {
    g.gDeviceSerial = serial;
    g.gFirmwareMajor = major;
    g.gFirmwareMinor = minor;
  }
};

using ReadParamsOrder = ReadFixture;

// The golden list fixes the order as well as the set of reads. Id 9 appears twice because the
// preset time and the dwell time are both filled from it, and 7 and 8 appear twice because they
// serve the LLD and ULD as well as the SCA window. Ids 10 and 34 are absent: they are fallbacks,
// asked for only when 30 or 48 is refused.
TEST_F(ReadParamsOrder, AnalyserAnsweringEverything) {
  connectAs("10123456", 3, 3);
  service.ReadParams();
  const std::vector<int32_t> golden = {6,  5,  30, 35, 39, 40, 41, 36, 50, 48, 49, 51,
                                       9,  9,  28, 13, 14, 12, 15, 16, 17, 18, 7,  8,
                                       7,  8,  31, 32, 11, 19, 20, 21, 22, 25, 42, 44};
  EXPECT_EQ(io.readIds(), golden);
  EXPECT_TRUE(io.called("GetParam 25 (12)")) << "the calibration is read with size 12";
  // The whole mask is compared, so an extra capability fails the test just as a missing one does.
  // 0xFF7 is bits 0 to 11 without bit 3.
  EXPECT_EQ(g.gDeviceCaps, 0xFF7);
  EXPECT_EQ(g.gChannels, 8192);
  EXPECT_EQ(g.gAnalyserSettings.FineGainMax, 16383);
  // The answer counts tenths of a volt: 25000 becomes 2500.
  EXPECT_FLOAT_EQ(g.gAnalyserSettings.HVMax, 2500.0f);
  EXPECT_EQ(g.gAnalyserSettings.ClockFrequency, 40000000);
  EXPECT_FLOAT_EQ(g.gAnalyserSettings.PresetTime, 300.0f);
  EXPECT_FLOAT_EQ(g.gAnalyserSettings.DwellTime, 300.0f);
  EXPECT_FLOAT_EQ(g.gAnalyserSettings.HighVoltage, 650.0f);
  EXPECT_EQ(g.gAnalyserSettings.LLD, 107);
  EXPECT_EQ(g.gAnalyserSettings.SCAHigh, 108);
  EXPECT_EQ(g.gAnalyserSettings.CountsUpperChannel, 132);
  EXPECT_DOUBLE_EQ(g.gCalibration.a1, 0.5);
}

// Refused reads change the sequence. After 30 is refused, id 10 is asked and the preset flags are
// built from its answer of 1; after 48 is refused, this model tries 34, and 49 and 51 are skipped.
// The counts window ids 31 and 32 are not asked for at all.
TEST_F(ReadParamsOrder, OldFirmwareLegacyModel) {
  connectAs("13000001", 1, 4);
  refuseNewIds(io);
  io.setInt(PAR_LIVE_TIME_MODE, 1);
  // The two values set beforehand separate two rules for a refused read. PresetCounts keeps its
  // 555, while PURGuard, an optional field, is cleared from 9 to 0.
  g.gAnalyserSettings.PresetCounts = 555;
  g.gAnalyserSettings.PURGuard = 9;
  service.ReadParams();
  const std::vector<int32_t> golden = {6,  5,  30, 10, 35, 39, 40, 41, 36, 50, 48, 34, 9, 9,
                                       28, 13, 14, 12, 15, 16, 17, 18, 7,  8,  7,  8,  11,
                                       19, 20, 21, 22, 25, 42, 44};
  EXPECT_EQ(io.readIds(), golden);
  const AnalyserSettings& a = g.gAnalyserSettings;
  EXPECT_EQ(g.gDeviceCaps, 5);
  EXPECT_EQ(a.PresetFlags, PF_LIVE_TIME | PF_TIME_PRESET);
  EXPECT_EQ(a.PURGuard, 0);
  EXPECT_EQ(a.PresetCounts, 555) << "a refused direct read keeps the field";
  EXPECT_EQ(a.CountsLowerChannel, 0);
  EXPECT_EQ(a.ClockFrequency, 25000000);
  EXPECT_FLOAT_EQ(a.HVMax, 1500.0f);
  EXPECT_EQ(a.FineGainMax, 4095);
}

// When GPIO1 is refused on a model other than the legacy one, the remaining GPIO and inhibit reads
// are dropped too. GPIO2 and the inhibit would still be answered here, so the zero counts show
// that the service did not ask.
TEST_F(ReadParamsOrder, OtherModelNeverReadsTheLegacyGpio) {
  connectAs("12000001", 2, 0);
  io.params.erase(PAR_GPIO1);
  service.ReadParams();
  const auto ids = io.readIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), PAR_LEGACY_GPIO1), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), PAR_GPIO2), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), PAR_HV_INHIBIT), 0);
  EXPECT_EQ(g.gDeviceCaps & (CAP_GPIO | CAP_LEGACY_GPIO | CAP_HV_INHIBIT), 0);
}

// The legacy answer is translated and not copied: 7 becomes function 1. Only the legacy capability
// bit is tested, so other bits may change without breaking this test.
TEST_F(ReadParamsOrder, LegacyGpioOnLegacyModel) {
  connectAs("13000001", 2, 0);
  io.params.erase(PAR_GPIO1);
  io.setInt(PAR_LEGACY_GPIO1, 7);
  service.ReadParams();
  EXPECT_EQ(g.gAnalyserSettings.GPIO1Function, 1);
  EXPECT_TRUE(g.gDeviceCaps & CAP_LEGACY_GPIO);
}

// The simulated analyser: preset flags 3, GPIO reads that succeed without a value, and
// several parameters answered without writing anything.
TEST_F(ReadParamsOrder, SimulatedAnalyser) {
  connectAs("12345678", 1, 0);
  // These ids are refused outright, unlike the next group, which reports success but leaves the
  // caller's buffer as it was.
  for (int id : {PAR_INPUT_COUNTS, PAR_PUR_GUARD, PAR_TRP_GUARD, PAR_LT_TRIM, PAR_ANALOG_PZ,
                 PAR_BLR_RATE, PAR_HV_INHIBIT, PAR_HV_MAX})
    io.params.erase(id);
  io.answerWithoutValue = {PAR_GPIO1, PAR_GPIO2, PAR_PRESET_COUNTS, PAR_COUNTS_LOWER_CHANNEL,
                           PAR_COUNTS_UPPER_CHANNEL, PAR_CLOCK_FREQUENCY};
  AnalyserSettings& a = g.gAnalyserSettings;
  // The seeds make an unwritten buffer visible. The preset counts and the counts window keep 42, 5
  // and 6, but GPIO1Function goes from 9 to 0, so its field is set even when the answer carried no
  // value. The clock falls back to 25000000 as it does for a refused read.
  a.PresetCounts = 42;
  a.CountsLowerChannel = 5;
  a.CountsUpperChannel = 6;
  a.GPIO1Function = 9;
  service.ReadParams();
  // 0x207 is bits 0, 1, 2 and 9.
  EXPECT_EQ(g.gDeviceCaps, 0x207);
  EXPECT_EQ(a.PresetFlags, 3);
  EXPECT_EQ(a.GPIO1Function, 0);
  EXPECT_EQ(a.GPIO1Negative, 0);
  EXPECT_EQ(a.GPIO2Function, 0);
  EXPECT_EQ(a.PresetCounts, 42);
  EXPECT_EQ(a.CountsLowerChannel, 5);
  EXPECT_EQ(a.CountsUpperChannel, 6);
  EXPECT_EQ(a.ClockFrequency, 25000000);
  EXPECT_EQ(a.FineGainMax, 4095);
  EXPECT_FLOAT_EQ(a.HVMax, 1500.0f);
}

// The counts window needs both of its channels. With the upper one refused, the lower channel's
// answer of 131 is discarded as well and the window takes the LLD and ULD, 107 and 108.
TEST_F(ReadParamsOrder, CountsWindowFromTheLevelsWhenItsUpperChannelIsRefused) {
  connectAs("10000000", 3, 0);
  io.params.erase(PAR_COUNTS_UPPER_CHANNEL);
  service.ReadParams();
  const auto ids = io.readIds();
  // The slice starts at the 23rd read, the first request for id 7, and holds eight reads. Ids 7
  // and 8 come a third time after 32 is refused, to fill the counts window. A read added earlier
  // in the sequence shifts these positions.
  const std::vector<int32_t> tail(ids.begin() + 22, ids.begin() + 30);
  EXPECT_EQ(tail, (std::vector<int32_t>{7, 8, 7, 8, 31, 32, 7, 8}));
  EXPECT_FALSE(g.gDeviceCaps & CAP_COUNTS_WINDOW);
  EXPECT_EQ(g.gAnalyserSettings.CountsLowerChannel, g.gAnalyserSettings.LLD);
  EXPECT_EQ(g.gAnalyserSettings.CountsUpperChannel, g.gAnalyserSettings.ULD);
}

// One answer and the field it becomes.
struct DecodeCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores only.
  const char* name;
  const char* serial;
  int16_t major, minor;
  int32_t id;
  int32_t answer;  // refused when `refused`
  bool refused;
  // Picks the one field to check. A plain function pointer lets rows about different fields share
  // one test body.
  int32_t (*pick)(const Globals&);
  int32_t expected;
};

// The test framework finds this overload by the argument's type and prints the case name in its
// messages in place of the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

int32_t gpio1Function(const Globals& g) { return g.gAnalyserSettings.GPIO1Function; }
int32_t gpio1Negative(const Globals& g) { return g.gAnalyserSettings.GPIO1Negative; }
int32_t gpio2Negative(const Globals& g) { return g.gAnalyserSettings.GPIO2Negative; }
int32_t inhibitEnable(const Globals& g) { return g.gAnalyserSettings.HVInhibitEnable; }
int32_t inhibitNegative(const Globals& g) { return g.gAnalyserSettings.HVInhibitNegative; }
// The cast drops any fraction, which loses nothing for the whole volts used in the table.
int32_t hvMax(const Globals& g) { return static_cast<int32_t>(g.gAnalyserSettings.HVMax); }
int32_t clock(const Globals& g) { return g.gAnalyserSettings.ClockFrequency; }
int32_t fineGainMax(const Globals& g) { return g.gAnalyserSettings.FineGainMax; }
int32_t hvOn(const Globals& g) { return g.gAnalyserSettings.HVOn; }
int32_t channels(const Globals& g) { return g.gChannels; }

// ReadFixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class ReadParamsDecode : public ReadFixture, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(ReadParamsDecode, FieldFromAnswer) {
  const DecodeCase& c = GetParam();
  connectAs(c.serial, c.major, c.minor);
  // Changes one answer among the full set that SetUp prepared, so the outcome depends on that id
  // together with the serial number and firmware of the row.
  if (c.refused)
    io.params.erase(c.id);
  else
    io.setInt(c.id, c.answer);
  service.ReadParams();
  EXPECT_EQ(c.pick(g), c.expected);
}

// In the GPIO and inhibit answers bit 15 means negative and is stored as -1: 0x8005 gives function
// 5 and negative -1, and set bits above bit 15 do not disturb this. A maximum voltage of zero or
// less counts as refused and gives 1500. The model rows test the fine gain limit, which depends on
// serial number and firmware; their channel answer of 1024 is only a valid filler.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReadParamsDecode,
    ::testing::Values(
        DecodeCase{"Gpio1NegativeFunction5", "10", 3, 0, PAR_GPIO1, 0x8005, false, gpio1Function, 5},
        DecodeCase{"Gpio1NegativeBit", "10", 3, 0, PAR_GPIO1, 0x8005, false, gpio1Negative, -1},
        DecodeCase{"Gpio1Positive", "10", 3, 0, PAR_GPIO1, 5, false, gpio1Negative, 0},
        DecodeCase{"Gpio2HighBitsNegative", "10", 3, 0, PAR_GPIO2, static_cast<int32_t>(0xFFFF8003u), false, gpio2Negative, -1},
        DecodeCase{"InhibitEnableBit0", "10", 3, 0, PAR_HV_INHIBIT, 0x8001, false, inhibitEnable, 1},
        DecodeCase{"InhibitNegative", "10", 3, 0, PAR_HV_INHIBIT, 0x8000, false, inhibitNegative, -1},
        DecodeCase{"HvMaxTenthsOfAVolt", "10", 3, 0, PAR_HV_MAX, 25000, false, hvMax, 2500},
        DecodeCase{"HvMaxZero", "10", 3, 0, PAR_HV_MAX, 0, false, hvMax, 1500},
        DecodeCase{"HvMaxNegative", "10", 3, 0, PAR_HV_MAX, -30000, false, hvMax, 1500},
        DecodeCase{"HvMaxRefused", "10", 3, 0, PAR_HV_MAX, 0, true, hvMax, 1500},
        DecodeCase{"ClockZero", "10", 3, 0, PAR_CLOCK_FREQUENCY, 0, false, clock, 25000000},
        DecodeCase{"ClockRefused", "10", 3, 0, PAR_CLOCK_FREQUENCY, 0, true, clock, 25000000},
        DecodeCase{"Model11Firmware32", "11", 3, 2, PAR_CHANNELS, 1024, false, fineGainMax, 4095},
        DecodeCase{"Model11Firmware33", "11", 3, 3, PAR_CHANNELS, 1024, false, fineGainMax, 16383},
        DecodeCase{"Model08Firmware40", "08", 4, 0, PAR_CHANNELS, 1024, false, fineGainMax, 16383},
        DecodeCase{"Model12Firmware50", "12", 5, 0, PAR_CHANNELS, 1024, false, fineGainMax, 4095},
        DecodeCase{"ShortSerial", "1", 5, 0, PAR_CHANNELS, 1024, false, fineGainMax, 4095},
        // The high-voltage status carries ramping and inhibit bits: only "on" is a setting.
        DecodeCase{"HvStatusOnRamping", "10", 3, 0, PAR_HV_ON, HV_ON | HV_RAMPING, false, hvOn, 1},
        DecodeCase{"HvStatusRampingOnly", "10", 3, 0, PAR_HV_ON, HV_RAMPING, false, hvOn, 0},
        DecodeCase{"HvStatusInhibited", "10", 3, 0, PAR_HV_ON, HV_INHIBITED | HV_ON, false, hvOn, 1},
        DecodeCase{"HvStatusAllBits", "10", 3, 0, PAR_HV_ON, 7, false, hvOn, 1},
        // A channel count the arrays cannot hold is no channel count.
        DecodeCase{"ChannelsTooMany", "10", 3, 0, PAR_CHANNELS, 100000, false, channels, 1024},
        DecodeCase{"ChannelsNegative", "10", 3, 0, PAR_CHANNELS, -5, false, channels, 1024},
        DecodeCase{"ChannelsLargest", "10", 3, 0, PAR_CHANNELS, 16384, false, channels, 16384}),
    [](const ::testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

using ReadParamsKeeps = ReadFixture;

// All four values differ from what the analyser would send, so a partial overwrite or a reset to
// defaults would be noticed.
TEST_F(ReadParamsKeeps, CalibrationWhenItsReadIsRefused) {
  connectAs("10", 3, 0);
  io.params.erase(PAR_ENERGY_CALIBRATION);
  g.gCalibration = {-1, 3.0, 0.25, 0.0001};
  service.ReadParams();
  EXPECT_EQ(g.gCalibration.bCalibrated, -1);
  EXPECT_DOUBLE_EQ(g.gCalibration.a0, 3.0);
  EXPECT_DOUBLE_EQ(g.gCalibration.a1, 0.25);
  EXPECT_DOUBLE_EQ(g.gCalibration.a2, 0.0001);
}

TEST_F(ReadParamsKeeps, CalibratedFlagWhenTheCoefficientsArrive) {
  connectAs("10", 3, 0);
  g.gCalibration.bCalibrated = -1;
  service.ReadParams();
  EXPECT_EQ(g.gCalibration.bCalibrated, -1);
  EXPECT_DOUBLE_EQ(g.gCalibration.a0, 1.0);
  EXPECT_NEAR(g.gCalibration.a2, 0.001, 1e-9);
}

// The stored state is set to 1 first, so a refused read that was taken as "off" would fail here.
TEST_F(ReadParamsKeeps, HvOnWhenItsReadIsRefused) {
  connectAs("10", 3, 0);
  io.params.erase(PAR_HV_ON);
  g.gAnalyserSettings.HVOn = 1;
  service.ReadParams();
  EXPECT_EQ(g.gAnalyserSettings.HVOn, 1);
}

// An analyser that stops answering after the channel count: the optional fields and their
// capability bits go, the rest keep their values.
TEST_F(ReadParamsKeeps, EarlierValuesWhenTheAnalyserFallsSilent) {
  connectAs("10", 3, 0);
  // The first read fills the fields with real answers, and the copies taken after it are the
  // reference for the second.
  service.ReadParams();
  const AnalyserSettings before = g.gAnalyserSettings;
  const CalibrationCoeffs cal = g.gCalibration;
  // Erasing from a map invalidates the iterator to the erased entry, so the loop continues from
  // the one that erase returns.
  for (auto it = io.params.begin(); it != io.params.end();)
    it = it->first == PAR_CHANNELS ? std::next(it) : io.params.erase(it);
  service.ReadParams();
  const AnalyserSettings& a = g.gAnalyserSettings;
  EXPECT_EQ(g.gDeviceCaps, 5);
  EXPECT_EQ(a.PURGuard, 0);
  EXPECT_EQ(a.GPIO1Function, 0);
  EXPECT_EQ(a.CoarseGain, before.CoarseGain);
  EXPECT_FLOAT_EQ(a.HighVoltage, before.HighVoltage);
  EXPECT_EQ(a.HVOn, before.HVOn);
  EXPECT_DOUBLE_EQ(g.gCalibration.a1, cal.a1);
  // The maximum voltage is not kept: it drops from 2500 to the default, as for any refused read of
  // it.
  EXPECT_FLOAT_EQ(a.HVMax, 1500.0f);
}

// A lower channel count from the analyser leaves no counts of the longer spectrum behind.
TEST(ReadParamsChannels, LowerCountClearsTheCountsBeyondIt) {
  Globals g;
  RecordingDeviceIO io;
  answerEverything(io);
  g.gDeviceHandle = 77;
  // The old channel count has to be higher than the new one, since the drop is what triggers the
  // clearing.
  g.gChannels = 16384;
  std::fill(g.gSpectrum.begin(), g.gSpectrum.end(), 9);
  // With 1001 channels, index 1000 is the last valid count and keeps its 9, while everything from
  // index 1001 to the end of the array must be zero.
  io.setInt(PAR_CHANNELS, 1001);
  AnalyserSettingsService(g, io).ReadParams();
  EXPECT_EQ(g.gChannels, 1001);
  EXPECT_EQ(g.gSpectrum[1000], 9);
  EXPECT_EQ(std::count(g.gSpectrum.begin() + 1001, g.gSpectrum.end(), 0),
            static_cast<long>(g.gSpectrum.size()) - 1001);

  // The count now rises from 1001 to 4096. The array is filled again first, so any clearing would
  // show as a lost 9.
  std::fill(g.gSpectrum.begin(), g.gSpectrum.end(), 9);
  io.setInt(PAR_CHANNELS, 4096);
  AnalyserSettingsService(g, io).ReadParams();
  EXPECT_EQ(g.gSpectrum[16384], 9) << "a higher count clears nothing";
}

}  // namespace
