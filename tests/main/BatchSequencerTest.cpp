// The batch sequencer without widgets: numbered files, the count limit, waits, clearing,
// processing, Stop, a lost connection and events that run while it lets them.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "BatchSequencer.h"
#include "ScriptedMsgBox.h"
#include "TopLevelModel.h"

using namespace vorn::forms;

namespace {

// Drives a real BatchSequencer by hand: a test sets the batch preferences in the shared Globals,
// calls BeginBatch and then plays the window's timers by calling DoBatch and WaitTick itself. The
// sequencer's commands go to RecordingCommands, which logs them and changes the same Globals. A
// finished measurement passes through save, process, clear and an optional wait, then status, pump
// and start. Processing, clearing and pumping can run other code that ends the batch, so several
// tests hook in there and check that nothing starts afterwards. The last group checks the file
// name builder alone.
class NoPlotActions : public TopLevelActions {
 public:
  void SetupPlots(bool) override {}
  void ApplyZoomRange() override {}
  void ApplyInfoColors() override {}
  void Calibrate() override {}
};

// Records every command in order ("Start", "Save <path>", "UI16", ...) and acts like the
// window on the shared variables: Start and Stop set the acquiring flag, the states go
// through the real element model, so the batch label is the window's.
class RecordingCommands : public IBatchCommands {
 public:
  explicit RecordingCommands(Globals& g) : g_(g) {}

  // Raising the flag here matters: the sequencer and the tests see a running measurement until
  // analyserStops lowers it again.
  void Start() override {
    log.push_back("Start");
    g_.gAcquiring = true;
    ++starts;
  }
  // The hook runs after the entry is logged, so the log keeps the order of the commands even when
  // the hook sends further ones.
  void Clear() override {
    log.push_back("Clear");
    if (onClear) onClear();
  }
  void Stop() override {
    log.push_back("Stop");
    g_.gAcquiring = false;
  }
  // The path is recorded even when the save fails, so `saved` lists attempts and not successes.
  // The error text is filled in just for a failure.
  bool SaveSpectrum(const std::string& path, std::string& error) override {
    log.push_back("Save " + path);
    saved.push_back(path);
    if (!saveWorks) error = "disk full";
    return saveWorks;
  }
  void Process() override {
    log.push_back("Process");
    if (onProcess) onProcess();
  }
  void DisplayStatus() override { log.push_back("Status"); }
  void SetUIState(int code) override {
    log.push_back("UI" + std::to_string(code));
    model.SetUIState(code, g_, actions_);
  }
  // The handler is copied before the call because some tests set onPump to null from inside it.
  // That would destroy the function object while it is still running; the copy keeps its captures
  // alive until it returns.
  void PumpEvents() override {
    log.push_back("Pump");
    if (onPump) {
      auto f = onPump;
      f();
    }
  }
  // No real timer runs. The flag merely shows whether the sequencer wants ticks, and the tests
  // deliver them by calling WaitTick, also when the flag is down.
  void StartWaitTimer() override {
    log.push_back("WaitOn");
    timerOn = true;
  }
  void StopWaitTimer() override {
    log.push_back("WaitOff");
    timerOn = false;
  }
  void ShowSaveFailure(const std::string& message) override { failures.push_back(message); }

  std::string label() const { return model.at("lblBATCH").text.value_or(""); }
  // Compares whole entries, so a save is found only with its full path, not by the word "Save".
  bool has(const std::string& entry) const {
    for (const auto& e : log)
      if (e == entry) return true;
    return false;
  }

  std::vector<std::string> log, saved, failures;
  int starts = 0;
  bool timerOn = false;
  bool saveWorks = true;
  // An empty hook does nothing. A test sets one to act as the user or as a lost link at that point
  // of the sequence.
  std::function<void()> onPump, onProcess, onClear;
  TopLevelModel model;

 private:
  // Refers to the Globals that the sequencer uses too; with a copy, Start and Stop would not reach
  // it.
  Globals& g_;
  NoPlotActions actions_;
};

// A fixed clock makes the time stamp in file names predictable: it appears as 20240115_143052.
SpectrumDateTime fixedTime() { return SpectrumDateTime{2024, 1, 15, 14, 30, 52}; }

class BatchSeq : public ::testing::Test {
 protected:
  // The defaults are a connected analyser and three measurements with neither clearing nor
  // waiting; a test changes just what it is about. Preferences must be set before the step that
  // reads them, in most tests before BeginBatch.
  BatchSeq() : cmd(g), seq(g, cmd, fixedTime) {
    g.gDeviceHandle = 7;
    g.gConnected = true;
    BatchPrefs& b = g.gPrefs.Batch;
    b.BatchDataDir = "/data";
    b.NoOfMeas = 3;
    b.BatchClear = false;
    b.BatchWait = false;
    b.WaitTime = 0;
  }

  // The analyser ends its measurement and the idle refresh tick finds it stopped.
  void analyserStops() {
    g.gAcquiring = false;
    seq.DoBatch();
  }
  // Wait ticks until the wait is over (at most `limit`); the number of ticks it took.
  int tickOutWait(int limit = 100) {
    int n = 0;
    while (g.gBatchWaiting && n < limit) {
      seq.WaitTick();
      ++n;
    }
    return n;
  }

  // The order of these members counts: cmd and seq keep references to g, and seq one to cmd, so g
  // has to be built first and destroyed last. The message box script is handed to nobody; it takes
  // effect by existing during the test.
  Globals g;
  ScriptedMsgBox boxes;
  RecordingCommands cmd;
  BatchSequencer seq;
};

// BeginBatch makes the first start, and each of the first two stops saves and starts the next one,
// which gives three starts for three files. The third stop reaches the count and sends Stop
// instead. MeasDone keeps its final 3 after the end.
TEST_F(BatchSeq, ThreeMeasurementsThenTheBatchStopsItself) {
  seq.BeginBatch();
  EXPECT_TRUE(g.gBatchRunning);
  EXPECT_EQ(cmd.label(), "BATCH ON");
  for (int i = 0; i < 3; ++i) analyserStops();

  EXPECT_EQ(cmd.saved, (std::vector<std::string>{"/data/Vorn_0001.SPE", "/data/Vorn_0002.SPE",
                                                 "/data/Vorn_0003.SPE"}));
  EXPECT_EQ(cmd.starts, 3);
  EXPECT_FALSE(g.gBatchRunning);
  EXPECT_EQ(cmd.log.back(), "Stop");
  EXPECT_EQ(cmd.label(), "BATCH OFF");
  EXPECT_EQ(g.gPrefs.Batch.MeasDone, 3);
}

// The pump lies between showing the state and starting, so anything the user does there happens
// before the analyser runs. The interrupt tests below depend on this order.
TEST_F(BatchSeq, FirstStepShowsTheStateAndLetsEventsRunBeforeStart) {
  seq.BeginBatch();
  EXPECT_EQ(cmd.log, (std::vector<std::string>{"Status", "UI16", "Pump", "Start"}));
  EXPECT_TRUE(cmd.saved.empty()) << "the first step saves nothing";
}

// The limit is 3, yet five stops give five files. The file number is MeasDone + 1, and four digits
// are a minimum width: 9998 leads to 9999 and then to 10000, without wrapping or cutting.
TEST_F(BatchSeq, UntilStopRunsPastTheCountAndNumbersPast9999) {
  g.gPrefs.Batch.BatchUntilStop = true;
  seq.BeginBatch();
  for (int i = 0; i < 5; ++i) analyserStops();
  EXPECT_TRUE(g.gBatchRunning);
  EXPECT_EQ(cmd.saved.size(), 5u);
  EXPECT_FALSE(cmd.has("Stop"));

  // Setting the counter directly spares thousands of rounds; the sequencer takes its number from
  // here and keeps no copy of its own.
  g.gPrefs.Batch.MeasDone = 9998;
  cmd.saved.clear();
  analyserStops();
  analyserStops();
  EXPECT_EQ(cmd.saved, (std::vector<std::string>{"/data/Vorn_9999.SPE", "/data/Vorn_10000.SPE"}));
}

// The counter starts at 32765. The first stop brings it to 32766 and the batch goes on in silence;
// the second saves number 32767 and ends the batch with a message, so the last possible
// measurement is still kept.
TEST_F(BatchSeq, UntilStopEndsWithAMessageAtTheLargestCount) {
  g.gPrefs.Batch.BatchUntilStop = true;
  seq.BeginBatch();
  g.gPrefs.Batch.MeasDone = BatchSequencer::kMaxMeasurements - 2;
  analyserStops();
  EXPECT_TRUE(g.gBatchRunning);
  EXPECT_TRUE(boxes.Shown().empty());
  analyserStops();

  EXPECT_EQ(cmd.saved.back(), "/data/Vorn_32767.SPE");
  EXPECT_EQ(g.gPrefs.Batch.MeasDone, 32767);
  EXPECT_FALSE(g.gBatchRunning);
  EXPECT_TRUE(cmd.has("Stop"));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].prompt.find("32767"), std::string::npos);
}

// Clearing must follow the save, or the measurement would be lost, and must come before the next
// start. After the final measurement it is left out.
TEST_F(BatchSeq, ClearBetweenMeasurementsButNotAfterTheLast) {
  g.gPrefs.Batch.BatchClear = true;
  g.gPrefs.Batch.NoOfMeas = 2;
  seq.BeginBatch();
  cmd.log.clear();
  analyserStops();
  EXPECT_EQ(cmd.log, (std::vector<std::string>{"Save /data/Vorn_0001.SPE", "Clear", "Status",
                                               "UI16", "Pump", "Start"}));
  cmd.log.clear();
  analyserStops();
  EXPECT_FALSE(cmd.has("Clear")) << "the last spectrum stays in the analyser";
  EXPECT_EQ(cmd.log.back(), "Stop");
}

TEST_F(BatchSeq, ProcessingRunsForEveryMeasurementTheLastIncluded) {
  g.gPrefs.Batch.BatchProc = true;
  seq.BeginBatch();
  for (int i = 0; i < 3; ++i) analyserStops();
  std::vector<std::string> order;
  // Searching backwards from position 0 can match only at the start of the entry, so this is a
  // prefix test. Status, state and pump entries drop out and just the order of the three kinds of
  // interest is compared.
  for (const auto& e : cmd.log)
    if (e.rfind("Save", 0) == 0 || e == "Process" || e == "Stop") order.push_back(e);
  EXPECT_EQ(order, (std::vector<std::string>{"Save /data/Vorn_0001.SPE", "Process",
                                             "Save /data/Vorn_0002.SPE", "Process",
                                             "Save /data/Vorn_0003.SPE", "Process", "Stop"}));
}

// One tick stands for half a second, so 5 seconds take 10 ticks and 1 second takes 2. A wait of 0
// still takes one tick, because the end is checked in WaitTick and not on entering the wait.
struct WaitCase {
  const char* name;
  int32_t waitTime;
  int ticks;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class BatchSeqWait : public BatchSeq, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(BatchSeqWait, NextMeasurementAfterTheWaitTicks) {
  g.gPrefs.Batch.BatchWait = true;
  g.gPrefs.Batch.WaitTime = GetParam().waitTime;
  seq.BeginBatch();
  analyserStops();
  EXPECT_TRUE(g.gBatchWaiting);
  EXPECT_TRUE(cmd.timerOn);
  // One start so far, the one from BeginBatch: the finished measurement is saved, but its
  // successor is held back by the wait.
  EXPECT_EQ(cmd.starts, 1);

  // The refresh tick keeps calling DoBatch while waiting: nothing happens.
  cmd.log.clear();
  seq.DoBatch();
  EXPECT_TRUE(cmd.log.empty());

  const int before = cmd.starts;
  int ticks = 0;
  // The bound keeps a wait that never ends from hanging the test; the tick count would then be
  // 1000 and fail below.
  while (g.gBatchWaiting && ticks < 1000) {
    seq.WaitTick();
    ++ticks;
    // The label is checked just while the wait lasts, since the final tick already starts the next
    // measurement. With a wait of 5, tick 9 shows 4.5 and tick 10 ends it.
    if (g.gBatchWaiting) {
      EXPECT_EQ(cmd.label(),
                "BATCH ON (Waiting : " + TopLevelModel::FormatOneDecimal(ticks * 0.5) + ")");
      EXPECT_EQ(cmd.starts, before);
    }
  }
  EXPECT_EQ(ticks, GetParam().ticks);
  EXPECT_EQ(cmd.starts, before + 1);
  EXPECT_FALSE(cmd.timerOn);
  EXPECT_EQ(g.gBatchWaitElapsed, 0.0f);
  EXPECT_EQ(cmd.label(), "BATCH ON");
}

INSTANTIATE_TEST_SUITE_P(Waits, BatchSeqWait,
                         ::testing::Values(WaitCase{"Zero", 0, 1}, WaitCase{"Five", 5, 10},
                                           WaitCase{"One", 1, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BatchSeq, LongWaitStillEnds) {
  // Past 2^23 a float no longer grows by 0.5; the wait must end all the same.
  g.gPrefs.Batch.BatchWait = true;
  g.gPrefs.Batch.WaitTime = 8640000;
  seq.BeginBatch();
  analyserStops();
  // Jumps to ten seconds before the end, which leaves 10 / 0.5 = 20 ticks. Neighbouring floats are
  // 1 apart here, so 8639990 + 0.5 is a tie and rounds back to the even 8639990; a sum kept in a
  // float would stand still.
  g.gBatchWaitElapsed = 8639990.0f;
  EXPECT_EQ(tickOutWait(100), 20);
  EXPECT_EQ(cmd.starts, 2);
}

// Cancel must leave the batch, the wait and its timer as they were, while OK takes them down
// together and resets the elapsed time. Shown() keeps growing over the test, so the count of 2 at
// the end proves that the third call asked nothing.
TEST_F(BatchSeq, StopAnswers) {
  g.gPrefs.Batch.BatchWait = true;
  g.gPrefs.Batch.WaitTime = 5;
  seq.BeginBatch();
  analyserStops();
  seq.WaitTick();
  ASSERT_TRUE(g.gBatchWaiting);

  boxes.Answer(vbCancel);
  EXPECT_FALSE(seq.ConfirmStop());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(
      boxes.Shown()[0].prompt,
      "You're under batch mode\r\nStop will abort the Batch sequence\r\nDo you want to Stop?");
  EXPECT_EQ(boxes.Shown()[0].title, "Stop Batch Acquisition");
  EXPECT_EQ(boxes.Shown()[0].buttons(), vbOKCancel);
  EXPECT_EQ(boxes.Shown()[0].icon(), vbExclamation);
  EXPECT_TRUE(g.gBatchRunning);
  EXPECT_TRUE(g.gBatchWaiting);
  EXPECT_TRUE(cmd.timerOn);

  boxes.Answer(vbOK);
  EXPECT_TRUE(seq.ConfirmStop());
  EXPECT_FALSE(g.gBatchRunning);
  EXPECT_FALSE(g.gBatchWaiting);
  EXPECT_EQ(g.gBatchWaitElapsed, 0.0f);
  EXPECT_FALSE(cmd.timerOn);
  EXPECT_EQ(cmd.label(), "BATCH OFF");

  // Outside a batch the Stop asks nothing.
  EXPECT_TRUE(seq.ConfirmStop());
  EXPECT_EQ(boxes.Shown().size(), 2u);
  // A stray tick of the stopped timer starts nothing.
  const int starts = cmd.starts;
  seq.WaitTick();
  EXPECT_EQ(cmd.starts, starts);
}

// Something the user does while the sequencer lets events run.
struct InterruptCase {
  const char* name;
  bool stopAnswerOK;  // else: the connection is lost
  bool duringWait;    // else: while DoBatch starts the next measurement
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class BatchSeqInterrupt : public BatchSeq, public ::testing::WithParamInterface<InterruptCase> {};

// The hook is set after BeginBatch, so it fires in the pump of the second start and not in that of
// the first. Without a wait that pump belongs to DoBatch. With a wait of 0, DoBatch just enters
// the wait, and the pump comes in the first WaitTick. In both cases the sequencer has to look at
// the batch again after the pump returns.
TEST_P(BatchSeqInterrupt, NoStartAfterwards) {
  const InterruptCase& c = GetParam();
  g.gPrefs.Batch.BatchWait = c.duringWait;
  g.gPrefs.Batch.WaitTime = 0;
  seq.BeginBatch();
  const int starts = cmd.starts;

  cmd.onPump = [&] {
    // Cleared first, so that another pump during the stop or disconnect cannot run the handler
    // again.
    cmd.onPump = nullptr;
    if (c.stopAnswerOK) {
      boxes.Answer(vbOK);
      // ConfirmStop ends the batch but does not stop the analyser; as in the window, the caller
      // sends Stop when the answer is true.
      if (seq.ConfirmStop()) cmd.Stop();
    } else {
      g.gDeviceHandle = 0;
      g.gConnected = false;
      seq.OnDisconnected();
    }
  };
  analyserStops();
  if (c.duringWait) {
    ASSERT_TRUE(g.gBatchWaiting);
    seq.WaitTick();
  }
  EXPECT_EQ(cmd.starts, starts);
  EXPECT_FALSE(g.gBatchRunning);
  EXPECT_FALSE(g.gBatchWaiting);
  EXPECT_FALSE(cmd.timerOn);
  EXPECT_FALSE(g.gAcquiring);

  // Later ticks and stops of the analyser neither save nor start for that batch.
  cmd.saved.clear();
  seq.WaitTick();
  EXPECT_TRUE(cmd.saved.empty());
  EXPECT_EQ(cmd.starts, starts);
}

INSTANTIATE_TEST_SUITE_P(Events, BatchSeqInterrupt,
                         ::testing::Values(InterruptCase{"StopInDoBatch", true, false},
                                           InterruptCase{"StopInWaitTick", true, true},
                                           InterruptCase{"LinkLostInDoBatch", false, false},
                                           InterruptCase{"LinkLostInWaitTick", false, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// The wait of 5 seconds has used one tick when the link goes. The handle is cleared before
// OnDisconnected, which has to stop the timer and reset the wait.
TEST_F(BatchSeq, DisconnectWhileWaitingEndsTheBatch) {
  g.gPrefs.Batch.BatchWait = true;
  g.gPrefs.Batch.WaitTime = 5;
  seq.BeginBatch();
  analyserStops();
  seq.WaitTick();
  ASSERT_TRUE(cmd.timerOn);

  g.gDeviceHandle = 0;
  seq.OnDisconnected();
  EXPECT_FALSE(cmd.timerOn);
  EXPECT_FALSE(g.gBatchRunning);
  EXPECT_FALSE(g.gBatchWaiting);
  EXPECT_EQ(g.gBatchWaitElapsed, 0.0f);
  EXPECT_EQ(cmd.label(), "BATCH OFF");

  // Reconnected: the old batch does not come back with the next idle tick.
  g.gDeviceHandle = 9;
  const int starts = cmd.starts;
  for (int i = 0; i < 20; ++i) seq.WaitTick();
  EXPECT_EQ(cmd.starts, starts);
  EXPECT_EQ(cmd.saved.size(), 1u);
}

// Processing comes before clearing, so a stop given there must also prevent the clear; otherwise
// the spectrum the user stopped at would be gone. The log is emptied beforehand so that the first
// Start does not count.
TEST_F(BatchSeq, ProcessingMessageThatLetsTheUserStop) {
  g.gPrefs.Batch.BatchProc = true;
  g.gPrefs.Batch.BatchClear = true;
  seq.BeginBatch();
  cmd.onProcess = [&] {
    boxes.Answer(vbOK);
    if (seq.ConfirmStop()) cmd.Stop();
  };
  cmd.log.clear();
  analyserStops();
  EXPECT_FALSE(cmd.has("Clear"));
  EXPECT_FALSE(cmd.has("Start"));
  EXPECT_FALSE(g.gBatchRunning);
}

// The handler stays installed, so it would run again in any nested pump. DoBatch therefore has to
// return at once during the first step; if it pumped, the two would call each other without end.
TEST_F(BatchSeq, RefreshTickInsideThePumpIsNoFinishedMeasurement) {
  // The idle refresh tick may run while the first step lets events run: the analyser
  // is still idle then, and that is not the end of a measurement.
  cmd.onPump = [&] { analyserStops(); };
  seq.BeginBatch();
  EXPECT_TRUE(cmd.saved.empty());
  EXPECT_EQ(cmd.starts, 1);
  EXPECT_EQ(g.gPrefs.Batch.MeasDone, 0);
}

// The inner BeginBatch runs while the outer one is inside its pump, and just one of them may send
// Start. The single start and the following file 0001 show that the batch was neither doubled nor
// its count advanced.
TEST_F(BatchSeq, SecondStartInsideTheFirstStepIsTheSameBatch) {
  // The set-up dialog's Start clicked again while the first step lets events run.
  cmd.onPump = [&] {
    cmd.onPump = nullptr;
    seq.BeginBatch();
  };
  seq.BeginBatch();
  EXPECT_TRUE(g.gBatchRunning);
  EXPECT_EQ(cmd.starts, 1);
  EXPECT_TRUE(cmd.saved.empty());
  analyserStops();
  EXPECT_EQ(cmd.saved, (std::vector<std::string>{"/data/Vorn_0001.SPE"}));
  EXPECT_EQ(cmd.starts, 2);
}

// Clear shows the emptied spectrum and the status, and that may find the analyser gone.
struct ClearLostCase {
  const char* name;
  bool wait;
};

void PrintTo(const ClearLostCase& c, std::ostream* os) { *os << c.name; }

class BatchSeqLinkLostInClear : public BatchSeq,
                                public ::testing::WithParamInterface<ClearLostCase> {};

// The batch is over when Clear returns, so the sequencer must check it again before it turns on
// the wait timer or starts. The case with a wait guards the timer, the one without guards the
// start.
TEST_P(BatchSeqLinkLostInClear, NoWaitAndNoStartAfterwards) {
  g.gPrefs.Batch.BatchClear = true;
  g.gPrefs.Batch.BatchWait = GetParam().wait;
  g.gPrefs.Batch.WaitTime = 0;
  seq.BeginBatch();
  const int starts = cmd.starts;
  cmd.onClear = [&] {
    g.gDeviceHandle = 0;
    g.gConnected = false;
    seq.OnDisconnected();
  };
  analyserStops();
  EXPECT_EQ(cmd.starts, starts);
  EXPECT_FALSE(g.gBatchRunning);
  EXPECT_FALSE(g.gBatchWaiting);
  EXPECT_FALSE(cmd.timerOn) << "a wait timer for a batch that is over";
  EXPECT_EQ(cmd.label(), "BATCH OFF");

  // Reconnected: the stray wait neither starts nor saves.
  g.gDeviceHandle = 9;
  cmd.saved.clear();
  for (int i = 0; i < 4; ++i) seq.WaitTick();
  EXPECT_EQ(cmd.starts, starts);
  EXPECT_TRUE(cmd.saved.empty());
}

INSTANTIATE_TEST_SUITE_P(Clear, BatchSeqLinkLostInClear,
                         ::testing::Values(ClearLostCase{"WithWait", true},
                                           ClearLostCase{"WithoutWait", false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A failed save still counts as a measurement: the batch goes through three attempts and three
// starts. The message names the first path and the reason, and the later failures stay silent. The
// memory of having told it is reset by BeginBatch, so the second batch adds one more.
TEST_F(BatchSeq, FailedSaveToldOncePerBatchAndTheBatchGoesOn) {
  cmd.saveWorks = false;
  seq.BeginBatch();
  for (int i = 0; i < 3; ++i) analyserStops();
  EXPECT_EQ(cmd.saved.size(), 3u);
  EXPECT_EQ(cmd.starts, 3);
  ASSERT_EQ(cmd.failures.size(), 1u);
  EXPECT_NE(cmd.failures[0].find("/data/Vorn_0001.SPE"), std::string::npos);
  EXPECT_NE(cmd.failures[0].find("disk full"), std::string::npos);

  seq.BeginBatch();
  analyserStops();
  EXPECT_EQ(cmd.failures.size(), 2u) << "a new batch tells it again";
}

// Just the handle is cleared while gConnected stays true, so the refusal rests on the handle. It
// comes before any command is sent.
TEST_F(BatchSeq, NoConnectionNoBatch) {
  g.gDeviceHandle = 0;
  seq.BeginBatch();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "No MCA connection");
  EXPECT_EQ(boxes.Shown()[0].title, "Batch Error");
  EXPECT_EQ(boxes.Shown()[0].icon(), vbExclamation);
  EXPECT_FALSE(g.gBatchRunning);
  EXPECT_TRUE(cmd.log.empty());
}

// Two files are done, so going on would give number 0003. A new BeginBatch sets the count back,
// and the next finished measurement is 0001 again.
TEST_F(BatchSeq, StartWhileABatchRunsBeginsAfresh) {
  g.gPrefs.Batch.BatchUntilStop = true;
  seq.BeginBatch();
  analyserStops();
  analyserStops();
  cmd.saved.clear();
  seq.BeginBatch();
  EXPECT_TRUE(cmd.saved.empty()) << "the running measurement is not saved as finished";
  analyserStops();
  EXPECT_EQ(cmd.saved, (std::vector<std::string>{"/data/Vorn_0001.SPE"}));
}

struct NameCase {
  const char* name;
  const char* dir;
  const char* spectrumID;
  bool useID, useTime, useTag;
  const char* tag;
  int32_t number;
  const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class BatchFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(BatchFileNames, Built) {
  const NameCase& c = GetParam();
  BatchPrefs b;
  b.BatchDataDir = c.dir;
  b.UseSampleID = c.useID;
  b.UseTimeDate = c.useTime;
  b.UseTag = c.useTag;
  b.TagText = c.tag;
  EXPECT_EQ(BatchFileName(b, c.spectrumID, fixedTime(), c.number), c.expected);
}

// The parts come as sample ID or Vorn, date and time, tag, number, joined by underscores.
// Separators and control characters in the ID or tag become underscores, so a text cannot change
// the folder: "../../etc/x" turns into ".._.._etc_x", where the dots are harmless within one name.
// A part made of dots alone is replaced dot by dot: "..." gives three underscores, which with the
// two joining ones makes five. An empty folder adds no leading slash.
INSTANTIATE_TEST_SUITE_P(
    Names, BatchFileNames,
    ::testing::Values(
        NameCase{"Plain", "/data", "x", false, false, false, "", 1, "/data/Vorn_0001.SPE"},
        NameCase{"TimeAndTag", "/data", "x", false, true, true, "run", 1,
                 "/data/Vorn_20240115_143052_run_0001.SPE"},
        NameCase{"TrailingSeparator", "/data/", "x", false, false, false, "", 12,
                 "/data/Vorn_0012.SPE"},
        NameCase{"NoFolder", "", "x", false, false, false, "", 3, "Vorn_0003.SPE"},
        NameCase{"SampleID", "/d", "Soil 7", true, false, false, "", 2, "/d/Soil 7_0002.SPE"},
        NameCase{"EverythingInOrder", "/d", "S", true, true, true, "t", 123456,
                 "/d/S_20240115_143052_t_123456.SPE"},
        NameCase{"SeparatorsInID", "/d", "../../etc/x", true, false, false, "", 1,
                 "/d/.._.._etc_x_0001.SPE"},
        NameCase{"BackslashAndControl", "/d", "a\\b\nc\x7f", true, false, false, "", 1,
                 "/d/a_b_c__0001.SPE"},
        NameCase{"DotsOnlyID", "/d", "..", true, false, false, "", 1, "/d/___0001.SPE"},
        NameCase{"DotsOnlyTag", "/d", "x", false, false, true, "...", 1, "/d/Vorn_____0001.SPE"},
        NameCase{"SeparatorTag", "/d", "x", false, false, true, "a/b", 1, "/d/Vorn_a_b_0001.SPE"},
        NameCase{"TagOffIgnoresText", "/d", "x", false, false, false, "a/b", 1,
                 "/d/Vorn_0001.SPE"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
