// Writing the settings record back: the order of the writes for each kind of analyser, the
// high-voltage limit, and what Apply and Store tell the user.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "AnalyserSettingsService.h"
#include "RecordingDeviceIO.h"
#include "ScriptedMsgBox.h"

using namespace vorn::forms;

namespace {

// Shared by every suite below; the aliases only give the tests their own suite names. Each test
// starts with a connected device and a full settings record, mostly of distinct values, so that a
// value sent under the wrong parameter number shows up in the recorded calls.
struct ApplyFixture : ::testing::Test {
  Globals g;
  RecordingDeviceIO io;
  // Holds on to g and io, so both must be declared before it.
  AnalyserSettingsService service{g, io};
  ScriptedMsgBox boxes;
  void SetUp() override {
    g.gDeviceHandle = 77;
    g.gChannels = 4096;
    // Only the last three numbers are sent, as [0, 2.5, 0].
    g.gCalibration = {-1, 0.0, 2.5, 0.0};
    AnalyserSettings& a = g.gAnalyserSettings;
    a.AcqMode = 0;
    a.PresetTime = 100.0f;
    a.DwellTime = 0.5f;
    a.PresetCounts = 5000;
    a.PresetFlags = 3;
    a.CoarseGain = 2;
    a.FineGain = 300;
    a.DigitalGain = 1;
    a.RiseTime = 40;
    a.FlatTop = 10;
    a.PoleZero = 600;
    a.Threshold = 20;
    a.LLD = 30;
    a.ULD = 4000;
    a.SCALow = 200;
    a.SCAHigh = 300;
    a.CountsLowerChannel = 1000;
    a.CountsUpperChannel = 1100;
    a.Polarity = 1;
    a.BLREnable = -1;
    a.PUREnable = 0;
    a.HighVoltage = 650.0f;
    // Above the 650 V asked for, so the voltage passes the limit unless a test changes one of the
    // two.
    a.HVMax = 1500.0f;
    a.HVOn = 1;
    a.LTTrim = 500;
    a.AnalogPZ = 1200;
    a.PURGuard = 11;
    a.TRPGuard = 12;
    a.BLRRate = 7;
    a.GPIO1Function = 3;
    a.GPIO1Negative = -1;
    a.GPIO2Function = 4;
    a.GPIO2Negative = 0;
    a.HVInhibitEnable = 1;
    a.HVInhibitNegative = -1;
  }
};

using ApplyChangesOrder = ApplyFixture;

TEST_F(ApplyChangesOrder, AnalyserWithEveryCapabilityInPhaMode) {
  g.gDeviceCaps = 0xFF7;
  EXPECT_TRUE(service.ApplyChanges().ok());
  // In this mode parameter 9 carries the preset time, and 7 and 8 carry LLD and ULD. A negative
  // GPIO polarity adds 0x8000, sign-extended to 32 bits: function 3 becomes 0xffff8003, while
  // function 4 with positive polarity stays 0x4. Parameter 30 is sent twice, early on and again
  // after the two GPIO writes.
  const std::vector<std::string> golden = {
      "SetParam 6 = 4096",        "SetParam 26 = 4096",       "SetParam 5 = 0",
      "SetParam 30 = 3",          "SetParam 28 = 5000",       "SetParam 31 = 1000",
      "SetParam 32 = 1100",       "SetParam 13 = 2",          "SetParam 14 = 300",
      "SetParam 12 = 1",          "SetParam 15 = 40",         "SetParam 16 = 10",
      "SetParam 17 = 600",        "SetParam 18 = 20",         "SetParam 9 = 100f",
      "SetParam 7 = 30",          "SetParam 8 = 4000",        "SetParam 11 = 1",
      "SetParam 19 = -1",         "SetParam 20 = 0",          "SetParam 21 = 650f",
      "SetParam 22 = 1",          "SetParam 25 = [0, 2.5, 0]", "SetParam 41 = 500",
      "SetParam 36 = 1200",       "SetParam 39 = 11",         "SetParam 40 = 12",
      "SetParam 50 = 7",          "SetParam 48 = 0xffff8003", "SetParam 49 = 0x4",
      "SetParam 30 = 3",          "SetParam 51 = 0xffff8001"};
  EXPECT_EQ(io.calls, golden);
}

TEST_F(ApplyChangesOrder, OldFirmwareWithLegacyGpio) {
  g.gDeviceCaps = 5 | CAP_LEGACY_GPIO;
  g.gAnalyserSettings.PresetFlags = PF_TIME_PRESET;  // real time
  g.gAnalyserSettings.GPIO1Function = 1;
  service.ApplyChanges();
  // Without the preset flags capability, parameter 10 takes the place of 30, 28, 31 and 32 and
  // carries 0 for real time. The legacy GPIO capability sends the first function alone, as
  // parameter 34, with no polarity.
  const std::vector<std::string> golden = {
      "SetParam 6 = 4096",  "SetParam 26 = 4096", "SetParam 5 = 0",     "SetParam 10 = 0",
      "SetParam 13 = 2",    "SetParam 14 = 300",  "SetParam 12 = 1",    "SetParam 15 = 40",
      "SetParam 16 = 10",   "SetParam 17 = 600",  "SetParam 18 = 20",   "SetParam 9 = 100f",
      "SetParam 7 = 30",    "SetParam 8 = 4000",  "SetParam 11 = 1",    "SetParam 19 = -1",
      "SetParam 20 = 0",    "SetParam 21 = 650f", "SetParam 22 = 1",    "SetParam 25 = [0, 2.5, 0]",
      "SetParam 34 = 1"};
  EXPECT_EQ(io.calls, golden);
}

TEST_F(ApplyChangesOrder, McsModeWithoutCountsWindow) {
  g.gDeviceCaps = 3;  // preset flags, no counts window
  g.gAnalyserSettings.AcqMode = 1;
  service.ApplyChanges();
  // Without a counts window of its own, the device gets 1000 and 1100 through parameters 7 and 8,
  // and later 200 and 300 through the same two. The order therefore decides which pair remains.
  // Parameter 9 now carries the dwell time of 0.5 instead of the preset time.
  const std::vector<std::string> golden = {
      "SetParam 6 = 4096",  "SetParam 26 = 4096", "SetParam 5 = 1",     "SetParam 30 = 3",
      "SetParam 28 = 5000", "SetParam 7 = 1000",  "SetParam 8 = 1100",  "SetParam 13 = 2",
      "SetParam 14 = 300",  "SetParam 12 = 1",    "SetParam 15 = 40",   "SetParam 16 = 10",
      "SetParam 17 = 600",  "SetParam 18 = 20",   "SetParam 9 = 0.5f",  "SetParam 7 = 200",
      "SetParam 8 = 300",   "SetParam 11 = 1",    "SetParam 19 = -1",   "SetParam 20 = 0",
      "SetParam 21 = 650f", "SetParam 22 = 1",    "SetParam 25 = [0, 2.5, 0]"};
  EXPECT_EQ(io.calls, golden);
}

TEST_F(ApplyChangesOrder, LiveTimeBaseWithoutPresetFlags) {
  g.gDeviceCaps = 5;
  g.gAnalyserSettings.PresetFlags = PF_LIVE_TIME | PF_TIME_PRESET;
  service.ApplyChanges();
  // Index 3 is the fourth call, right after parameters 6, 26 and 5. Live time sends 1, where real
  // time sends 0.
  EXPECT_EQ(io.calls[3], "SetParam 10 = 1");
}

TEST_F(ApplyChangesOrder, NothingWithoutADevice) {
  g.gDeviceHandle = 0;
  g.gDeviceCaps = 0xFF7;
  // Having no device is not a failure here: both calls succeed without sending anything.
  EXPECT_TRUE(service.ApplyChanges().ok());
  EXPECT_TRUE(service.ApplyCalibration().ok());
  EXPECT_TRUE(io.calls.empty());
}

// The advanced Apply alone: one write per capability bit.
struct AdvancedCase {
  const char* name;
  int32_t caps;
  int32_t gpio1, gpio1Neg, inhibit, inhibitNeg;
  // The complete list of expected calls, so an extra write fails the case as well as a missing
  // one.
  std::vector<std::string> golden;
};

void PrintTo(const AdvancedCase& c, std::ostream* os) { *os << c.name; }

// ApplyFixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ApplyAdvancedWrites : public ApplyFixture,
                            public ::testing::WithParamInterface<AdvancedCase> {};

TEST_P(ApplyAdvancedWrites, Golden) {
  const AdvancedCase& c = GetParam();
  // Only the first GPIO and the inhibit settings vary. The second GPIO keeps function 4 and
  // positive polarity from the fixture, which is why "SetParam 49 = 0x4" recurs in the GPIO cases.
  g.gDeviceCaps = c.caps;
  g.gAnalyserSettings.GPIO1Function = c.gpio1;
  g.gAnalyserSettings.GPIO1Negative = c.gpio1Neg;
  g.gAnalyserSettings.HVInhibitEnable = c.inhibit;
  g.gAnalyserSettings.HVInhibitNegative = c.inhibitNeg;
  service.ApplyAdvanced();
  EXPECT_EQ(io.calls, c.golden);
}

// The capability bits alone decide what is sent: "None" has settings filled in but no advanced
// bit, so nothing goes out. With both GPIO bits set, the legacy write of parameter 34 is absent.
// The inhibit is written even when it is off, with its polarity kept: 0 and negative gives
// 0xffff8000.
INSTANTIATE_TEST_SUITE_P(
    Caps, ApplyAdvancedWrites,
    ::testing::Values(
        AdvancedCase{"None", 7, 3, -1, 1, -1, {}},
        AdvancedCase{"GpioPositive", CAP_GPIO, 3, 0, 0, 0,
                     {"SetParam 48 = 0x3", "SetParam 49 = 0x4", "SetParam 30 = 3"}},
        AdvancedCase{"GpioWinsOverLegacy", CAP_GPIO | CAP_LEGACY_GPIO, 3, -1, 0, 0,
                     {"SetParam 48 = 0xffff8003", "SetParam 49 = 0x4", "SetParam 30 = 3"}},
        AdvancedCase{"InhibitOffNegative", CAP_HV_INHIBIT, 0, 0, 0, -1,
                     {"SetParam 51 = 0xffff8000"}},
        AdvancedCase{"InhibitOnPositive", CAP_HV_INHIBIT, 0, 0, 1, 0, {"SetParam 51 = 0x1"}},
        AdvancedCase{"TrimAndPz", CAP_LT_TRIM | CAP_ANALOG_PZ, 0, 0, 0, 0,
                     {"SetParam 41 = 500", "SetParam 36 = 1200"}}),
    [](const ::testing::TestParamInfo<AdvancedCase>& i) { return std::string(i.param.name); });

TEST_F(ApplyChangesOrder, AdvancedApplyWithoutDeviceSendsAndIsRefused) {
  g.gDeviceHandle = 0;
  g.gDeviceCaps = CAP_LT_TRIM;
  const ApplyOutcome out = service.ApplyAdvanced();
  // Unlike ApplyChanges(), this path does not stop at a zero handle. The write reaches the IO
  // layer, and its failure comes back in the outcome.
  EXPECT_EQ(io.calls, (std::vector<std::string>{"SetParam 41 = 500"}));
  EXPECT_FALSE(out.ok());
}

TEST_F(ApplyChangesOrder, CalibrationAlone) {
  g.gCalibration = {-1, 1.25, 0.5, 1e-6};
  EXPECT_TRUE(service.ApplyCalibration().ok());
  EXPECT_EQ(io.calls, (std::vector<std::string>{"SetParam 25 = [1.25, 0.5, 1e-06]"}));
}

// The detector's high-voltage limit: never exceeded by any write sequence.
struct VoltageCase {
  const char* name;
  float voltage, limit;
  // Covers the voltage write and the switching on together; neither may happen without the other.
  bool sent;
  // The default fits the cases above the limit and those that are not finite. The negative ones
  // override it, because their refusal names the bound of 0 V.
  const char* told = "limit of 1500 V";  // in the refusal
};

void PrintTo(const VoltageCase& c, std::ostream* os) { *os << c.name; }

class ApplyHighVoltageLimit : public ApplyFixture,
                              public ::testing::WithParamInterface<VoltageCase> {};

TEST_P(ApplyHighVoltageLimit, ApplyChanges) {
  const VoltageCase& c = GetParam();
  g.gDeviceCaps = 0xFF7;
  g.gAnalyserSettings.HighVoltage = c.voltage;
  g.gAnalyserSettings.HVMax = c.limit;
  const ApplyOutcome out = service.ApplyChanges();
  // The blank after the number ends it, so the check matches parameter 21 with whatever value was
  // sent.
  EXPECT_EQ(io.called("SetParam 21 "), c.sent);
  // An accepted voltage must leave no refusal at all, so the other writes of the full sequence
  // have to succeed too.
  EXPECT_EQ(out.refusals.empty(), c.sent);
  if (!c.sent) {
    EXPECT_NE(out.Text().find(c.told), std::string::npos) << out.Text();
  }
  // Switched on only together with the voltage asked for.
  EXPECT_EQ(io.called("SetParam 22 = 1"), c.sent);
  if (!c.sent) {
    EXPECT_NE(out.Text().find("The high voltage was not switched on."), std::string::npos)
        << out.Text();
    // Turning a supply off must always be possible.
    io.calls.clear();
    // The voltage is still out of range in this second run and is refused again, yet the write
    // that switches off must go out.
    g.gAnalyserSettings.HVOn = 0;
    service.ApplyChanges();
    EXPECT_FALSE(io.called("SetParam 21 "));
    EXPECT_TRUE(io.called("SetParam 22 = 0"));
  }
}

// The limit itself is allowed, and so is 0 V. NaN compares false with every number, so a test for
// "above the limit" alone would let it through; the accepted range has to be checked in a way that
// NaN fails.
INSTANTIATE_TEST_SUITE_P(
    Voltages, ApplyHighVoltageLimit,
    ::testing::Values(VoltageCase{"Below", 650.0f, 1500.0f, true},
                      VoltageCase{"AtTheLimit", 1500.0f, 1500.0f, true},
                      VoltageCase{"JustAbove", 1500.5f, 1500.0f, false},
                      VoltageCase{"FarAbove", 3000.0f, 1500.0f, false},
                      VoltageCase{"NotANumber", std::nanf(""), 1500.0f, false},
                      VoltageCase{"Infinite", INFINITY, 1500.0f, false},
                      VoltageCase{"Zero", 0.0f, 1500.0f, true},
                      // Unsigned tenths of a volt: -1 V would leave as 4294967286.
                      VoltageCase{"Negative", -1.0f, 1500.0f, false, "-1 V is below 0 V"},
                      VoltageCase{"NegativeInfinite", -INFINITY, 1500.0f, false, "below 0 V"}),
    [](const ::testing::TestParamInfo<VoltageCase>& i) { return std::string(i.param.name); });

using StoreButton = ApplyFixture;

TEST_F(StoreButton, SavedOnlyWhenEverythingSucceeded) {
  g.gDeviceCaps = 0xFF7;
  EXPECT_TRUE(service.StoreButton());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Settings successfully saved into device's permanent memory.");
  EXPECT_EQ(boxes.Shown()[0].icon(), vbInformation);
  // Saving comes last, after the parameter writes, so that the permanent memory receives the new
  // values.
  EXPECT_EQ(io.calls.back(), "SaveSettings");
}

TEST_F(StoreButton, RefusedWriteIsNamed) {
  g.gDeviceCaps = 0xFF7;
  // Makes the write of this one parameter fail, while the others still succeed. The message must
  // then name the setting and the reason.
  io.setResult[PAR_RISE_TIME] = ERR_INVALID_PARAMETER;
  EXPECT_FALSE(service.StoreButton());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string& text = boxes.Shown()[0].prompt;
  // rfind() with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(text.rfind("Failed to save settings into device's permanent memory.", 0), 0u);
  EXPECT_NE(text.find("rise time: Invalid parameter"), std::string::npos) << text;
}

TEST_F(StoreButton, FailedSaveIsNamed) {
  g.gDeviceCaps = 0xFF7;
  // Here the parameter writes succeed and the save itself fails, so the message carries the error
  // of the save.
  io.result["SaveSettings"] = ERR_MCA_FAILURE;
  EXPECT_FALSE(service.StoreButton());
  EXPECT_NE(boxes.Shown()[0].prompt.find("MCA failure"), std::string::npos);
}

TEST_F(StoreButton, VoltageAboveTheLimitIsNamedAndNotSent) {
  g.gDeviceCaps = 0xFF7;
  g.gAnalyserSettings.HighVoltage = 2000.0f;
  EXPECT_FALSE(service.StoreButton());
  // A refused voltage makes the button fail although no write to the device was rejected.
  EXPECT_FALSE(io.called("SetParam 21 "));
  const std::string& text = boxes.Shown()[0].prompt;
  EXPECT_NE(text.find("2000 V is above the limit of 1500 V"), std::string::npos) << text;
}

TEST_F(StoreButton, WithoutDeviceReportsTheFailedSave) {
  g.gDeviceHandle = 0;
  EXPECT_FALSE(service.StoreButton());
  // Without a device the parameter writes are skipped, but the save is still attempted, and its
  // failure is what the user is told. Otherwise the button would claim a success.
  EXPECT_EQ(io.calls, (std::vector<std::string>{"SaveSettings"}));
  EXPECT_EQ(boxes.Shown()[0].prompt.rfind("Failed to save settings", 0), 0u);
}

using ApplyButton = ApplyFixture;

TEST_F(ApplyButton, NoPresetAsksAndNoWritesNothing) {
  // This flag only chooses the time base and sets no preset, so the question must still appear.
  g.gAnalyserSettings.PresetFlags = PF_LIVE_TIME;
  // The answer is queued beforehand, because the box opens inside ApplyButton().
  boxes.Answer(vbNo);
  EXPECT_FALSE(service.ApplyButton());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt,
            "Please notice that no Aqcuisition Preset mode has been selected.\r\n"
            "The MCA will be set to count forever. Continue?");
  EXPECT_EQ(boxes.Shown()[0].buttons(), vbYesNo);
  EXPECT_TRUE(io.calls.empty());
}

TEST_F(ApplyButton, NoPresetAndYesWrites) {
  g.gAnalyserSettings.PresetFlags = 0;
  boxes.Answer(vbYes);
  EXPECT_TRUE(service.ApplyButton());
  EXPECT_TRUE(io.called("SetParam 6 = 4096"));
  EXPECT_EQ(boxes.Shown().size(), 1u) << "a clean apply shows nothing more";
}

TEST_F(ApplyButton, ExternalControlAsksNothing) {
  // External control counts as a way to end the measurement, so the warning about counting forever
  // does not apply.
  g.gAnalyserSettings.PresetFlags = PF_EXTERNAL_CONTROL;
  EXPECT_TRUE(service.ApplyButton());
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ApplyButton, FailedWriteIsReported) {
  io.setResult[PAR_THRESHOLD] = ERR_RECEIVE_FAILED;
  // The result is true despite the failed write; false is what a declined question gives. The
  // failure reaches the user only through the box, unlike StoreButton(), which also returns false.
  EXPECT_TRUE(service.ApplyButton());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].prompt.find("threshold: Failed to receive data from device"),
            std::string::npos);
}

}  // namespace
