#pragma once
// The batch of numbered measurements, without widgets: DoBatch, the wait tick and
// StopBatch over the acquisition commands of the main window. The window calls DoBatch
// from its idle refresh tick and WaitTick from tmrBatchWait; tests drive both with a
// recording fake and a fixed clock.
#include <cstdint>
#include <functional>
#include <string>

#include "Globals.h"
#include "SpectrumDocument.h"

// What the sequencer asks of the main window.
class IBatchCommands {
 public:
  virtual ~IBatchCommands() = default;
  // The MCA menu's Start and Clear commands.
  virtual void Start() = 0;
  virtual void Clear() = 0;
  // The Stop command once the batch flag is cleared (so it asks nothing).
  virtual void Stop() = 0;
  // Writes the shown spectrum as a full spectrum file; false with a reason on failure.
  virtual bool SaveSpectrum(const std::string& path, std::string& error) = 0;
  // The "P&rocess..." command.
  virtual void Process() = 0;
  virtual void DisplayStatus() = 0;
  virtual void SetUIState(int code) = 0;
  // Lets the window process pending messages: anything the user can do may run here.
  virtual void PumpEvents() = 0;
  // tmrBatchWait.
  virtual void StartWaitTimer() = 0;
  virtual void StopWaitTimer() = 0;
  // A batch file that could not be written; told once per batch, the batch goes on.
  virtual void ShowSaveFailure(const std::string& message) = 0;
};

// The local date and time of the moment of saving.
using BatchClock = std::function<SpectrumDateTime()>;
// The machine's local time.
SpectrumDateTime BatchLocalNow();

// One name part from outside text (a spectrum identifier, a tag): folder separators and
// control characters become "_", and a part of only dots becomes as many "_", so the
// file stays in its folder.
std::string BatchSafeNamePart(const std::string& text);

// The file of measurement `measNo`: folder + "/" (unless it ends in one), the spectrum
// identifier + "_" or "Vorn_", "yyyymmdd_HHMMSS_" when asked, the tag + "_" when asked,
// the number with at least four digits, ".SPE".
std::string BatchFileName(const BatchPrefs& batch, const std::string& spectrumID,
                          const SpectrumDateTime& when, int32_t measNo);

class BatchSequencer {
 public:
  // The measurement count is 16 bits wide: a batch run until stopped ends here.
  static constexpr int32_t kMaxMeasurements = 32767;

  BatchSequencer(Globals& g, IBatchCommands& commands, BatchClock clock = BatchLocalNow);

  // The set-up dialog's Start: numbering from 0, no wait, then DoBatch. A batch that is
  // still running is ended first, so its measurement is not taken as a finished one. A call
  // while a step is under way (from that step's pumped events) is ignored.
  void BeginBatch();
  // One step: the first call marks the batch running and starts the analyser; each later
  // call (the analyser found stopped) saves the measurement, processes it, and stops,
  // waits or starts the next one.
  void DoBatch();
  // tmrBatchWait: counts the wait in half seconds and starts the next measurement once
  // WaitTime is reached.
  void WaitTick();
  // Ends the batch and stops the analyser.
  void StopBatch();
  // The Stop command's question while a batch runs. True when the Stop may go on: no
  // batch, or the user chose OK (the batch is then ended); false on Cancel.
  bool ConfirmStop();
  // The analyser is gone (Disconnect, or a lost link): the batch ends without a command
  // to the analyser, so nothing is started or saved later.
  void OnDisconnected();

 private:
  bool stillRunning() const { return g_.gBatchRunning && g_.gDeviceHandle != 0; }
  void endBatchFlags();

  Globals& g_;
  IBatchCommands& cmd_;
  BatchClock clock_;
  int64_t waitHalfTicks_ = 0;  // the wait so far, in ticks
  float waitShown_ = 0.0f;     // what it last wrote into gBatchWaitElapsed
  bool inDoBatch_ = false;
  bool inWaitTick_ = false;
  bool saveFailureShown_ = false;
};
