// The main window's batch, external processing and analysis tools: the batch sequencer
// over this window's acquisition commands, its set-up dialog, the wait tick, and
// "P&rocess...".
#include <QPointer>
#include <QTimer>
#include <string>

#include "BatchSequencer.h"
#include "MsgBox.h"
#include "ProcessCommand.h"
#include "PumpEvents.h"
#include "TopLevel.h"
#include "frmBatch.h"

namespace {

// The sequencer's commands are this window's own.
class WindowBatchCommands : public IBatchCommands {
 public:
  explicit WindowBatchCommands(TopLevel& w) : w_(w) {}
  void Start() override { w_.mnuMCAStart_Click(); }
  void Clear() override { w_.mnuMCAClear_Click(); }
  void Stop() override { w_.mnuMCAStop_Click(); }
  bool SaveSpectrum(const std::string& path, std::string& error) override {
    return w_.bSaveFullSpectrum(path, &error);
  }
  void Process() override { w_.mnuToolsProcess_Click(); }
  void DisplayStatus() override { w_.DisplayStatus(); }
  void SetUIState(int code) override { w_.SetUIState(code); }
  void PumpEvents() override { vorn::forms::pumpEvents(); }
  void StartWaitTimer() override { w_.tmrBatchWait->start(); }
  void StopWaitTimer() override { w_.tmrBatchWait->stop(); }
  void ShowSaveFailure(const std::string& message) override {
    vorn::forms::MsgBox(message + "\r\nThe batch goes on; this is told once per batch.",
                        vorn::forms::vbExclamation, "Batch Error");
  }

 private:
  TopLevel& w_;
};

// The batch state of one window, kept as its child so that it lives and dies with it.
class BatchHost : public QObject {
 public:
  explicit BatchHost(TopLevel& w) : QObject(&w), commands(w), sequencer(w.globals(), commands) {
    setObjectName("BatchHost");
  }
  WindowBatchCommands commands;
  BatchSequencer sequencer;
  QPointer<frmBatch> dialog;
};

BatchHost& batchHost(TopLevel& w) {
  auto* host =
      dynamic_cast<BatchHost*>(w.findChild<QObject*>("BatchHost", Qt::FindDirectChildrenOnly));
  if (!host) {
    host = new BatchHost(w);
    BatchSequencer& s = host->sequencer;
    w.batchHooks.step = [&s] { s.DoBatch(); };
    w.batchHooks.confirmStop = [&s] { return s.ConfirmStop(); };
    w.batchHooks.disconnected = [&s] { s.OnDisconnected(); };
  }
  return *host;
}

}  // namespace

void TopLevel::mnuMCABatch_Click() {
  if (g_.gDeviceHandle == 0) return;
  BatchHost& host = batchHost(*this);
  // One set-up dialog at a time: a second one could start a batch over a running one.
  if (host.dialog) {
    host.dialog->raise();
    host.dialog->activateWindow();
    return;
  }
  host.dialog = new frmBatch(
      g_, [this] { batchHost(*this).sequencer.BeginBatch(); },
      [this] { return bSavePreferences(g_.gPrefs, true, env_); }, this);
  host.dialog->show();
}

void TopLevel::mnuToolsProcess_Click() {
  RunExternalProcess(g_.gPrefs.Process, env_.programFolder, BatchLocalNow(),
                     [this](const std::string& path, std::string& error) {
                       return bSaveFullSpectrum(path, &error);
                     });
}

void TopLevel::tmrBatchWait_Timer() { batchHost(*this).sequencer.WaitTick(); }
