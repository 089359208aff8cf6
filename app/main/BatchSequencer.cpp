#include "BatchSequencer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "MsgBox.h"

using namespace vorn::forms;

SpectrumDateTime BatchLocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return SpectrumDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                          tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

std::string BatchSafeNamePart(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) c = '_';
  }
  if (!out.empty() && out.find_first_not_of('.') == std::string::npos) out.assign(out.size(), '_');
  return out;
}

std::string BatchFileName(const BatchPrefs& batch, const std::string& spectrumID,
                          const SpectrumDateTime& when, int32_t measNo) {
  std::string name = batch.BatchDataDir;
  if (!name.empty() && name.back() != '/') name += '/';
  name += batch.UseSampleID ? BatchSafeNamePart(spectrumID) + "_" : std::string("Vorn_");
  if (batch.UseTimeDate) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_%02d%02d%02d_", when.year, when.month,
                  when.day, when.hour, when.minute, when.second);
    name += stamp;
  }
  if (batch.UseTag) name += BatchSafeNamePart(batch.TagText) + "_";
  char number[16];
  std::snprintf(number, sizeof number, "%04d", static_cast<int>(measNo));
  name += number;
  name += ".SPE";
  return name;
}

BatchSequencer::BatchSequencer(Globals& g, IBatchCommands& commands, BatchClock clock)
    : g_(g), cmd_(commands), clock_(std::move(clock)) {
  if (!clock_) clock_ = BatchLocalNow;
}

namespace {
// Marks a step as running for the time of one call, so the step's own pumped events
// cannot run it a second time.
class Busy {
 public:
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  bool& flag_;
};
}  // namespace

void BatchSequencer::BeginBatch() {
  // A second Start while the first step lets events run (a double click) is the same
  // Start: beginning afresh there would clear the flags of the step under way and leave
  // no batch at all.
  if (inDoBatch_) return;
  if (g_.gBatchRunning) endBatchFlags();
  g_.gPrefs.Batch.MeasDone = 0;
  g_.gBatchWaitElapsed = 0.0f;
  g_.gBatchWaiting = false;
  DoBatch();
}

void BatchSequencer::DoBatch() {
  if (g_.gDeviceHandle == 0) {
    MsgBox("No MCA connection", vbExclamation, "Batch Error");
    return;
  }
  if (g_.gBatchWaiting) return;
  // A refresh tick that runs inside this call's pumped events finds the analyser still
  // idle; it must not count that as a finished measurement.
  if (inDoBatch_) return;
  Busy busy(inDoBatch_);

  BatchPrefs& b = g_.gPrefs.Batch;
  if (g_.gBatchRunning) {
    const int32_t done = std::min<int32_t>(b.MeasDone + 1, kMaxMeasurements);
    b.MeasDone = static_cast<int16_t>(done);

    const std::string path = BatchFileName(b, g_.gSpectrumID, clock_(), done);
    std::string error;
    if (!cmd_.SaveSpectrum(path, error) && !saveFailureShown_) {
      saveFailureShown_ = true;
      cmd_.ShowSaveFailure("Batch: the spectrum could not be saved as " + path +
                           (error.empty() ? std::string() : ": " + error));
      if (!stillRunning()) return;
    }
    if (b.BatchProc) {
      cmd_.Process();
      // Its messages let the user stop or disconnect in between.
      if (!stillRunning()) return;
    }
    if (!b.BatchUntilStop && done >= b.NoOfMeas) {
      StopBatch();
      return;
    }
    if (done >= kMaxMeasurements) {
      StopBatch();
      MsgBox("The batch has reached " + std::to_string(kMaxMeasurements) +
                 " measurements, the most it can number, and has been stopped.",
             vbExclamation, "Batch Error");
      return;
    }
    if (b.BatchClear) {
      cmd_.Clear();
      // Clear shows the emptied spectrum, which may find the analyser gone.
      if (!stillRunning()) return;
    }
    if (b.BatchWait) {
      g_.gBatchWaiting = true;
      g_.gBatchWaitElapsed = 0.0f;
      waitHalfTicks_ = 0;
      cmd_.StartWaitTimer();
      return;
    }
  } else {
    g_.gBatchRunning = true;
    saveFailureShown_ = false;
  }

  cmd_.DisplayStatus();
  cmd_.SetUIState(16);
  cmd_.PumpEvents();
  // A Stop or a disconnect chosen meanwhile stays in force.
  if (stillRunning() && !g_.gBatchWaiting) cmd_.Start();
}

void BatchSequencer::WaitTick() {
  if (!g_.gBatchRunning || !g_.gBatchWaiting) return;
  if (inWaitTick_) return;
  Busy busy(inWaitTick_);

  // Counted in whole half seconds: a float stops growing by 0.5 past 2^23, and a long
  // wait would never end.
  if (g_.gBatchWaitElapsed != waitShown_)
    waitHalfTicks_ = std::llround(static_cast<double>(g_.gBatchWaitElapsed) * 2.0);
  ++waitHalfTicks_;
  g_.gBatchWaitElapsed = static_cast<float>(static_cast<double>(waitHalfTicks_) / 2.0);
  waitShown_ = g_.gBatchWaitElapsed;

  cmd_.DisplayStatus();
  cmd_.SetUIState(16);
  cmd_.PumpEvents();
  if (!stillRunning() || !g_.gBatchWaiting) return;

  if (2 * static_cast<int64_t>(g_.gPrefs.Batch.WaitTime) > waitHalfTicks_) return;

  cmd_.StopWaitTimer();
  g_.gBatchWaiting = false;
  g_.gBatchWaitElapsed = 0.0f;
  waitHalfTicks_ = 0;
  cmd_.SetUIState(16);
  if (stillRunning()) cmd_.Start();
}

void BatchSequencer::StopBatch() {
  cmd_.StopWaitTimer();
  g_.gBatchWaiting = false;
  g_.gBatchWaitElapsed = 0.0f;
  waitHalfTicks_ = 0;
  cmd_.SetUIState(16);
  g_.gBatchRunning = false;
  cmd_.SetUIState(16);
  cmd_.Stop();
}

bool BatchSequencer::ConfirmStop() {
  if (!g_.gBatchRunning) return true;
  const MsgResult answer = MsgBox(
      "You're under batch mode\r\nStop will abort the Batch sequence\r\nDo you want to Stop?",
      vbOKCancel | vbExclamation, "Stop Batch Acquisition");
  if (answer != vbOK) return false;
  cmd_.StopWaitTimer();
  g_.gBatchWaitElapsed = 0.0f;
  g_.gBatchWaiting = false;
  waitHalfTicks_ = 0;
  cmd_.SetUIState(16);
  g_.gBatchRunning = false;
  cmd_.SetUIState(16);
  return true;
}

void BatchSequencer::OnDisconnected() {
  const bool wasRunning = g_.gBatchRunning || g_.gBatchWaiting;
  endBatchFlags();
  if (wasRunning) cmd_.SetUIState(16);
}

void BatchSequencer::endBatchFlags() {
  cmd_.StopWaitTimer();
  g_.gBatchRunning = false;
  g_.gBatchWaiting = false;
  g_.gBatchWaitElapsed = 0.0f;
  waitHalfTicks_ = 0;
}
