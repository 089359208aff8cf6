// The settings dialog in the main window: loaded hidden at a connection with what the
// connection read, shown from "S&etup..." and the tool bar, unloaded at a disconnect only
// when visible; nothing written to the analyser by showing it.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstring>

#include "../../main/ui/TopLevelFixture.h"
#include "../RecordingDeviceIO.h"
#include "DeviceParams.h"
#include "ModalRunner.h"
#include "ScriptedMsgBox.h"
#include "Settings.h"
#include "Vorn_IO.h"

using namespace vorn::forms;

namespace {

// Runs the dialog against a recorded, in-memory device: what a connection reads is what SetUp puts
// into `io`, and `boxes` stands in for message boxes.
class SettingsWindow : public vorn_test::TopLevelTest {
 protected:
  void SetUp() override {
    TopLevelTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    io.setText(PAR_DEVICE_NAME, "Analyser");
    io.setText(PAR_SERIAL_NUMBER, "10000042");
    io.setText(PAR_FIRMWARE_VERSION, "V3.4.0");
    io.setText(PAR_FIRMWARE_DATE, "20200102");
    io.setText(PAR_PRODUCTION_DATE, "20190304");
    for (int id : {PAR_ACQ_MODE, PAR_PRESET_FLAGS, PAR_GPIO1, PAR_GPIO2, PAR_CLOCK_FREQUENCY})
      io.setInt(id, 0);
    io.setInt(PAR_PRESET_FLAGS, PF_TIME_PRESET);
    io.setInt(PAR_CHANNELS, 8192);
    // Held in tenths of a volt: 20000 is displayed as "Limit: 2000.0 V". The high voltage itself
    // is a float in whole volts.
    io.setInt(PAR_HV_MAX, 20000);
    io.setFloat(PAR_HIGH_VOLTAGE, 700.0f);
    io.spectrum.assign(8192, 1);
    io.spectrumChannels = 8192;
    SetDeviceIO(&io);
  }
  void TearDown() override {
    // The window goes first, while a device is still set, so that nothing it does on closing meets
    // a null one.
    window_.reset();
    SetDeviceIO(nullptr);
    TopLevelTest::TearDown();
  }
  RecordingDeviceIO io;
  ScriptedMsgBox boxes;
};

TEST_F(SettingsWindow, LoadedHiddenAtConnectShownFromSetupUnloadedAtDisconnect) {
  TopLevel& w = open(false);
  EXPECT_EQ(w.settingsWindow(), nullptr);
  ASSERT_TRUE(w.ConnectMCA("10.0.0.7", 3, true));
  Settings* s = w.settingsWindow();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isVisible());
  EXPECT_EQ(s->cmbChannels->count(), 7) << "model 10 lists 16384 channels";
  EXPECT_EQ(s->cmbChannels->currentText(), "8192");
  EXPECT_EQ(s->lblHVMax->text(), "Limit: 2000.0 V");
  EXPECT_FALSE(io.called("SetParam 6 ")) << "loading writes nothing";
  EXPECT_TRUE(act("tbSettings")->isEnabled());

  act("tbSettings")->trigger();
  EXPECT_TRUE(s->isVisible());
  // A QPointer turns null when its object is destroyed, so the deletion can be checked without
  // touching a dangling `s`.
  const QPointer<Settings> shown = s;
  w.mnuFileDisconnect_Click();
  // Deferred deletes wait for an event loop, and the test runs none here; sending them by hand
  // makes the unload happen now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(shown.isNull()) << "visible at the disconnect: unloaded";
  EXPECT_EQ(w.settingsWindow(), nullptr);

  // Connected again: loaded afresh; hidden through Close it survives the next disconnect.
  ASSERT_TRUE(w.ConnectMCA("10.0.0.7", 3, true));
  ASSERT_NE(w.settingsWindow(), nullptr);
  act("mnuMCASetup")->trigger();
  w.settingsWindow()->cmdClose->click();
  const QPointer<Settings> hidden = w.settingsWindow();
  w.mnuFileDisconnect_Click();
  // Flushed here too: without it a pending delete would go unnoticed and the check below would
  // pass for the wrong reason.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(hidden.isNull());
}

// The link lost while the user waits in the MCS window (the refresh tick runs inside its
// modal wait): the settings dialog goes as at a Disconnect, the MCS window with it, and
// nothing is left to apply to nobody; the program goes on.
TEST_F(SettingsWindow, LinkLostInsideTheMCSWindowUnloadsAfterIt) {
  TopLevel& w = open(false);
  ASSERT_TRUE(w.ConnectMCA("10.0.0.7", 3, true));
  // Leaves the tick called inside the hook as the only one, so the link is lost at a known point.
  w.tmrRefresh->stop();
  act("mnuMCASetup")->trigger();
  const QPointer<Settings> s = w.settingsWindow();
  ASSERT_FALSE(s.isNull());
  s->optMCS->click();
  bool mcsClosed = false;
  // The hook runs in place of the modal wait, inside the click on cmdSCASet; the earlier hook is
  // kept and put back afterwards.
  const auto previous = SetModalHook([&](QDialog& f) {
    const QPointer<QDialog> form = &f;
    // Shown by hand because the hook replaces the wait; otherwise the later "not visible" test
    // would hold even if nothing closed the form.
    f.show();
    io.result["GetAcquisitionStatus"] = ERR_SEND_FAILED;
    w.tmrRefresh_Timer();
    // A delete of the settings dialog posted too early would take effect here, while its own click
    // handler is still on the stack.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(s.isNull()) << "unloaded under the waiting MCS window";
    // The form must be hidden yet still exist, since the code that opened it has not returned.
    mcsClosed = !form.isNull() && !form->isVisible();
    return 0;
  });
  s->cmdSCASet->click();
  SetModalHook(previous);
  EXPECT_EQ(g_.gDeviceHandle, 0);
  EXPECT_TRUE(mcsClosed);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(s.isNull()) << "unloaded once the MCS window was gone";
  EXPECT_EQ(w.settingsWindow(), nullptr);
}

// ---- the simulated analyser of the real device library -----------------------------------

// Passes every call to the real library and keeps the ids of the writes.
class WriteLog : public IDeviceIO {
 public:
  // Keeps only a reference, so the real library must outlive this object.
  explicit WriteLog(IDeviceIO& real) : r_(real) {}
  std::vector<int32_t> writes;
  std::vector<float> voltages;
  int32_t FindDevicesEx(int32_t t, int32_t ms, int32_t reset) override {
    return r_.FindDevicesEx(t, ms, reset);
  }
  int32_t GetDeviceInfo(int32_t i, char* a, int32_t as, char* n, int32_t ns, char* s, int32_t ss,
                        int32_t* t) override {
    return r_.GetDeviceInfo(i, a, as, n, ns, s, ss, t);
  }
  int32_t OpenDevice(const std::string& a, int32_t t, int32_t& h) override {
    return r_.OpenDevice(a, t, h);
  }
  int32_t CloseDevice(int32_t h) override { return r_.CloseDevice(h); }
  int32_t GetParam(int32_t h, int32_t id, void* b, int32_t n) override {
    return r_.GetParam(h, id, b, n);
  }
  int32_t SetParam(int32_t h, int32_t id, const void* v, int32_t n) override {
    // Logged before the call is passed on, so a write the library refuses counts as well. Only
    // SetParam is logged, not starts, clears or saves.
    writes.push_back(id);
    if (id == PAR_HIGH_VOLTAGE) {
      float f;
      // Relies on the high voltage arriving as a 4-byte float; `n` is not checked.
      std::memcpy(&f, v, 4);
      voltages.push_back(f);
    }
    return r_.SetParam(h, id, v, n);
  }
  int32_t StartAcquisition(int32_t h) override { return r_.StartAcquisition(h); }
  int32_t StopAcquisition(int32_t h) override { return r_.StopAcquisition(h); }
  int32_t ClearAll(int32_t h) override { return r_.ClearAll(h); }
  int32_t GetAcquisitionStatus(int32_t h, int32_t& s) override {
    return r_.GetAcquisitionStatus(h, s);
  }
  int32_t ReadSpectrum(int32_t h, int32_t* c, int32_t& ch, float& rt, float& lt) override {
    return r_.ReadSpectrum(h, c, ch, rt, lt);
  }
  int32_t ArmScope(int32_t h) override { return r_.ArmScope(h); }
  int32_t GetScopeStatus(int32_t h, int32_t& s) override { return r_.GetScopeStatus(h, s); }
  int32_t ReadScope(int32_t h, int16_t* s) override { return r_.ReadScope(h, s); }
  int32_t SaveSettings(int32_t h) override { return r_.SaveSettings(h); }

 private:
  IDeviceIO& r_;
};

class SettingsSimulator : public vorn_test::TopLevelTest {
 protected:
  void SetUp() override {
    TopLevelTest::SetUp();
    if (IsSkipped()) return;
    if (!std::filesystem::exists(vorn_test::binDir() / "libravlink.so"))
      GTEST_SKIP() << "libravlink.so not built";
    real_ = std::make_unique<Vorn_IO>(vorn_test::binDir().string());
    log_ = std::make_unique<WriteLog>(*real_);
    SetDeviceIO(log_.get());
  }
  // Taken down from the user to the used: window, device pointer, then the log before the library
  // it refers to. After a skip both pointers are empty and resetting them does nothing.
  void TearDown() override {
    window_.reset();
    SetDeviceIO(nullptr);
    TopLevelTest::TearDown();
    log_.reset();
    real_.reset();
  }
  std::unique_ptr<Vorn_IO> real_;
  std::unique_ptr<WriteLog> log_;
  ScriptedMsgBox boxes;
};

TEST_F(SettingsSimulator, EditsReachTheAnalyserOnlyThroughApply) {
  TopLevel& w = open(false);
  const std::string spe = (vorn_test::sourceDir() / "data" / "demo.spe").string();
  ASSERT_TRUE(w.ConnectMCA(spe, DEV_SIMULATOR, true))
      << (boxes.Shown().empty() ? "" : boxes.Shown()[0].prompt);
  // Connecting writes too, so later checks compare with this count, and `writes[atConnect]` is the
  // first write after it.
  const size_t atConnect = log_->writes.size();  // the open's own parameter 23
  w.mnuMCASetup_Click();
  Settings* s = w.settingsWindow();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->isVisible());
  EXPECT_EQ(s->cmbChannels->count(), 5) << "the simulator's model code is 12";

  s->cmbChannels->setCurrentIndex(3);
  // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test emits
  // it. Index 3 gives 2048 channels.
  emit s->cmbChannels->activated(3);
  s->txtHV->setText("1600");
  s->txtHV_Change();
  EXPECT_EQ(g_.gChannels, 2048);
  EXPECT_EQ(log_->writes.size(), atConnect) << "edits stay in the program";

  s->cmdApply->click();  // above the 1500 V limit: refused whole
  // The valid channel change is held back along with the refused 1600 V.
  EXPECT_EQ(log_->writes.size(), atConnect);
  ASSERT_FALSE(boxes.Shown().empty());

  s->txtHV->setText("900");
  s->txtHV_Change();
  s->cmdApply->click();
  // An ASSERT, because the next line indexes the first new entry and would read past the end if
  // Apply wrote nothing.
  ASSERT_GT(log_->writes.size(), atConnect);
  EXPECT_EQ(log_->writes[atConnect], PAR_CHANNELS);
  // Exactly one voltage in the whole run: neither connecting nor the refused 1600 reached the
  // device.
  EXPECT_EQ(log_->voltages, std::vector<float>{900.0f});
  EXPECT_FALSE(s->cmdApply->isEnabled());
}

}  // namespace
