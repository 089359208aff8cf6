// The main window's connection and acquisition commands: connect and disconnect, the
// refresh and auto-connect ticks, Start/Stop/Clear, the scope view and the device
// information. The exchanges and texts live in Connection and AcqPoller; this file binds
// them to the window's plots, panels and timers.
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTimer>

#include "AcqPoller.h"
#include "Connection.h"
#include "DeviceParams.h"
#include "Info.h"
#include "ModalRunner.h"
#include "MsgBox.h"
#include "PumpEvents.h"
#include "Scope.h"
#include "TopLevel.h"
#include "frmAutoConnect.h"
#include "frmDevices.h"

using namespace vorn::forms;

namespace {

// Handed to OpenAnalyser and ReadDeviceInfo as their date formatter, so device dates come out in
// the long format of the user's system locale. A date that QDate rejects, such as month 0, gives
// an empty string.
std::string longDate(int y, int m, int d) {
  return QLocale::system().toString(QDate(y, m, d), QLocale::LongFormat).toStdString();
}

// The clock is read once and all six fields are taken from that reading; separate readings could
// straddle midnight and pair the old date with the new time.
SpectrumDateTime now() {
  const QDateTime t = QDateTime::currentDateTime();
  return {t.date().year(), t.date().month(), t.date().day(),
          t.time().hour(), t.time().minute(), t.time().second()};
}

// Resets a flag when the scope ends, whatever way it ends.
class FlagGuard {
 public:
  // The flag is set to true whatever it held and ends as false, so guards on one flag do not nest:
  // the caller must test the flag first, as tmrRefresh_Timer does with inRefresh_.
  explicit FlagGuard(bool& f) : f_(f) { f_ = true; }
  ~FlagGuard() { f_ = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& f_;
};

}  // namespace

AnalyserSettingsService TopLevel::analyserSettings() { return {g_, DeviceIO()}; }
Scope* TopLevel::scopeWindow() const { return scope_; }
frmAutoConnect* TopLevel::autoConnectWindow() const { return autoConnect_; }

// ---- connecting -------------------------------------------------------------------------

bool TopLevel::ConnectMCA(const std::string& address, int32_t type, bool showMessages) {
  // Opens the analyser, reads its parameters, then shows spectrum and status once before the
  // refresh timer takes over. True means the link was still up after both polls. Either poll can
  // end in LinkLost, which is why the handle is tested after each one.
  const bool opened = OpenAnalyser(g_, DeviceIO(), address, type, showMessages, longDate);
  if (!opened) return false;
  analyserSettings().ReadParams();
  LoadSettingsWindow();
  emit analyserSettingsRead();
  Calibrate();
  DisplaySpectrum();
  if (g_.gDeviceHandle == 0) return false;  // lost while showing it
  DisplayStatus();
  if (g_.gDeviceHandle == 0) return false;
  // Set after both polls have passed; set earlier or without the tests, it would be applied over
  // the disconnected state that LinkLost leaves.
  SetUIState(4);
  tmrRefresh->start(500);
  return true;
}

// The leading :: picks the free function. Without it the name would resolve to this member, which
// takes no arguments.
void TopLevel::ReadDeviceInfo() { ::ReadDeviceInfo(g_, DeviceIO(), longDate); }

void TopLevel::mnuFileConnect_Click() {
  if (g_.gDeviceHandle != 0) {
    MsgBox("Already connected", vbExclamation, "Vorn");
    return;
  }
  std::string path;
  int32_t type = 0;
  {
    // The inner block destroys the chooser before ConnectMCA runs, so the path and type are copied
    // out of it first.
    frmDevices chooser(this);
    RunModal(chooser);
    if (chooser.ExitStatus == 2) return;
    path = chooser.SelectedDevicePath;
    type = chooser.SelectedDeviceType;
  }
  // Only the analyser opened here is remembered (one the auto-connect opened while the
  // chooser was up is not the one chosen).
  if (ConnectMCA(path, type, true) && g_.gConnected) {
    // The user chose an analyser: the reconnection at start-up has nothing left to do.
    StopAutoConnect();
    g_.gFromFile = false;
    SetUIState(4);
    // Stored in the form that tmrConnect_Timer later takes apart with ParseDetectorPath; the two
    // helpers must stay a matching pair.
    g_.gPrefs.DetectorPath = DetectorPathFor(type, path);
    bSavePreferences(g_.gPrefs, false, env_);
  }
}

void TopLevel::mnuFileDisconnect_Click() {
  if (g_.gDeviceHandle != 0) DeviceIO().CloseDevice(g_.gDeviceHandle);
  // Zeroed before any window is closed, so that code run by the closing finds no analyser and
  // sends nothing to the closed handle.
  g_.gDeviceHandle = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if ((w->objectName() == "Settings" || w->objectName() == "SettingsAdvanced") &&
        w->isVisible())
      w->close();
  if (scope_ && scope_->isVisible()) scope_->close();
  model_.setEnabled("mnuFileConnect", true);
  model_.setEnabled("mnuFileDisconnect", false);
  tmrRefresh->stop();
  g_.gAcquiring = false;
  g_.gConnected = false;
  // The hook exists once the batch host has been created. Before that there is no sequencer to
  // tell, and clearing the two flags is enough.
  if (batchHooks.disconnected)
    batchHooks.disconnected();
  else
    g_.gBatchRunning = g_.gBatchWaiting = false;
  // Emitted after the handle and the flags are cleared, so directly connected listeners already
  // see the disconnected state.
  emit analyserDisconnected();
  SetUIState(0);
}

// Reached from the polls when an exchange reports a lost link. It runs in the middle of ConnectMCA
// or a refresh tick, so those test gDeviceHandle afterwards and give up when it is 0.
void TopLevel::LinkLost(int32_t result) {
  // Both ticks stop before the report: a batch wait ending inside its box would start the
  // next measurement on a closed handle.
  tmrRefresh->stop();
  tmrBatchWait->stop();
  ReportLinkLost(g_, DeviceIO(), result);
  // Disconnected as by the menu: no settings window stays open to apply to nobody.
  for (QWidget* w : QApplication::topLevelWidgets())
    if ((w->objectName() == "Settings" || w->objectName() == "SettingsAdvanced") &&
        w->isVisible())
      w->close();
  if (scope_ && scope_->isVisible()) scope_->close();
  if (batchHooks.disconnected)
    batchHooks.disconnected();
  else
    g_.gBatchRunning = g_.gBatchWaiting = false;
  emit analyserDisconnected();
  // What was read stays: on the plots and in gSpectrum, as a spectrum from a file, so it
  // can still be saved and printed.
  g_.gFromFile = true;
  SetUIState(32);
  model_.setText(TopLevelModel::Panel(1), "Not connected");
  // Panels 2 to 5 hold the input rate, state, mode and preset, which mean nothing without a link.
  // Panel 6, the elapsed time, stays because it belongs to the spectrum that is kept.
  for (int i = 2; i <= 5; ++i) model_.setText(TopLevelModel::Panel(i), "");
  model_.setEnabled("mnuFileConnect", true);
  model_.setEnabled("mnuFileDisconnect", false);
  applyModel();
}

// ---- auto-connect -------------------------------------------------------------------------

void TopLevel::StartAutoConnect() {
  if (!autoConnect_) {
    autoConnect_ = new frmAutoConnect(this);
    // If the user closes the window it must survive, because the next tick still reads
    // CancelConnect from it. StopAutoConnect is what deletes it.
    autoConnect_->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  autoConnect_->show();
  // The delay returns control to the event loop, so the window can be painted before the first
  // connection attempt.
  tmrConnect->start(500);
}

void TopLevel::StopAutoConnect() {
  tmrConnect->stop();
  if (autoConnect_) {
    // Hidden at once but deleted later, since events for the window may still be on the stack. The
    // pointer is cleared straight away, so a second call finds nothing to do and a running tick
    // can see that the window is gone.
    autoConnect_->hide();
    autoConnect_->deleteLater();
    autoConnect_ = nullptr;
  }
}

void TopLevel::tmrConnect_Timer() {
  // Stopped for the whole tick: no tick runs inside one of its own message boxes.
  tmrConnect->stop();
  // A missing window counts as cancelled. The Attempt path below uses autoConnect_ without a test,
  // so AutoConnectDecision must not answer Attempt for a cancelled run.
  const bool cancelled = !autoConnect_ || autoConnect_->CancelConnect;
  switch (AutoConnectDecision(cancelled, g_.gDeviceHandle != 0, g_.gPrefs.DetectorPath)) {
    case AutoConnectAction::Stop:
      StopAutoConnect();
      return;
    case AutoConnectAction::Finish:
      StopAutoConnect();
      return;
    case AutoConnectAction::Attempt:
      break;
  }
  const DetectorTarget target = ParseDetectorPath(g_.gPrefs.DetectorPath);
  autoConnect_->lblConnecting->setText(QString::fromStdString("Connecting to " + target.address));
  autoConnect_->ShowProgress();
  // Messages are off: a failed attempt is simply repeated on a later tick, and a box for each
  // would pile up in front of the user.
  if (ConnectMCA(target.address, target.type, false)) {
    const int32_t opened = g_.gDeviceHandle;
    if (g_.gPrefs.ApplyHV && AutoConnectSwitchOnHV(g_, DeviceIO(), opened))
      emit analyserSettingsRead();
    StopAutoConnect();
    return;
  }
  if (g_.gDeviceHandle != 0) {  // connected meanwhile by other means
    StopAutoConnect();
    return;
  }
  // Looked at again because the attempt may have let events run, and with them a cancel. The 500
  // ms count from the end of this attempt, so a slow one is not followed at once by the next.
  if (autoConnect_ && !autoConnect_->CancelConnect) tmrConnect->start(500);
  else StopAutoConnect();
}

// ---- device information -----------------------------------------------------------------

void TopLevel::ShowDeviceInfo() {
  if (g_.gDeviceHandle == 0) {
    MsgBox("Not connected", vbCritical, "Vorn");
    return;
  }
  Info info(this);
  // These values come from g_; nothing is asked of the analyser here.
  info.SetValues(g_.gDeviceName, g_.gDeviceSerial, g_.gProductionDate, g_.gFirmwareVersion,
                 g_.gFirmwareDate);
  RunModal(info);
}

void TopLevel::mnuHelpDeviceInfo_Click() { ShowDeviceInfo(); }

// ---- polling ----------------------------------------------------------------------------

void TopLevel::DisplaySpectrum() {
  if (g_.gDeviceHandle == 0) return;
  const AcqSpectrumPoll p = AcqPollSpectrum(g_, DeviceIO(), spectrumScratch_);
  if (p.lostResult != 0) {
    LinkLost(p.lostResult);
    return;
  }
  const int32_t n = p.channels;
  for (Vistel4Plot* plot : {&Vistel41_, &Vistel42_}) {
    plot->put_Data(g_.gSpectrum);
    plot->put_Npoints(static_cast<int16_t>(n));
  }
  // Vistel42_ keeps the full range while Vistel41_ follows the zoom box drawn on it. With 4096
  // channels and a box from 1000 to 1500, Vistel41_ shows 1000 to 1500 and Vistel42_ shows 0 to
  // 4095. Unzoomed, or without a box, both show 0 to 4095.
  int32_t first = 0, last = n - 1;
  if (g_.gZoomed) {
    if (auto zoom = Vistel42_.ZoomBox()) {
      comlite::LONG f = 0, l = 0;
      zoom->get_FirstChannel(&f);
      zoom->get_LastChannel(&l);
      first = f;
      last = l;
    }
  }
  Vistel41_.put_FirstPoint(first);
  Vistel41_.put_LastPoint(last);
  Vistel42_.put_FirstPoint(0);
  Vistel42_.put_LastPoint(n - 1);
  model_.setText(TopLevelModel::Panel(6), p.elapsed);
  // A rate that the poll did not deliver leaves the previous text standing.
  if (p.totalRate) model_.setText("lblTotalCPS", *p.totalRate);
  if (p.inputRate) model_.setText(TopLevelModel::Panel(2), *p.inputRate);
  applyModel();
}

void TopLevel::DisplayStatus() {
  if (g_.gDeviceHandle == 0) return;
  const AcqStatusPoll p = AcqPollStatus(g_, DeviceIO());
  if (p.lostResult != 0) {
    LinkLost(p.lostResult);
    return;
  }
  if (!p.texts) return;
  model_.setText(TopLevelModel::Panel(3), p.texts->state);
  model_.setText(TopLevelModel::Panel(4), p.texts->mode);
  model_.setText(TopLevelModel::Panel(5), p.texts->preset);
  applyModel();
}

void TopLevel::DisplayWaveform() {
  if (g_.gDeviceHandle == 0 || !scope_) return;
  // The scope's optInput button selects which trace is asked for. The window is redrawn only when
  // a trace was read, so a failed read leaves the last picture.
  const AcqScopePoll p = AcqPollScope(g_, DeviceIO(), scope_->optInput->isChecked());
  if (p.lostResult != 0) {
    LinkLost(p.lostResult);
    return;
  }
  if (p.traceRead) scope_->Redraw();
}

void TopLevel::tmrRefresh_Timer() {
  // A tick never runs inside another (its pumps and message boxes let timers fire).
  if (inRefresh_ || g_.gDeviceHandle == 0) return;
  FlagGuard busy(inRefresh_);
  // While acquiring, a tick refreshes status, spectrum, the ROI under the cursor and the cursor
  // information. Otherwise it polls the status and lets a running batch take its next step.
  if (g_.gAcquiring) {
    DisplayStatus();
    if (g_.gDeviceHandle == 0) return;
    DisplaySpectrum();
    if (g_.gDeviceHandle == 0) return;
    int32_t c = 0;
    Vistel41_.get_CursorPos(&c);
    // FindROI takes a 16-bit channel. Without this range test a cursor at 40000 would wrap to
    // -25536.
    if (c >= 0 && c <= INT16_MAX) {
      std::string id;
      const int16_t i = FindROI(static_cast<int16_t>(c), id);
      if (i > 0 && !g_.gROIs.empty() && !DrawingROI())
        if (auto roi = rois().RoiAt(c)) UpdateCompROI(*roi, g_.gLiveTime);
    }
    UpdateInfo(false, true);
    // Pending events may include a disconnect, hence the handle test that follows.
    pumpEvents();
    if (g_.gDeviceHandle == 0) return;
  } else {
    DisplayStatus();
    if (g_.gDeviceHandle == 0) return;
    int32_t status = 0;
    const int32_t rc = DeviceIO().GetAcquisitionStatus(g_.gDeviceHandle, status);
    if (bIsLinkLost(rc)) {
      LinkLost(rc);
      return;
    }
    // status starts at 0, the same value that means stopped here, so rc must be checked too: a
    // failed call would otherwise pass for a finished measurement and advance the batch.
    if (rc == ERR_NONE && status == 0) {
      if (g_.gBatchRunning && batchHooks.step)
        batchHooks.step();
      else
        SetUIState(2);
    }
    if (g_.gDeviceHandle == 0) return;
  }
  if (scope_ && scope_->isVisible()) DisplayWaveform();
  pumpEvents();
}

// ---- Start, Stop, Clear -----------------------------------------------------------------

void TopLevel::mnuMCAStart_Click() {
  if (g_.gDeviceHandle == 0) {
    MsgBox("Not connected", vbCritical, "Vorn");
    return;
  }
  // Continuing after a Stop keeps the first start time: started at 10:00, stopped and started
  // again at 10:20, the measurement still dates from 10:00. Clear sets the flag again.
  if (g_.gNewMeasurement) g_.gMeasStart = now();
  const int32_t rc = DeviceIO().StartAcquisition(g_.gDeviceHandle);
  if (rc != ERR_NONE) MsgBox(szErrorText(rc), vbCritical, "Vorn");
  g_.gAcquiring = true;
  g_.gNewMeasurement = false;
  // The spectrum keeps its own copy of the device identity, which is what saving writes.
  g_.gSpectrumDeviceName = g_.gDeviceName;
  g_.gSpectrumDeviceSerial = g_.gDeviceSerial;
  SetUIState(1);
}

void TopLevel::mnuMCAStop_Click() {
  if (g_.gDeviceHandle == 0) return;
  if (g_.gBatchRunning) {
    // With a sequencer present, its hook asks the question and a refusal leaves everything
    // running. The other branch asks here and resets the batch state itself.
    if (batchHooks.confirmStop) {
      if (!batchHooks.confirmStop()) return;
    } else {
      const MsgResult r = MsgBox(
          "You're under batch mode\r\nStop will abort the Batch sequence\r\nDo you want to Stop?",
          vbOKCancel | vbExclamation, "Stop Batch Acquisition");
      if (r != vbOK) return;
      tmrBatchWait->stop();
      g_.gBatchWaitElapsed = 0;
      g_.gBatchWaiting = false;
      SetUIState(16);
      g_.gBatchRunning = false;
      SetUIState(16);
    }
    // The answer's box let timers run: the analyser may be gone by now.
    if (g_.gDeviceHandle == 0) return;
  }
  const int32_t rc = DeviceIO().StopAcquisition(g_.gDeviceHandle);
  if (rc != ERR_NONE) MsgBox(szErrorText(rc), vbCritical, "Vorn");
  g_.gAcquiring = false;
  SetUIState(2);
}

void TopLevel::mnuMCAClear_Click() {
  if (g_.gDeviceHandle == 0) return;
  DeviceIO().StopAcquisition(g_.gDeviceHandle);
  DeviceIO().ClearAll(g_.gDeviceHandle);
  g_.gNewMeasurement = true;
  // A running measurement is restarted with a new start time. When idle, gNewMeasurement stays
  // set, so the next Start takes the time.
  if (g_.gAcquiring) {
    g_.gMeasStart = now();
    DeviceIO().StartAcquisition(g_.gDeviceHandle);
    g_.gNewMeasurement = false;
  } else {
    // The idle refresh tick does not redraw the spectrum, so the emptied one is shown here.
    DisplaySpectrum();
    DisplayStatus();
  }
}

// ---- scope ------------------------------------------------------------------------------

void TopLevel::ShowScopeWindow(bool show) {
  if (!show) {
    if (scope_) scope_->close();
    return;
  }
  if (!scope_) {
    scope_ = new Scope(g_, this);
    // Closing destroys the window, so the tests of scope_ in this class depend on it no longer
    // pointing there afterwards.
    scope_->setAttribute(Qt::WA_DeleteOnClose, true);
    // Connected once, when the window is created; doing it on each show would stack up handlers.
    // It keeps the menu and toolbar marks in step when the user closes the scope directly.
    connect(scope_, &Scope::closed, this, [this] {
      model_.setChecked("mnuViewScope", false);
      model_.setChecked("tbScope", false);
      applyModel();
    });
  }
  scope_->show();
  scope_->raise();
}
