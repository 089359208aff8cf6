// The settings dialog in the main window: loaded hidden at a connection with what the
// connection read, shown from "S&etup..." and the tool bar, unloaded at a disconnect only
// when visible; nothing written to the analyser by showing it.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "../../main/ui/TopLevelFixture.h"
#include "../RecordingDeviceIO.h"
#include "ScriptedMsgBox.h"
#include "Settings.h"

using namespace vorn::forms;

namespace {

class SettingsWindow : public vorn_test::TopLevelTest {
 protected:
  void SetUp() override {
    TopLevelTest::SetUp();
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
    io.setInt(PAR_HV_MAX, 20000);
    io.setFloat(PAR_HIGH_VOLTAGE, 700.0f);
    io.spectrum.assign(8192, 1);
    io.spectrumChannels = 8192;
    SetDeviceIO(&io);
  }
  void TearDown() override {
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
  const QPointer<Settings> shown = s;
  w.mnuFileDisconnect_Click();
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
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(hidden.isNull());
}

}  // namespace
