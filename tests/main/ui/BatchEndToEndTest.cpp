// A whole batch through the main window, offscreen, against the simulated analyser of the
// real device library: set up in the dialog, three measurements ended by the analyser,
// three numbered files that the core reader reads back with each measurement's counts
// and times. The test drives the refresh and wait ticks itself.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "../../settings/SimulatorSearchOnly.h"
#include "ModalRunner.h"
#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "SpectrumFile.h"
#include "TopLevelFixture.h"
#include "Vorn_IO.h"
#include "frmBatch.h"
#include "frmDevices.h"

using namespace vorn::forms;
using vorn_test::TopLevelTest;

namespace {

// What the window read at the tick that found a measurement ended.
struct Measured {
  // A copy, because the next measurement overwrites the window's spectrum before the files are
  // compared.
  std::vector<int32_t> counts;
  float liveTime = 0, realTime = 0;
};

class BatchEndToEnd : public TopLevelTest {
 protected:
  void SetUp() override {
    TopLevelTest::SetUp();
    // A skip in the base class returns only from the base SetUp, so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    if (!std::filesystem::exists(vorn_test::binDir() / "libravlink.so"))
      GTEST_SKIP() << "libravlink.so not built";
    // The hook answers modal windows in place of a user: it picks the first device found and opens
    // it, or cancels when the list is empty. Any other modal window fails the test but still gets
    // a result, so the run goes on. The earlier hook is kept for TearDown.
    previousHook_ = SetModalHook([](QDialog& d) {
      if (auto* chooser = qobject_cast<frmDevices*>(&d)) {
        if (chooser->lvDevices->topLevelItemCount() > 0) {
          chooser->lvDevices->topLevelItem(0)->setSelected(true);
          chooser->cmdOpen->click();
        } else {
          chooser->cmdCancel->click();
        }
        return d.result();
      }
      ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString();
      return 0;
    });
    // A bright source: a few milliseconds of acquisition give counts in every channel.
    SpectrumDocument source;
    source.spectrumID = "bright source";
    source.liveTime = 0.9f;
    source.realTime = 1.0f;
    source.channels = 1024;
    // Channel i holds (i + 1) million, from 1,000,000 up to 1,024,000,000 in channel 1023, which
    // still fits in 32 bits. No two channels are alike.
    for (int i = 0; i < 1024; ++i) source.counts[i] = (i + 1) * 1000000;
    simFile_ = dir_->file("source.spe");
    std::string error;
    ASSERT_TRUE(SpectrumFile::saveFull(simFile_, source, error)) << error;
    ::setenv("OV_SIM_PATH", simFile_.c_str(), 1);
    io_ = std::make_unique<Vorn_IO>(vorn_test::binDir().string());
    // The chooser's searches ask for the simulator alone: no datagram leaves this machine.
    search_ = std::make_unique<SimulatorSearchOnly>(*io_);
    // Only a raw pointer is handed over, so the fixture must keep search_ alive for as long as the
    // window may use it.
    SetDeviceIO(search_.get());
  }
  void TearDown() override {
    // The order matters: the window goes first because it uses the device access, then the global
    // pointer is cleared, then the search wrapper goes, and last the io_ it refers to. After a
    // skipped SetUp the pointers are still null and the resets do nothing.
    window_.reset();
    SetModalHook(previousHook_);
    SetDeviceIO(nullptr);
    ::unsetenv("OV_SIM_PATH");
    search_.reset();
    io_.reset();
    TopLevelTest::TearDown();
  }

  // Reads the text from the window's model; a label without a text gives an empty string.
  std::string label(const char* name) { return window_->model().at(name).text.value_or(""); }

  std::string simFile_;
  std::unique_ptr<Vorn_IO> io_;
  std::unique_ptr<SimulatorSearchOnly> search_;
  std::function<int(QDialog&)> previousHook_;
  ScriptedMsgBox boxes;
  ScriptedDialogs dialogs;
};

TEST_F(BatchEndToEnd, ThreeNumberedFilesEachWithItsMeasurement) {
  TopLevel& w = open();
  // Connecting opens the device chooser, which the modal hook answers, so the connection is
  // settled when trigger returns.
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected) << (boxes.Shown().empty() ? "" : boxes.Shown()[0].prompt);
  w.tmrRefresh->stop();  // the test drives the ticks

  const std::filesystem::path runs = dir_->path() / "runs";
  const std::filesystem::path processed = dir_->path() / "processed";
  std::filesystem::create_directory(runs);
  std::filesystem::create_directory(processed);
  ProcessPrefs& proc = g_.gPrefs.Process;
  proc.EnableExtProcessing = true;
  proc.DataDir = processed.string();
  proc.FileName = "latest";
  proc.Program = "/opt/analyse";
  // Both marks stand together without a blank, so they become one argument, the full path of the
  // processed file, as checked near the end of the test.
  proc.Arguments = "%D%F";
  // Refreshes the actions after the preference was changed directly; the process button shows only
  // while processing is enabled.
  w.SetUIState(16);
  EXPECT_TRUE(act("tbProcess")->isVisible());

  act("mnuMCABatch")->trigger();
  auto* dlg = w.findChild<frmBatch*>("frmBatch");
  ASSERT_NE(dlg, nullptr);
  // Loading the dialog turns processing off, so a single click turns it on.
  dlg->chkBatchProc->click();
  dialogs.AnswerFolder(runs.string());
  dlg->cmdBatchSubDir->click();
  dlg->txtNoOfMeas->setText("3");
  dlg->txtWaitTime->setText("1");
  ASSERT_TRUE(dlg->chkBatchClear->isChecked());
  ASSERT_TRUE(dlg->chkBatchWait->isChecked());
  std::filesystem::create_directories(outDir());
  dlg->grab().save(QString::fromStdString((outDir() / "batch_setup.png").string()));
  dlg->cmdBatchStart->click();
  // Start only schedules the deletion of the dialog; it is carried out here, before findChild
  // looks for it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w.findChild<frmBatch*>("frmBatch"), nullptr) << "Start closes the dialog";

  ASSERT_TRUE(g_.gBatchRunning);
  EXPECT_TRUE(g_.gAcquiring);
  EXPECT_EQ(label("lblBATCH"), "BATCH ON");
  Preferences stored;
  bLoadPreferences(stored, env_);
  EXPECT_EQ(stored.Batch.BatchDataDir, runs.string());

  std::vector<Measured> measured;
  for (int m = 1; m <= 3; ++m) {
    SCOPED_TRACE("measurement " + std::to_string(m));
    w.tmrRefresh_Timer();
    EXPECT_EQ(label(TopLevelModel::Panel(3).c_str()), "(Batch) Acquiring");
    // The analyser ends the measurement by itself, as at its preset.
    ASSERT_EQ(io_->StopAcquisition(g_.gDeviceHandle), 0);
    w.tmrRefresh_Timer();  // reads the final spectrum and finds the analyser stopped
    ASSERT_FALSE(g_.gAcquiring);
    // Taken between the tick that read the final spectrum and the one that goes on with the batch,
    // so it is what the file of this measurement must hold. Only the source's 1024 channels are
    // copied.
    measured.push_back({std::vector<int32_t>(g_.gSpectrum.begin(), g_.gSpectrum.begin() + 1024),
                        g_.gLiveTime, g_.gRealTime});
    w.tmrRefresh_Timer();  // the idle tick: the batch step
    EXPECT_EQ(g_.gPrefs.Batch.MeasDone, m);
    // After the third measurement the batch is complete, so there is no wait and no further start.
    if (m < 3) {
      ASSERT_TRUE(g_.gBatchWaiting);
      EXPECT_TRUE(w.tmrBatchWait->isActive());
      // Stopped only after the check that the window itself had started it.
      w.tmrBatchWait->stop();  // ticked by hand
      // A refresh during the wait must only update the panel and not take a further batch step.
      w.tmrRefresh_Timer();
      EXPECT_EQ(label(TopLevelModel::Panel(3).c_str()), "(Batch) Waiting");
      // Each call counts half a second. With a wait of 1 the first call shows 0.5 and the second
      // reaches 1.0 and starts the next measurement.
      w.tmrBatchWait_Timer();
      EXPECT_EQ(label("lblBATCH"),
                "BATCH ON (Waiting : " + TopLevelModel::FormatOneDecimal(0.5) + ")");
      EXPECT_FALSE(g_.gAcquiring);
      if (m == 1) picture("batch_waiting");
      w.tmrBatchWait_Timer();
      EXPECT_FALSE(g_.gBatchWaiting);
      EXPECT_TRUE(g_.gAcquiring) << "the next measurement started";
    }
  }
  EXPECT_FALSE(g_.gBatchRunning);
  EXPECT_FALSE(g_.gAcquiring);
  EXPECT_EQ(label("lblBATCH"), "BATCH OFF");
  // Starts at a value that is not the expected one, so a query that wrote nothing would not pass
  // for a stopped analyser.
  int32_t status = -1;
  io_->GetAcquisitionStatus(g_.gDeviceHandle, status);
  EXPECT_EQ(status, 0);
  // The first message is read only when the check fails, and then there is at least one, so the
  // index is valid.
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].prompt;

  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(runs))
    names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order. The comparison with the exact list also shows that no
  // other file was left in the folder.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Vorn_0001.SPE", "Vorn_0002.SPE", "Vorn_0003.SPE"}));

  // Processing after every measurement, the last included, on the spectrum just measured.
  const std::string latest = (processed / "latest.spe").string();
  ASSERT_EQ(dialogs.Started().size(), 3u);
  for (const ProgramStart& s : dialogs.Started()) {
    EXPECT_EQ(s.program, "/opt/analyse");
    EXPECT_EQ(s.arguments, std::vector<std::string>{latest});
  }
  // Each run writes the same file anew, so only the third measurement can still be found in it.
  SpectrumDocument last;
  std::string lastError;
  ASSERT_TRUE(SpectrumFile::readFullFile(latest, last, lastError)) << lastError;
  EXPECT_EQ(std::vector<int32_t>(last.counts.begin(), last.counts.begin() + 1024),
            measured[2].counts);

  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE("file " + std::to_string(m + 1));
    SpectrumDocument doc;
    std::string error;
    ASSERT_TRUE(SpectrumFile::readFullFile((runs / names[m]).string(), doc, error)) << error;
    EXPECT_EQ(std::vector<int32_t>(doc.counts.begin(), doc.counts.begin() + 1024),
              measured[m].counts);
    EXPECT_FLOAT_EQ(doc.liveTime, measured[m].liveTime);
    EXPECT_FLOAT_EQ(doc.realTime, measured[m].realTime);
    EXPECT_GT(doc.realTime, 0.0f);
    // The last channel is the brightest of the source; a zero there would mean that the files
    // agree only because nothing was measured.
    EXPECT_GT(measured[m].counts[1023], 0) << "counts of this measurement";
    EXPECT_EQ(doc.deviceName, "Ravlink-SIM");
  }

  act("mnuFileDisconnect")->trigger();
}

TEST_F(BatchEndToEnd, DisconnectEndsAWaitingBatch) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  w.tmrRefresh->stop();
  const std::filesystem::path runs = dir_->path() / "runs";
  std::filesystem::create_directory(runs);

  act("mnuMCABatch")->trigger();
  auto* dlg = w.findChild<frmBatch*>("frmBatch");
  ASSERT_NE(dlg, nullptr);
  dlg->txtBatchSubDir->setText(QString::fromStdString(runs.string()));
  dlg->cmdBatchStart->click();
  ASSERT_TRUE(g_.gBatchRunning);
  // Three ticks with the stop between them bring the batch to its first wait: one while acquiring,
  // one that finds the analyser stopped and one that saves and begins to wait.
  w.tmrRefresh_Timer();
  ASSERT_EQ(io_->StopAcquisition(g_.gDeviceHandle), 0);
  w.tmrRefresh_Timer();
  w.tmrRefresh_Timer();
  ASSERT_TRUE(g_.gBatchWaiting);
  ASSERT_TRUE(w.tmrBatchWait->isActive());

  act("mnuFileDisconnect")->trigger();
  EXPECT_FALSE(g_.gBatchRunning);
  EXPECT_FALSE(g_.gBatchWaiting);
  EXPECT_FALSE(w.tmrBatchWait->isActive());
  // Thirty calls stand for 15 seconds, more than the 10 that the dialog sets as the wait. Had the
  // batch survived the disconnect, it would try to go on here.
  for (int i = 0; i < 30; ++i) w.tmrBatchWait_Timer();
  // Only the file of the measurement that ended before the disconnect.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(runs),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(label("lblBATCH"), "BATCH OFF");
}

TEST_F(BatchEndToEnd, StopFromTheMenuAsksAndEndsTheBatchFirst) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  w.tmrRefresh->stop();
  act("mnuMCABatch")->trigger();
  auto* dlg = w.findChild<frmBatch*>("frmBatch");
  ASSERT_NE(dlg, nullptr);
  dlg->txtBatchSubDir->setText(QString::fromStdString(dir_->path().string()));
  dlg->cmdBatchStart->click();
  ASSERT_TRUE(g_.gBatchRunning);
  EXPECT_FALSE(act("mnuMCABatch")->isEnabled()) << "no second batch while one runs";

  // The answer must be set before the trigger, because the question is asked and answered while
  // trigger runs.
  boxes.Answer(vbCancel);
  act("mnuMCAStop")->trigger();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].title, "Stop Batch Acquisition");
  EXPECT_TRUE(g_.gBatchRunning);
  // Starts at 0, the value of a stopped analyser, so the check below passes only on a real answer.
  int32_t status = 0;
  io_->GetAcquisitionStatus(g_.gDeviceHandle, status);
  EXPECT_NE(status, 0) << "Cancel leaves the analyser acquiring";

  boxes.Answer(vbOK);
  act("mnuMCAStop")->trigger();
  // The menu must end the batch along with the acquisition; if the batch stayed on, the next idle
  // tick would take the stop for the end of a measurement and save it.
  EXPECT_FALSE(g_.gBatchRunning);
  EXPECT_FALSE(g_.gAcquiring);
  io_->GetAcquisitionStatus(g_.gDeviceHandle, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(label("lblBATCH"), "BATCH OFF");
  // The idle ticks that follow save nothing for the stopped batch.
  w.tmrRefresh_Timer();
  w.tmrRefresh_Timer();
  EXPECT_FALSE(std::filesystem::exists(dir_->path() / "Vorn_0001.SPE"));
  act("mnuFileDisconnect")->trigger();
}

TEST_F(BatchEndToEnd, FolderGoneMidBatchIsToldOnceAndTheBatchGoesOn) {
  TopLevel& w = open();
  act("mnuFileConnect")->trigger();
  ASSERT_TRUE(g_.gConnected);
  w.tmrRefresh->stop();
  const std::filesystem::path runs = dir_->path() / "runs";
  std::filesystem::create_directory(runs);
  act("mnuMCABatch")->trigger();
  auto* dlg = w.findChild<frmBatch*>("frmBatch");
  ASSERT_NE(dlg, nullptr);
  dlg->txtBatchSubDir->setText(QString::fromStdString(runs.string()));
  dlg->txtWaitTime->setText("0");
  dlg->cmdBatchStart->click();
  ASSERT_TRUE(g_.gBatchRunning);
  // This works only on an empty folder, so it has to come before the first measurement is saved.
  std::filesystem::remove(runs);

  for (int m = 1; m <= 2; ++m) {
    SCOPED_TRACE("measurement " + std::to_string(m));
    w.tmrRefresh_Timer();
    ASSERT_EQ(io_->StopAcquisition(g_.gDeviceHandle), 0);
    w.tmrRefresh_Timer();
    w.tmrRefresh_Timer();
    // Even a wait of 0 goes through the waiting state; a single tick of the wait timer ends it.
    ASSERT_TRUE(g_.gBatchWaiting);
    w.tmrBatchWait_Timer();
    EXPECT_TRUE(g_.gAcquiring) << "the batch goes on";
  }
  // A measurement counts as done even when its file could not be written, so the batch still comes
  // to its end.
  EXPECT_EQ(g_.gPrefs.Batch.MeasDone, 2);
  // Two files failed but only one message came. Its text names the first file.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].title, "Batch Error");
  EXPECT_NE(boxes.Shown()[0].prompt.find((runs / "Vorn_0001.SPE").string()), std::string::npos)
      << boxes.Shown()[0].prompt;
  // The batch does not create the missing folder again.
  EXPECT_FALSE(std::filesystem::exists(runs));
  act("mnuFileDisconnect")->trigger();
}

TEST_F(BatchEndToEnd, ProcessFromTheMenuAndTheToolBar) {
  TopLevel& w = open();
  const std::filesystem::path out = dir_->path() / "out";
  std::filesystem::create_directory(out);
  ProcessPrefs& proc = g_.gPrefs.Process;
  proc.DataDir = out.string();
  proc.FileName = "shown";
  proc.Program = "/opt/analyse";
  proc.Arguments = "-i %F";
  proc.StartupDir = "%D";

  w.SetUIState(16);
  EXPECT_FALSE(act("tbProcess")->isVisible());
  EXPECT_FALSE(act("mnuToolsProcess")->isEnabled());
  // Calls the handler directly, because triggering a disabled action does nothing and would not
  // show that the handler itself checks the setting.
  w.mnuToolsProcess_Click();
  EXPECT_TRUE(dialogs.Started().empty()) << "processing is off";
  EXPECT_FALSE(std::filesystem::exists(out / "shown.spe"));

  proc.EnableExtProcessing = true;
  w.SetUIState(16);
  ASSERT_TRUE(act("tbProcess")->isVisible());
  ASSERT_TRUE(act("mnuToolsProcess")->isEnabled());
  act("tbProcess")->trigger();
  act("mnuToolsProcess")->trigger();
  ASSERT_EQ(dialogs.Started().size(), 2u);
  for (const ProgramStart& s : dialogs.Started()) {
    // Here the blank in the template separates two arguments, and the file is given by name alone.
    // The program can find it only because it starts in the data folder, whose mark expands with a
    // closing slash.
    EXPECT_EQ(s.arguments, (std::vector<std::string>{"-i", "shown.spe"}));
    EXPECT_EQ(s.workingDir, out.string() + "/");
  }
  SpectrumDocument doc;
  std::string error;
  // No device is connected in this test, so the file comes from the spectrum the window holds.
  EXPECT_TRUE(SpectrumFile::readFullFile((out / "shown.spe").string(), doc, error)) << error;
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
