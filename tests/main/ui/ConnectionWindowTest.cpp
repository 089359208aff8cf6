// Connecting, acquiring and polling through the main window, offscreen: the simulated
// analyser of the real device library end to end, then the auto-connect, the instrument's
// safety and a lost link against a recording analyser.
#include <QApplication>
#include <QLabel>
#include <ostream>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <numeric>
#include <set>

#include "../../settings/RecordingDeviceIO.h"
#include "../../settings/SimulatorSearchOnly.h"
#include "Info.h"
#include "ModalRunner.h"
#include "PumpEvents.h"
#include "ScriptedMsgBox.h"
#include "Scope.h"
#include "TopLevelFixture.h"
#include "frmAutoConnect.h"
#include "frmDevices.h"

using namespace vorn::forms;
using vorn_test::TopLevelTest;

namespace {

// The int64_t seed makes accumulate add in 64 bits; a plain 0 would sum in int. An empty spectrum
// gives 0, so a cleared spectrum and one that was never read look the same to the tests.
int64_t total(const Globals& g) {
  return std::accumulate(g.gSpectrum.begin(), g.gSpectrum.end(), int64_t{0});
}

// The window with a modal-window script and message boxes answered by a script.
class ConnectionWindowBase : public TopLevelTest {
 protected:
  // A skip in the base SetUp only returns from that function, so each level asks IsSkipped() again
  // before it installs anything of its own.
  void SetUp() override {
    TopLevelTest::SetUp();
    if (IsSkipped()) return;
    // The hook gets every modal dialog, tells them apart by type, presses a button on it and hands
    // back its result. It runs inside the call that opens the dialog, so a test sets pickRow and
    // duringChooser before it triggers the menu.
    previousHook_ = SetModalHook([this](QDialog& d) {
      if (auto* chooser = qobject_cast<frmDevices*>(&d)) {
        chooserSeen = true;
        // Runs before a row is chosen, so whatever the callback does, such as a connection made by
        // a timer tick, is already in effect when Open is pressed.
        if (duringChooser) duringChooser();
        // A row outside the list leads to Cancel. That covers the -1 a test sets on purpose and
        // also an empty list, where topLevelItem(0) would return null.
        if (pickRow >= 0 && pickRow < chooser->lvDevices->topLevelItemCount()) {
          chooser->lvDevices->topLevelItem(pickRow)->setSelected(true);
          chooser->cmdOpen->click();
        } else {
          chooser->cmdCancel->click();
        }
        return d.result();
      }
      if (auto* info = qobject_cast<Info*>(&d)) {
        // The texts are copied before the dialog is closed. Tests use them by position: 0 name, 1
        // serial number, 2 production date, 3 firmware version, 4 firmware date.
        infoTexts = {info->lblDevName->text().toStdString(), info->lblSerial->text().toStdString(),
                     info->lblProdDate->text().toStdString(), info->lblFWvers->text().toStdString(),
                     info->lblFWdate->text().toStdString()};
        info->cmdClose->click();
        return d.result();
      }
      // ADD_FAILURE records the failure without leaving the lambda, which still has to return a
      // value; 0 is what a rejected dialog returns.
      ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString();
      return 0;
    });
  }
  // The window goes first, while the modal hook and the device are still installed, so anything it
  // does on its way out finds both. Only then are they taken away.
  void TearDown() override {
    window_.reset();
    SetModalHook(previousHook_);
    SetDeviceIO(nullptr);
    TopLevelTest::TearDown();
  }
  std::string panel(int n) {
    return window_->model().at(TopLevelModel::Panel(n)).text.value_or("");
  }
  // Reads the label in the window, not the model behind it, so a model change that never reached
  // the screen is noticed. A label that is not found gives an empty text and a failed comparison,
  // not a crash.
  std::string shownPanel(int n) {
    auto* l = widget<QLabel>(TopLevelModel::Panel(n).c_str());
    return l ? l->text().toStdString() : "";
  }
  // Loads the stored preferences first, so the fields not set here keep their values. Call it
  // before open(), as the tests do, so the window starts with them. The ASSERT leaves only this
  // helper: after a failed save the calling test runs on with the failure recorded.
  void writePrefs(const std::string& detectorPath, bool openLast, bool applyHV) {
    Preferences p;
    bLoadPreferences(p, env_);
    p.DetectorPath = detectorPath;
    p.OpenLastDetectorUsed = openLast;
    p.ApplyHV = applyHV;
    ASSERT_TRUE(bSavePreferences(p, false, env_));
  }

  ScriptedMsgBox boxes;
  // Row the hook selects in the chooser; the default takes the first device found, a negative
  // value cancels.
  int pickRow = 0;
  bool chooserSeen = false;
  std::function<void()> duringChooser;  // timers that fire while the chooser is open
  std::vector<std::string> infoTexts;
  std::function<int(QDialog&)> previousHook_;
};

// ---- the simulated analyser of the real library ------------------------------------------

class ConnectionSimulator : public ConnectionWindowBase {
 protected:
  void SetUp() override {
    ConnectionWindowBase::SetUp();
    if (IsSkipped()) return;
    // Checked before the library object is created, so a build without the library skips these
    // tests and does not fail them.
    if (!std::filesystem::exists(vorn_test::binDir() / "libravlink.so"))
      GTEST_SKIP() << "libravlink.so not built";
    io_ = std::make_unique<Vorn_IO>(vorn_test::binDir().string());
    // The wrapper is built on *io_, and SetDeviceIO is given a bare pointer to the wrapper. io_
    // must therefore outlive search_, and both must outlive the window that talks to them.
    search_ = std::make_unique<SimulatorSearchOnly>(*io_);
    SetDeviceIO(search_.get());
    ::setenv("OV_SIM_PATH", (vorn_test::sourceDir() / "data" / "demo.spe").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("OV_SIM_PATH");
    // The base destroys the window and clears the device pointer while both device objects still
    // exist. After that the wrapper is released before the library object it was built on.
    ConnectionWindowBase::TearDown();
    search_.reset();
    io_.reset();
  }
  std::unique_ptr<Vorn_IO> io_;
  std::unique_ptr<SimulatorSearchOnly> search_;
};

// One whole session in which each step starts from the state the previous one left; that is why
// the chooser and the connection are checked with ASSERT, which ends the test there.
TEST_F(ConnectionSimulator, ConnectAcquireStopClearDisconnect) {
  TopLevel& w = open();
  EXPECT_EQ(shownPanel(1), "Not connected");

  // The chooser lists the simulator; Open connects it.
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(chooserSeen);
  // The list must be known to hold something before front() is called, which is undefined on an
  // empty vector.
  ASSERT_FALSE(search_->searchedTypes.empty());
  EXPECT_EQ(search_->searchedTypes.front(), DEV_ALL) << "the chooser searches every kind";
  ASSERT_TRUE(g_.gConnected) << (boxes.Shown().empty() ? "" : boxes.Shown()[0].prompt);
  EXPECT_NE(g_.gDeviceHandle, 0);
  EXPECT_EQ(g_.gDeviceName, "Ravlink-SIM");
  EXPECT_EQ(g_.gDeviceSerial, "12345678");
  EXPECT_EQ(g_.gFirmwareVersion, "V1.0.0.0");
  EXPECT_EQ(shownPanel(1), "Connected to Ravlink-SIM S/N 12345678");
  EXPECT_EQ(g_.gDeviceCaps, 0x207) << "the settings were read back at connect";
  EXPECT_EQ(g_.gChannels, 4096);
  EXPECT_TRUE(w.tmrRefresh->isActive());
  EXPECT_EQ(g_.gPrefs.DetectorPath, "") << "a simulator is never reopened at start";
  // A successful connection writes the settings file. CancelledChooserChangesNothing is the
  // counterpart: there the same file must not appear.
  EXPECT_TRUE(std::filesystem::exists(szSettingsFile(env_)));
  EXPECT_TRUE(boxes.Shown().empty());

  act("mnuHelpDeviceInfo")->trigger();
  ASSERT_EQ(infoTexts.size(), 5u);
  EXPECT_EQ(infoTexts[0], "Ravlink-SIM");
  EXPECT_EQ(infoTexts[1], "12345678");
  EXPECT_EQ(infoTexts[3], "V1.0.0.0");

  // Start: the spectrum grows from tick to tick.
  act("mnuMCAStart")->trigger();
  EXPECT_TRUE(g_.gAcquiring);
  w.tmrRefresh->stop();  // the test drives the ticks
  // The simulator counts whole seconds of acquisition.
  int64_t last = -1;
  // Each pause is a little over a second, so at least one more whole second has been counted at
  // every tick. With last starting at -1 the first tick passes on any total, even 0; it is the
  // second tick that proves growth.
  for (int tick = 0; tick < 2; ++tick) {
    QThread::msleep(1050);
    w.tmrRefresh_Timer();
    EXPECT_GT(total(g_), last) << "tick " << tick;
    last = total(g_);
  }
  EXPECT_EQ(shownPanel(3), "Acquiring");
  EXPECT_EQ(shownPanel(4), "PHA");
  // rfind with position 0 looks only at the start of the text, so this is a starts-with test; the
  // seconds that follow vary from run to run.
  EXPECT_EQ(shownPanel(6).rfind("Elapsed time (seconds): ", 0), 0u) << shownPanel(6);
  EXPECT_GT(g_.gRealTime, 0.5f);
  int16_t n = 0;
  w.mainPlot().get_Npoints(&n);
  EXPECT_EQ(n, 4096);
  picture("connection_acquiring");

  act("mnuMCAStop")->trigger();
  EXPECT_FALSE(g_.gAcquiring);
  w.tmrRefresh_Timer();
  EXPECT_EQ(shownPanel(3), "Stopped");
  // Taken after the tick that found the acquisition stopped, so counts which that tick may still
  // have read are included. The next tick, 150 ms later, must add nothing to it.
  const int64_t stopped = total(g_);
  QThread::msleep(150);
  w.tmrRefresh_Timer();
  EXPECT_EQ(total(g_), stopped) << "idle ticks read no spectrum";

  act("mnuMCAClear")->trigger();
  EXPECT_EQ(total(g_), 0);
  EXPECT_TRUE(g_.gNewMeasurement);

  act("mnuFileDisconnect")->trigger();
  EXPECT_EQ(g_.gDeviceHandle, 0);
  EXPECT_FALSE(g_.gConnected);
  EXPECT_FALSE(w.tmrRefresh->isActive());
  EXPECT_EQ(shownPanel(1), "Not connected");
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConnectionSimulator, CancelledChooserChangesNothing) {
  open();
  // No row has this index, so the hook presses Cancel. It must be set before trigger(), because
  // the hook runs inside that call.
  pickRow = -1;
  act("mnuFileConnect")->trigger();
  EXPECT_TRUE(chooserSeen);
  EXPECT_FALSE(g_.gConnected);
  EXPECT_EQ(g_.gDeviceHandle, 0);
  EXPECT_FALSE(std::filesystem::exists(szSettingsFile(env_)));
}

TEST_F(ConnectionSimulator, ScopeViewFollowsTheMenuAndTheTick) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  act("mnuViewScope")->trigger();
  ASSERT_NE(w.scopeWindow(), nullptr);
  EXPECT_TRUE(w.scopeWindow()->isVisible());
  EXPECT_TRUE(w.model().at("mnuViewScope").checked);
  w.tmrRefresh_Timer();  // the simulator never has a trace ready; nothing breaks
  // The scope is closed by its own button, not by the menu, so the check mark has to follow the
  // window. Pending events are handled before the mark is read.
  w.scopeWindow()->cmdClose->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.model().at("mnuViewScope").checked);
}

// ---- a recording analyser -----------------------------------------------------------------

class ConnectionRecorded : public ConnectionWindowBase {
 protected:
  void SetUp() override {
    ConnectionWindowBase::SetUp();
    if (IsSkipped()) return;
    io.setText(PAR_DEVICE_NAME, "Analyser");
    io.setText(PAR_SERIAL_NUMBER, "10000042");
    io.setText(PAR_FIRMWARE_VERSION, "V3.4.0");
    io.setText(PAR_FIRMWARE_DATE, "20200102");
    io.setText(PAR_PRODUCTION_DATE, "20190304");
    for (int id : {PAR_ACQ_MODE, PAR_PRESET_FLAGS, PAR_GPIO1, PAR_GPIO2, PAR_HV_INHIBIT,
                   PAR_COUNTS_LOWER_CHANNEL, PAR_COUNTS_UPPER_CHANNEL, PAR_CLOCK_FREQUENCY})
      io.setInt(id, 0);
    io.setInt(PAR_CHANNELS, 1024);
    io.setInt(PAR_HV_ON, HV_RAMPING | HV_INHIBITED);  // a status, not a command
    // A raw value in tenths of a volt: the Limit case expects HVMax to be 15000 / 10 = 1500 V
    // after the read-back.
    io.setInt(PAR_HV_MAX, 15000);
    io.setFloat(PAR_HIGH_VOLTAGE, 700.0f);
    io.setFloat(PAR_PRESET_TIME, 60.0f);
    io.setCalibration(0.0f, 1.0f, 0.0f);
    io.devices = {"10.0.0.7|Analyser|10000042|3"};
    // Five counts in each of 1024 channels, so one read gives a total of 5 * 1024 = 5120, which
    // the lost-link test compares with.
    io.spectrum.assign(1024, 5);
    io.spectrumChannels = 1024;
    io.realTime = 10.0f;
    io.liveTime = 9.0f;
    // io is a member of the fixture, and the base TearDown removes this pointer before members are
    // destroyed, so no TearDown is needed here.
    SetDeviceIO(&io);
  }
  // Compares whole lines: "SetParam 22 = 1" does not count a line such as "SetParam 22 = 15". Use
  // countPrefix when the rest of the line does not matter.
  int count(const std::string& line) const {
    return static_cast<int>(std::count(io.calls.begin(), io.calls.end(), line));
  }
  int countPrefix(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : io.calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
  RecordingDeviceIO io;
};

struct AutoCase {
  const char* name;
  const char* path;
  const char* openCall;  // nullptr: no attempt
};

// GoogleTest finds this by argument type and prints the case name; without it the struct would be
// shown as raw bytes, mostly pointer values.
void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.name; }

class ConnectionAutoConnect : public ConnectionRecorded,
                              public ::testing::WithParamInterface<AutoCase> {};

// The tick is called by hand, so the test does not wait for the timer. The connecting window and
// its timer appear for every stored path, usable or not; only the first tick decides whether there
// is something to open.
TEST_P(ConnectionAutoConnect, StoredDetectorPath) {
  const AutoCase& c = GetParam();
  writePrefs(c.path, true, false);
  TopLevel& w = open();
  ASSERT_NE(w.autoConnectWindow(), nullptr);
  EXPECT_TRUE(w.autoConnectWindow()->isVisible());
  EXPECT_TRUE(w.tmrConnect->isActive());
  w.tmrConnect_Timer();
  if (c.openCall) {
    // The open must be the very first exchange with the device. at() throws if nothing was
    // recorded, where an index would read past the end.
    EXPECT_EQ(io.calls.at(0), c.openCall);
    EXPECT_TRUE(g_.gConnected);
  } else {
    EXPECT_FALSE(io.called("OpenDevice"));
  }
  // One tick is enough in both outcomes: the connection succeeded, or the path names nothing that
  // can be opened and trying again would be pointless. Only a failed open keeps the timer running.
  EXPECT_FALSE(w.tmrConnect->isActive());
  QCoreApplication::processEvents();
  EXPECT_EQ(w.autoConnectWindow(), nullptr) << "the connecting window is gone";
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_FALSE(io.called("SetParam 22")) << "no ApplyHV: the high voltage is left alone";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ConnectionAutoConnect,
    ::testing::Values(AutoCase{"Ethernet", "ETH:10.0.0.7", "OpenDevice 10.0.0.7 3"},
                      AutoCase{"Usb", "USB:usb-1-4", "OpenDevice usb-1-4 2"},
                      AutoCase{"Hid", "HID:hid0", "OpenDevice hid0 1"},
                      AutoCase{"EthernetWithoutAddress", "ETH:", nullptr},
                      AutoCase{"OtherPrefix", "SIM:/data/demo.spe", nullptr},
                      AutoCase{"Empty", "", nullptr}),
    [](const ::testing::TestParamInfo<AutoCase>& i) { return std::string(i.param.name); });

TEST_F(ConnectionRecorded, AutoConnectRetriesSilentlyUntilItSucceeds) {
  writePrefs("ETH:10.0.0.7", true, false);
  // An entry in result makes that call fail until it is erased, so every tick below meets a failed
  // open, and erasing it lets the next tick connect.
  io.result["OpenDevice"] = ERR_CONNECTION_FAILED;
  TopLevel& w = open();
  for (int i = 0; i < 3; ++i) w.tmrConnect_Timer();
  EXPECT_EQ(countPrefix("OpenDevice"), 3);
  EXPECT_TRUE(w.tmrConnect->isActive());
  EXPECT_TRUE(boxes.Shown().empty()) << "the attempts are silent";
  EXPECT_EQ(w.autoConnectWindow()->lblConnecting->text(), "Connecting to 10.0.0.7");
  io.result.erase("OpenDevice");
  w.tmrConnect_Timer();
  EXPECT_TRUE(g_.gConnected);
  EXPECT_FALSE(w.tmrConnect->isActive());
}

TEST_F(ConnectionRecorded, AutoConnectCancelled) {
  // ApplyHV is on as well, so an attempt that slipped through after Cancel would go as far as
  // switching the high voltage on. The tick called after the click plays the part of one that was
  // already due.
  writePrefs("ETH:10.0.0.7", true, true);
  TopLevel& w = open();
  w.autoConnectWindow()->cmdCancel->click();
  w.tmrConnect_Timer();
  EXPECT_TRUE(io.calls.empty());
  EXPECT_FALSE(w.tmrConnect->isActive());
}

// The instrument's safety: when the high voltage may go on, how high it may go; a status
// read back never goes out as a command.
enum class Safety { MenuWithApplyHV, AutoWithApplyHV, MenuEndsAuto, StatusNotCommand, Limit };
struct SafetyCase {
  const char* name;
  Safety scenario;
  // Exact number, compared after the scenario has run; 0 means the command must never have been
  // sent.
  int hvOnCommands;  // "SetParam 22 = 1" expected
};

void PrintTo(const SafetyCase& c, std::ostream* os) { *os << c.name; }

class ConnectionSafety : public ConnectionRecorded,
                         public ::testing::WithParamInterface<SafetyCase> {};

// Each scenario brings the window into its state and makes its own checks; the recorded commands
// are then judged in one place after the switch. A failed ASSERT inside a case leaves the whole
// test, so the common checks are not reached.
TEST_P(ConnectionSafety, HighVoltageOnlyByCommand) {
  const SafetyCase& c = GetParam();
  switch (c.scenario) {
    case Safety::MenuWithApplyHV: {
      // The same ApplyHV preference leads to no command here and to one in the next scenario: it
      // takes effect only when the stored analyser is reconnected automatically.
      writePrefs("", false, true);
      open();
      act("mnuFileConnect")->trigger();
      ASSERT_TRUE(g_.gConnected);
      break;
    }
    case Safety::AutoWithApplyHV: {
      writePrefs("ETH:10.0.0.7", true, true);
      TopLevel& w = open();
      w.tmrConnect_Timer();
      ASSERT_TRUE(g_.gConnected);
      // The analyser answered with a ramping and inhibited status, so this 1 comes from the
      // command that was sent and not from the read-back.
      EXPECT_EQ(g_.gAnalyserSettings.HVOn, 1);
      break;
    }
    case Safety::MenuEndsAuto: {
      writePrefs("ETH:10.0.0.8", true, true);
      TopLevel& w = open();
      act("mnuFileConnect")->trigger();
      ASSERT_TRUE(g_.gConnected);
      EXPECT_FALSE(w.tmrConnect->isActive());
      w.tmrConnect_Timer();  // a tick already queued
      // Disconnected again: a reconnection still pending would now open the stored
      // analyser and switch its high voltage on.
      act("mnuFileDisconnect")->trigger();
      w.tmrConnect_Timer();
      EXPECT_EQ(count("OpenDevice 10.0.0.8 3"), 0);
      break;
    }
    case Safety::StatusNotCommand: {
      writePrefs("", false, false);
      TopLevel& w = open();
      act("mnuFileConnect")->trigger();
      // The status read at connect is not zero, yet the setting must be 0, because the settings
      // are what Store and Apply send back.
      EXPECT_EQ(g_.gAnalyserSettings.HVOn, 0);
      w.analyserSettings().StoreButton();
      EXPECT_EQ(count("SetParam 22 = 0"), 1);
      break;
    }
    case Safety::Limit: {
      writePrefs("", false, false);
      TopLevel& w = open();
      act("mnuFileConnect")->trigger();
      EXPECT_FLOAT_EQ(g_.gAnalyserSettings.HVMax, 1500.0f);
      // 100 V above the limit of 1500 V read from the analyser, with the switch on. Apply must
      // refuse before the voltage or the switch-on command goes out, and must name the limit in
      // its message.
      g_.gAnalyserSettings.HighVoltage = 1600.0f;
      g_.gAnalyserSettings.HVOn = 1;
      g_.gAnalyserSettings.PresetFlags = PF_TIME_PRESET;
      w.analyserSettings().ApplyButton();
      // The space at the end keeps the prefix to parameter 21 alone; without it, a three-digit
      // number beginning with 21 would count too.
      EXPECT_EQ(countPrefix("SetParam 21 "), 0);
      ASSERT_FALSE(boxes.Shown().empty());
      EXPECT_NE(boxes.Shown().back().prompt.find("limit of 1500 V"), std::string::npos);
      break;
    }
  }
  EXPECT_EQ(count("SetParam 22 = 1"), c.hvOnCommands);
  for (const char* status : {"SetParam 22 = 2", "SetParam 22 = 4", "SetParam 22 = 6"})
    EXPECT_EQ(count(status), 0) << "a read-back status went back as a command";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionSafety,
    ::testing::Values(SafetyCase{"MenuConnectWithApplyHV", Safety::MenuWithApplyHV, 0},
                      SafetyCase{"AutoConnectWithApplyHV", Safety::AutoWithApplyHV, 1},
                      SafetyCase{"MenuConnectionEndsTheAutoConnect", Safety::MenuEndsAuto, 0},
                      SafetyCase{"ReadBackStatusNeverAppliedAsCommand", Safety::StatusNotCommand, 0},
                      SafetyCase{"NeverAboveTheLimit", Safety::Limit, 0}),
    [](const ::testing::TestParamInfo<SafetyCase>& i) { return std::string(i.param.name); });

TEST_F(ConnectionRecorded, NoStartReachesTheAnalyserAfterStopOrDisconnect) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  w.tmrRefresh->stop();
  act("mnuMCAStart")->trigger();
  // The status the recorder answers is set by hand after each start and stop, so that the
  // following tick finds the analyser in the matching state.
  io.acquisitionStatus = ACQ_RUNNING;
  w.tmrRefresh_Timer();
  act("mnuMCAStop")->trigger();
  io.acquisitionStatus = 0;
  const int starts = count("StartAcquisition");
  EXPECT_EQ(starts, 1);
  for (int i = 0; i < 3; ++i) w.tmrRefresh_Timer();
  EXPECT_EQ(count("StartAcquisition"), starts) << "idle ticks start nothing";

  act("mnuFileDisconnect")->trigger();
  // Only the number of calls is compared later, which is enough: any further exchange, of whatever
  // kind, would make the list longer.
  const size_t callsAtDisconnect = io.calls.size();
  EXPECT_EQ(io.calls.back(), "CloseDevice");
  // The commands themselves, as the tool bar and the batch reach them.
  w.mnuMCAStart_Click();
  w.mnuMCAStop_Click();
  w.mnuMCAClear_Click();
  w.tmrRefresh_Timer();
  EXPECT_EQ(io.calls.size(), callsAtDisconnect) << "nothing reaches the analyser";
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().prompt, "Not connected");
}

// The exchanges of a connection and of the ticks, in their order: the open, parameter 23,
// the identity, the read-back, then the spectrum before the status; a tick while acquiring
// reads the status before the spectrum, an idle tick asks the status once more.
TEST_F(ConnectionRecorded, ConnectAndTicksExchangeInTheirOrder) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  w.tmrRefresh->stop();
  // The search made by the chooser may have left calls of its own, so the sequence is taken from
  // the open onwards.
  const auto opened = std::find(io.calls.begin(), io.calls.end(), "OpenDevice 10.0.0.7 3");
  ASSERT_NE(opened, io.calls.end());
  const std::vector<std::string> connect(opened, io.calls.end());
  // At most eight calls are copied. If fewer were recorded, the comparison fails with a readable
  // difference and no iterator runs past the end.
  const std::vector<std::string> head(connect.begin(),
                                      connect.begin() + std::min<size_t>(connect.size(), 8));
  EXPECT_EQ(head, (std::vector<std::string>{"OpenDevice 10.0.0.7 3", "SetParam 23 = 256",
                                            "GetParam 0 (64)", "GetParam 1 (64)",
                                            "GetParam 4 (64)", "GetParam 2 (64)",
                                            "GetParam 3 (64)", "GetParam 6"}))
      << "then the read-back starts with the channel count";
  // The middle of the read-back is not compared, only where it ends, so its parameters can change
  // without touching this test as long as the limit stays last.
  const auto readBackEnd = std::find(connect.begin(), connect.end(), "GetParam 44");
  ASSERT_NE(readBackEnd, connect.end()) << "the read-back ends with the high-voltage limit";
  EXPECT_EQ(std::vector<std::string>(readBackEnd + 1, connect.end()),
            (std::vector<std::string>{"ReadSpectrum", "GetAcquisitionStatus", "GetParam 5",
                                      "GetParam 22"}));

  // Cleared so that the list holds just the start command and one tick, and can be compared as a
  // whole.
  io.calls.clear();
  w.mnuMCAStart_Click();
  io.acquisitionStatus = ACQ_RUNNING;
  w.tmrRefresh_Timer();
  EXPECT_EQ(io.calls, (std::vector<std::string>{"StartAcquisition", "GetAcquisitionStatus",
                                                "GetParam 5", "GetParam 22", "ReadSpectrum"}));

  io.calls.clear();
  w.mnuMCAStop_Click();
  io.acquisitionStatus = 0;
  w.tmrRefresh_Timer();
  EXPECT_EQ(io.calls, (std::vector<std::string>{"StopAcquisition", "GetAcquisitionStatus",
                                                "GetParam 5", "GetParam 22",
                                                "GetAcquisitionStatus"}));
}

// Leaving the program while the analyser counts: Exit and closing the window each close
// the device once, and nothing stops or clears the acquisition on the analyser.
TEST_F(ConnectionRecorded, LeavingClosesTheDeviceAndLeavesItCounting) {
  for (const char* way : {"mnuFileExit", "close"}) {
    SCOPED_TRACE(way);
    TopLevel& w = open();
    act("mnuFileConnect")->trigger();
    ASSERT_TRUE(g_.gConnected);
    w.mnuMCAStart_Click();
    io.acquisitionStatus = ACQ_RUNNING;
    // Cleared after the start, so the single expected entry proves two things at once: the device
    // is closed exactly once, and no stop or clear is sent before it.
    io.calls.clear();
    if (std::string(way) == "close")
      w.close();
    else
      act(way)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(io.calls, (std::vector<std::string>{"CloseDevice"}));
    EXPECT_EQ(g_.gDeviceHandle, 0);
    EXPECT_FALSE(w.tmrRefresh->isActive());
    // The next pass needs a new window. The recorder still says the analyser is running then, so
    // the second window connects to one that is already counting.
    window_.reset();
  }
}

// While zoomed, each spectrum read keeps the main plot on the zoom box's channels; the
// overview always shows every channel read.
TEST_F(ConnectionRecorded, ZoomRangeSurvivesEverySpectrumRead) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  w.tmrRefresh->stop();
  act("mnuViewZoomIn")->trigger();
  ASSERT_TRUE(g_.gZoomed);
  auto zoom = w.overviewPlot().ZoomBox();
  ASSERT_TRUE(zoom);
  zoom->put_FirstChannel(100);
  zoom->put_LastChannel(200);
  w.mnuMCAStart_Click();
  io.acquisitionStatus = ACQ_RUNNING;
  // The -1 start values show up in the comparison if a getter leaves its argument untouched.
  auto range = [](Vistel4Plot& p) {
    int32_t f = -1, l = -1;
    p.get_FirstPoint(&f);
    p.get_LastPoint(&l);
    return std::pair<int32_t, int32_t>(f, l);
  };
  // The second tick matters: it shows that the first read did not reset the zoom box, which would
  // only be seen at the read after it.
  for (int tick = 0; tick < 2; ++tick) {
    w.tmrRefresh_Timer();
    EXPECT_EQ(range(w.mainPlot()), (std::pair<int32_t, int32_t>(100, 200))) << "tick " << tick;
    EXPECT_EQ(range(w.overviewPlot()), (std::pair<int32_t, int32_t>(0, 1023))) << "tick " << tick;
  }
  act("mnuViewZoomOut")->trigger();
  w.tmrRefresh_Timer();
  EXPECT_EQ(range(w.mainPlot()), (std::pair<int32_t, int32_t>(0, 1023)));
}

TEST_F(ConnectionRecorded, StartFailureIsReportedAndTheNextTicksFindItStopped) {
  io.setInt(PAR_HV_ON, 0);
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  w.tmrRefresh->stop();
  io.result["StartAcquisition"] = ERR_MCA_FAILURE;
  act("mnuMCAStart")->trigger();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "MCA failure");
  // A refused start leaves the flag set. It is the next tick that reads a status of not running
  // from the analyser and clears it, together with the panel text.
  EXPECT_TRUE(g_.gAcquiring);
  w.tmrRefresh_Timer();
  EXPECT_FALSE(g_.gAcquiring);
  EXPECT_EQ(shownPanel(3), "Stopped");
}

TEST_F(ConnectionRecorded, LostLinkIsReportedOnceAndTheSpectrumStays) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  w.tmrRefresh->stop();
  act("mnuMCAStart")->trigger();
  io.acquisitionStatus = ACQ_RUNNING;
  w.tmrRefresh_Timer();
  EXPECT_EQ(total(g_), 5 * 1024);

  // Both calls fail, with different errors. A tick while acquiring asks for the status first, so
  // the message must carry the receive error and not the one from the spectrum read.
  io.result["GetAcquisitionStatus"] = ERR_RECEIVE_FAILED;
  io.result["ReadSpectrum"] = ERR_NOT_OPEN;
  boxes.Clear();
  w.tmrRefresh_Timer();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Connection to the MCA lost: Failed to receive data from device");
  EXPECT_EQ(g_.gDeviceHandle, 0);
  EXPECT_FALSE(g_.gConnected);
  EXPECT_FALSE(g_.gAcquiring);
  EXPECT_FALSE(w.tmrRefresh->isActive());
  EXPECT_EQ(io.calls.back(), "CloseDevice");
  EXPECT_EQ(total(g_), 5 * 1024) << "the counts read are kept";
  int16_t n = 0;
  w.mainPlot().get_Npoints(&n);
  EXPECT_EQ(n, 1024) << "and stay on the plots";
  EXPECT_NE(shownPanel(3), "Acquiring");
  EXPECT_EQ(shownPanel(1), "Not connected");
  // Saving and printing stay available because the counts are kept, and Connect is offered again
  // because the handle is gone.
  EXPECT_TRUE(w.model().at("mnuFileSave").enabled);
  EXPECT_TRUE(w.model().at("mnuFileSaveAll").enabled);
  EXPECT_TRUE(w.model().at("mnuFilePrint").enabled);
  EXPECT_TRUE(w.model().at("mnuFileConnect").enabled);

  // The handle is 0 by now, so another tick must neither call the device nor show a second
  // message.
  const size_t calls = io.calls.size();
  w.tmrRefresh_Timer();
  EXPECT_EQ(io.calls.size(), calls) << "no further exchange with a dead link";
  EXPECT_EQ(boxes.Shown().size(), 1u);
  picture("connection_lost");
}

// Runs code while a box is open, as a user's event loop would run timers meanwhile.
class BoxWithEvents : public IMsgBoxService {
 public:
  std::function<void(const MsgRequest&)> whileOpen;
  std::vector<std::string> prompts;
  // Takes the place of the fixture's scripted box for as long as this object lives; the destructor
  // puts that one back, so objects of this class must be nested in scope.
  BoxWithEvents() : previous_(SetMsgBoxService(this)) {}
  ~BoxWithEvents() override { SetMsgBoxService(previous_); }
  MsgResult Show(const MsgRequest& r) override {
    // Recorded before the callback runs, so if the callback causes another box, the prompts are
    // still listed in the order they opened.
    prompts.push_back(r.prompt);
    if (whileOpen) whileOpen(r);
    return DefaultAnswer(r.style);
  }

 private:
  IMsgBoxService* previous_;
};

TEST_F(ConnectionRecorded, RefreshTickNeverRunsInsideItsOwnPump) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  w.tmrRefresh->stop();
  w.mnuMCAStart_Click();
  io.acquisitionStatus = ACQ_RUNNING;
  int pumps = 0;
  // Every pump calls the tick again. An inner tick must return at once: if it did its work, it
  // would read a second spectrum and reach the pump itself, and so nest without end.
  auto previous = setPumpEventsHook([&] {
    ++pumps;
    w.tmrRefresh_Timer();  // the timer firing while the tick lets messages through
  });
  io.calls.clear();
  w.tmrRefresh_Timer();
  // Restored before the checks, since the lambda refers to local variables that are gone when the
  // test ends.
  setPumpEventsHook(previous);
  EXPECT_EQ(pumps, 2) << "after the info panel and at the end";
  EXPECT_EQ(count("ReadSpectrum"), 1);
  EXPECT_EQ(count("GetAcquisitionStatus"), 1);
}

TEST_F(ConnectionRecorded, DisconnectInsideTheTicksPumpEndsTheTickQuietly) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  w.tmrRefresh->stop();
  w.mnuMCAStart_Click();
  io.acquisitionStatus = ACQ_RUNNING;
  // With the scope window shown, the part of the tick that serves it is covered too; it must not
  // reach the device after the disconnect.
  w.ShowScopeWindow(true);
  auto previous = setPumpEventsHook([&] {
    // The pump may run more than once in a tick, and the handle becomes 0 at the first disconnect,
    // so the command is given only once.
    if (g_.gDeviceHandle != 0) w.mnuFileDisconnect_Click();
  });
  io.calls.clear();
  w.tmrRefresh_Timer();
  setPumpEventsHook(previous);
  EXPECT_EQ(io.calls.back(), "CloseDevice") << "nothing after the handle was closed";
  EXPECT_EQ(countPrefix("SetParam 24"), 0);
}

TEST_F(ConnectionRecorded, AutoConnectTimerIsStoppedBeforeItsMessageBoxes) {
  writePrefs("ETH:10.0.0.7", true, true);
  io.getResult[PAR_DEVICE_NAME] = ERR_MCA_FAILURE;  // an identity read fails: a box
  io.setResult[PAR_HV_ON] = ERR_MCA_FAILURE;        // the switch-on fails: another box
  BoxWithEvents box;
  std::vector<bool> timerActive;
  TopLevel& w = open();
  // Set only after open(), because the callback uses the window. It runs once for each box, which
  // is why two timer states are expected below.
  box.whileOpen = [&](const MsgRequest&) {
    timerActive.push_back(w.tmrConnect->isActive());
    w.tmrConnect_Timer();  // a tick that fires meanwhile must not start a second attempt
  };
  w.tmrConnect_Timer();
  // A failed identity read does not end the connection: it shows its box, and the attempt goes on
  // to the high-voltage command, whose failure shows the second.
  ASSERT_EQ(box.prompts.size(), 2u);
  EXPECT_EQ(box.prompts[0], "MCA failure");
  EXPECT_EQ(box.prompts[1], "Failed to turn High Voltage ON: MCA failure");
  EXPECT_EQ(timerActive, (std::vector<bool>{false, false}));
  EXPECT_EQ(countPrefix("OpenDevice"), 1);
  EXPECT_EQ(count("SetParam 22 = 1"), 1);
}

// A batch waiting between measurements when the link goes: neither tick may run while the
// report is open (the wait's end would start the next measurement on a closed handle).
TEST_F(ConnectionRecorded, LostLinkStopsBothTicksBeforeItsReport) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  w.tmrRefresh->stop();
  w.mnuMCAStart_Click();
  io.acquisitionStatus = ACQ_RUNNING;
  // Both timers are really started, so finding them inactive in the callback means that the lost
  // link stopped them. No event loop runs in between, so the only tick is the one called by hand.
  w.tmrRefresh->start();
  w.tmrBatchWait->start();  // as a batch between two measurements
  io.result["GetAcquisitionStatus"] = ERR_CONNECTION_CLOSED;
  BoxWithEvents box;
  std::vector<std::pair<bool, bool>> ticksWhileOpen;
  box.whileOpen = [&](const MsgRequest&) {
    ticksWhileOpen.emplace_back(w.tmrRefresh->isActive(), w.tmrBatchWait->isActive());
  };
  w.tmrRefresh_Timer();
  ASSERT_EQ(box.prompts, (std::vector<std::string>{"Connection to the MCA lost: Connection closed"}));
  EXPECT_EQ(ticksWhileOpen, (std::vector<std::pair<bool, bool>>{{false, false}}))
      << "(refresh, batch wait) timers running while the report was open";
  // The one start is the click above; a batch that had gone on would have added a second.
  EXPECT_EQ(countPrefix("StartAcquisition"), 1);
}

// A lost link leaves no window that would apply settings to nobody: the settings and the
// scope windows close as at a Disconnect.
TEST_F(ConnectionRecorded, LostLinkClosesTheAnalysersWindows) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  w.tmrRefresh->stop();
  act("mnuMCASetup")->trigger();
  w.ShowScopeWindow(true);
  QCoreApplication::processEvents();
  // Looks the windows up by name at every call and keeps no pointers, so it still works after a
  // window has been destroyed.
  auto shown = [] {
    std::set<std::string> names;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible()) names.insert(t->objectName().toStdString());
    return names;
  };
  ASSERT_TRUE(shown().count("Settings"));
  ASSERT_TRUE(shown().count("Scope"));
  io.result["GetAcquisitionStatus"] = ERR_SEND_FAILED;
  w.tmrRefresh_Timer();
  ASSERT_EQ(g_.gDeviceHandle, 0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown().count("Settings"));
  EXPECT_FALSE(shown().count("Scope"));
  EXPECT_FALSE(w.model().at("mnuViewScope").checked);
}

TEST_F(ConnectionRecorded, AutoConnectDuringTheChooserKeepsItsOwnPath) {
  writePrefs("ETH:10.0.0.7", true, false);
  io.devices = {"10.0.0.9|Other|10000043|3"};
  TopLevel& w = open();
  duringChooser = [&] { w.tmrConnect_Timer(); };
  act("mnuFileConnect")->trigger();
  EXPECT_EQ(count("OpenDevice 10.0.0.7 3"), 1);
  EXPECT_EQ(count("OpenDevice 10.0.0.9 3"), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Already connected");
  EXPECT_EQ(g_.gPrefs.DetectorPath, "ETH:10.0.0.7") << "the chosen analyser was not opened";
}

TEST_F(ConnectionRecorded, MenuConnectStoresTheChosenNetworkAnalyser) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  EXPECT_EQ(g_.gPrefs.DetectorPath, "ETH:10.0.0.7");
  Preferences stored;
  // Read into a fresh object, so the check is on the file itself and not on the preferences in
  // memory.
  bLoadPreferences(stored, env_);
  EXPECT_EQ(stored.DetectorPath, "ETH:10.0.0.7") << "the settings file was rewritten";
  EXPECT_FALSE(w.model().at("mnuFileConnect").enabled);
  chooserSeen = false;
  // The disabled menu entry does not protect this path: the handler is called directly and has to
  // check for an open connection itself, before it shows the chooser.
  w.mnuFileConnect_Click();  // as the tool bar would
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Already connected");
  EXPECT_FALSE(chooserSeen) << "no chooser while connected";
  EXPECT_EQ(countPrefix("OpenDevice"), 1);
}

}  // namespace
