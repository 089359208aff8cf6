// The connection without widgets: DetectorPath, the identity read, the opening steps, the
// auto-connect decision and its high-voltage switch-on, and a lost link.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "Connection.h"
#include "ScriptedMsgBox.h"
#include "../settings/RecordingDeviceIO.h"

using namespace vorn::forms;

namespace {

// Follows a connection through its life, using free functions on a shared Globals: a stored path
// is parsed, the auto-connect decides, the analyser is opened and identified, its high voltage may
// be switched on, and a lost link is closed. RecordingDeviceIO gives the replies and records the
// calls, and ScriptedMsgBox keeps the messages shown. The date format is passed in as a function,
// so the expected dates do not depend on the machine. Several tests set just the device handle,
// because a nonzero handle is what counts as connected.
std::string isoDate(int y, int m, int d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
  return b;
}

// An empty address stands for a path that cannot be used; the type is then not compared, so its
// value in such a case has no effect.
struct PathCase {
  const char* name;
  const char* path;
  int32_t type;
  const char* address;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ConnectionDetectorPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ConnectionDetectorPath, Parse) {
  const PathCase& c = GetParam();
  const DetectorTarget t = ParseDetectorPath(c.path);
  EXPECT_EQ(t.address, c.address);
  if (*c.address) {
    EXPECT_EQ(t.type, c.type);
  }
  // Ties the two functions together: the auto-connect may try a path exactly when parsing it gives
  // an address, and otherwise finishes without an attempt.
  EXPECT_EQ(AutoConnectDecision(false, false, c.path),
            *c.address ? AutoConnectAction::Attempt : AutoConnectAction::Finish);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ConnectionDetectorPath,
    ::testing::Values(PathCase{"Hid", "HID:dev0", 1, "dev0"},
                      PathCase{"Usb", "USB:usb-1-2", 2, "usb-1-2"},
                      PathCase{"Ethernet", "ETH:10.0.0.5", 3, "10.0.0.5"},
                      PathCase{"EthernetWithPort", "ETH:127.0.0.1:8888", 3, "127.0.0.1:8888"},
                      PathCase{"EthernetEmpty", "ETH:", 3, ""},
                      PathCase{"OtherPrefix", "SIM:/data/demo.spe", 0, ""},
                      PathCase{"LowerCasePrefix", "eth:10.0.0.5", 0, ""},
                      PathCase{"Empty", "", 0, ""},
                      PathCase{"Short", "ET", 0, ""}),
    [](const ::testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

// The reverse of ParseDetectorPath for types 1 to 3. Any other type tested here gives an empty
// path, which the auto-connect later takes as nothing to connect to.
TEST(ConnectionDetectorPathFor, PrefixByTypeAndBlanksTrimmed) {
  EXPECT_EQ(DetectorPathFor(1, "a"), "HID:a");
  EXPECT_EQ(DetectorPathFor(2, " usb-1 "), "USB:usb-1");
  EXPECT_EQ(DetectorPathFor(3, "10.0.0.5  "), "ETH:10.0.0.5");
  EXPECT_EQ(DetectorPathFor(999, "/data/demo.spe"), "");
  EXPECT_EQ(DetectorPathFor(7, "x"), "");
}

// The first flag wins over the second: with both set the answer is Stop and not Finish. A usable
// path is given each time, so the result comes from the flags.
TEST(ConnectionAutoConnect, CancelAndExistingConnectionEndTheAttempts) {
  EXPECT_EQ(AutoConnectDecision(true, false, "ETH:1.2.3.4"), AutoConnectAction::Stop);
  EXPECT_EQ(AutoConnectDecision(true, true, "ETH:1.2.3.4"), AutoConnectAction::Stop);
  EXPECT_EQ(AutoConnectDecision(false, true, "ETH:1.2.3.4"), AutoConnectAction::Finish);
}

// A date is formatted only if it is a real calendar day: 29 February exists in 2024 but not in
// 2023. Anything else comes back as it was read, so the user still sees what the analyser sent.
TEST(ConnectionIdentity, DatesAndVersion) {
  EXPECT_EQ(FormatDeviceDate("20240229", isoDate), "2024-02-29");
  EXPECT_EQ(FormatDeviceDate("20230229", isoDate), "20230229") << "no such day";
  EXPECT_EQ(FormatDeviceDate("20231301", isoDate), "20231301");
  EXPECT_EQ(FormatDeviceDate("2023", isoDate), "2023");
  EXPECT_EQ(FormatDeviceDate("2023x101", isoDate), "2023x101");
  EXPECT_EQ(FormatDeviceDate("", isoDate), "");
  // Starting from -1 shows that both numbers are really written. A third part as in "V3.3.1" is
  // ignored, and a missing minor number becomes 0 and does not keep the 3 from before.
  int16_t major = -1, minor = -1;
  ParseFirmwareVersion("V3.3.1", major, minor);
  EXPECT_EQ(major, 3);
  EXPECT_EQ(minor, 3);
  ParseFirmwareVersion("V12", major, minor);
  EXPECT_EQ(major, 12);
  EXPECT_EQ(minor, 0);
  major = 5;
  ParseFirmwareVersion("1.4", major, minor);
  EXPECT_EQ(major, 5) << "no V: the major number is left";
  EXPECT_EQ(minor, 4);
}

struct OpenFixture : ::testing::Test {
  Globals g;
  RecordingDeviceIO io;
  ScriptedMsgBox boxes;
  void SetUp() override {
    io.setText(PAR_DEVICE_NAME, "Analyser");
    io.setText(PAR_SERIAL_NUMBER, "10000042");
    io.setText(PAR_FIRMWARE_VERSION, "V3.4.0");
    io.setText(PAR_FIRMWARE_DATE, "20200102");
    io.setText(PAR_PRODUCTION_DATE, "20190304");
  }
};

using ConnectionOpen = OpenFixture;

// Parameter 23 is written before the identity is read. The serial number goes to two places, the
// device's own and the one that belongs to the spectrum.
TEST_F(ConnectionOpen, OpensWritesParameter23AndReadsTheIdentity) {
  EXPECT_TRUE(OpenAnalyser(g, io, "10.0.0.5", 3, true, isoDate));
  EXPECT_EQ(io.calls, (std::vector<std::string>{"OpenDevice 10.0.0.5 3", "SetParam 23 = 256",
                                                "GetParam 0 (64)", "GetParam 1 (64)",
                                                "GetParam 4 (64)", "GetParam 2 (64)",
                                                "GetParam 3 (64)"}));
  EXPECT_TRUE(g.gConnected);
  EXPECT_EQ(g.gDeviceHandle, 77);
  EXPECT_EQ(g.gDeviceSerial, "10000042");
  EXPECT_EQ(g.gProductionDate, "2019-03-04");
  EXPECT_EQ(g.gFirmwareDate, "2020-01-02");
  EXPECT_EQ(g.gFirmwareMajor, 3);
  EXPECT_EQ(g.gFirmwareMinor, 4);
  EXPECT_EQ(g.gSpectrumDeviceSerial, "10000042");
  EXPECT_TRUE(boxes.Shown().empty());
}

// The old name is planted so that a failed read cannot leave it standing for the new analyser. The
// failure costs one message but not the connection: the function still returns true.
TEST_F(ConnectionOpen, FailedIdentityReadIsReportedAndLeftEmpty) {
  g.gDeviceName = "previous";
  io.getResult[PAR_DEVICE_NAME] = ERR_RECEIVE_FAILED;
  EXPECT_TRUE(OpenAnalyser(g, io, "x", 3, true, isoDate));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Failed to receive data from device");
  EXPECT_EQ(g.gDeviceName, "");
  EXPECT_EQ(g.gDeviceSerial, "10000042") << "the reading goes on";
}

// An open counts as successful only with a good result code and a nonzero handle, so the cases
// break one of the two at a time.
struct OpenFailCase {
  const char* name;
  int32_t rc;
  int32_t handle;
  bool messages;
  const char* text;  // nullptr: no message
};

void PrintTo(const OpenFailCase& c, std::ostream* os) { *os << c.name; }

class ConnectionOpenFails : public OpenFixture,
                            public ::testing::WithParamInterface<OpenFailCase> {};

TEST_P(ConnectionOpenFails, NotConnected) {
  const OpenFailCase& c = GetParam();
  io.result["OpenDevice"] = c.rc;
  // Most cases deliver handle 77 together with an error code; the zero expected below proves that
  // such a handle is not taken over.
  io.openHandle = c.handle;
  EXPECT_FALSE(OpenAnalyser(g, io, "10.0.0.5", 3, c.messages, isoDate));
  EXPECT_FALSE(g.gConnected);
  EXPECT_EQ(g.gDeviceHandle, 0);
  EXPECT_EQ(io.calls.size(), 1u) << "nothing after a failed open";
  if (c.text) {
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, c.text);
    EXPECT_EQ(boxes.Shown()[0].icon(), vbCritical);
  } else {
    EXPECT_TRUE(boxes.Shown().empty());
  }
}

// A code without a text leaves the part after the colon empty, and a null handle has no code to
// explain, so its message has no colon at all. The auto-connect passes false for messages and
// fails in silence.
INSTANTIATE_TEST_SUITE_P(
    Failures, ConnectionOpenFails,
    ::testing::Values(
        OpenFailCase{"Refused", ERR_CONNECTION_FAILED, 77, true, "Could not open MCA: Connection failed"},
        OpenFailCase{"CodeOutsideTheTable", 5, 77, true, "Could not open MCA: "},
        OpenFailCase{"NullHandle", ERR_NONE, 0, true, "Could not open MCA"},
        OpenFailCase{"SilentFromAutoConnect", ERR_CONNECTION_FAILED, 77, false, nullptr}),
    [](const ::testing::TestParamInfo<OpenFailCase>& i) { return std::string(i.param.name); });

// False means here that nothing new was opened, not that there is no connection: gConnected is
// true afterwards, and the existing handle is not touched by any call.
TEST_F(ConnectionOpen, AlreadyConnectedOpensNothing) {
  g.gDeviceHandle = 5;
  EXPECT_FALSE(OpenAnalyser(g, io, "x", 3, true, isoDate));
  EXPECT_TRUE(g.gConnected);
  EXPECT_TRUE(io.calls.empty());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Already connected");
  EXPECT_EQ(boxes.Shown()[0].icon(), vbExclamation);
}

// The switch-on goes only to the analyser the auto-connect opened itself.
TEST_F(ConnectionOpen, HighVoltageOnlyToTheAnalyserOpenedByTheAutoConnect) {
  g.gDeviceHandle = 77;
  EXPECT_TRUE(AutoConnectSwitchOnHV(g, io, 77));
  EXPECT_EQ(io.writes(), (std::vector<std::string>{"SetParam 22 = 1"}));
  EXPECT_EQ(g.gAnalyserSettings.HVOn, 1);

  io.calls.clear();
  // HVOn is set back so that a refused switch-on that still changed it would show. The handle 0 in
  // the second refusal stands for an auto-connect that opened nothing.
  g.gAnalyserSettings.HVOn = 0;
  g.gDeviceHandle = 78;  // another analyser, opened from the menu
  EXPECT_FALSE(AutoConnectSwitchOnHV(g, io, 77));
  EXPECT_FALSE(AutoConnectSwitchOnHV(g, io, 0));
  EXPECT_TRUE(io.calls.empty());
  EXPECT_EQ(g.gAnalyserSettings.HVOn, 0);
}

// The voltage the analyser holds is the one switched on: outside the limit, nothing goes.
TEST_F(ConnectionOpen, NoSwitchOnAtAVoltageOutsideTheLimit) {
  g.gDeviceHandle = 77;
  g.gAnalyserSettings.HVMax = 1500.0f;
  // NaN compares false with any number, so a plain "greater than the limit" test would let it
  // through; the check has to refuse it too.
  for (float volts : {1500.5f, std::nanf("")}) {
    SCOPED_TRACE(volts);
    // Emptied in each round, so the count of one message applies to this voltage alone.
    boxes.Clear();
    g.gAnalyserSettings.HighVoltage = volts;
    EXPECT_FALSE(AutoConnectSwitchOnHV(g, io, 77));
    EXPECT_TRUE(io.calls.empty());
    EXPECT_EQ(g.gAnalyserSettings.HVOn, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].prompt.find("limit of 1500 V"), std::string::npos)
        << boxes.Shown()[0].prompt;
  }
  // The limit itself is still allowed: 1500.0 is switched on, 1500.5 was not.
  g.gAnalyserSettings.HighVoltage = 1500.0f;
  EXPECT_TRUE(AutoConnectSwitchOnHV(g, io, 77));
  EXPECT_EQ(io.writes(), (std::vector<std::string>{"SetParam 22 = 1"}));
}

// Here the write itself is refused by the analyser; the message joins the fixed text with the text
// of the error code.
TEST_F(ConnectionOpen, FailedSwitchOnIsReported) {
  g.gDeviceHandle = 77;
  io.setResult[PAR_HV_ON] = ERR_MCA_FAILURE;
  EXPECT_FALSE(AutoConnectSwitchOnHV(g, io, 77));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Failed to turn High Voltage ON: MCA failure");
}

// The function closes the device, then the handle and both flags are down, so later polls find no
// connection. The measured spectrum is the user's data and has to survive the loss.
TEST_F(ConnectionOpen, LostLinkClosesOnceAndKeepsTheSpectrum) {
  g.gDeviceHandle = 77;
  g.gConnected = g.gAcquiring = true;
  g.gSpectrum[10] = 1234;
  ReportLinkLost(g, io, ERR_RECEIVE_FAILED);
  EXPECT_EQ(io.calls, (std::vector<std::string>{"CloseDevice"}));
  EXPECT_EQ(g.gDeviceHandle, 0);
  EXPECT_FALSE(g.gConnected);
  EXPECT_FALSE(g.gAcquiring);
  EXPECT_EQ(g.gSpectrum[10], 1234);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt,
            "Connection to the MCA lost: Failed to receive data from device");
}

}  // namespace
