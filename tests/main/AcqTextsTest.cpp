// The refresh tick's texts as functions of the values read, and the polls' exchanges with
// a recording analyser.
#include <gtest/gtest.h>

#include <ostream>

#include "AcqPoller.h"
#include "AcqTexts.h"
#include "../settings/RecordingDeviceIO.h"

namespace {

// Checks the pure text functions against tables of raw readings, then the poll functions that
// fetch such readings and turn them into the same texts. Number texts are tested with a fixed
// locale, so the decimal sign does not follow the machine. The poll tests share a Globals and a
// RecordingDeviceIO: a test sets the analyser's answers, runs a poll and compares the returned
// texts, the shared variables and the recorded calls. Call lists are compared whole, so an extra,
// dropped or reordered exchange fails. An empty optional in a result means that the panel keeps
// what it shows.
const NumberLocale kPoint = NumberLocale::point();
const NumberLocale kComma = NumberLocale::comma();

struct StateCase {
  const char* name;
  int32_t status, hv;
  const char* model;
  bool batch, waiting;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failure would print the raw bytes of the case.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class AcqStateTexts : public ::testing::TestWithParam<StateCase> {};

TEST_P(AcqStateTexts, Panel3) {
  const StateCase& c = GetParam();
  EXPECT_EQ(AcqStateText(c.status, c.hv, c.model, c.batch, c.waiting), c.text);
}

// The status is read as bits with a fixed precedence: 3 is 1 + 2 and gives Waiting, 5 is 1 + 4 and
// gives Suspended, so the higher bit wins over Acquiring. For model "10" the voltage bits come
// before the status: 6 is 4 + 2 and inhibit wins over ramping, while bit 1 alone changes nothing.
// In a batch the waiting flag replaces the status text, even for status 0.
INSTANTIATE_TEST_SUITE_P(
    States, AcqStateTexts,
    ::testing::Values(StateCase{"Stopped", 0, 0, "12", false, false, "Stopped"},
                      StateCase{"Running", 1, 0, "12", false, false, "Acquiring"},
                      StateCase{"WaitingBeatsRunning", 3, 0, "12", false, false, "Waiting"},
                      StateCase{"Suspended", 5, 0, "12", false, false, "Suspended"},
                      StateCase{"UnknownBit", 8, 0, "12", false, false, "Unknown"},
                      StateCase{"Model10Inhibit", 1, 4, "10", false, false, "HV Inhibit"},
                      StateCase{"Model10InhibitBeatsRamping", 1, 6, "10", false, false, "HV Inhibit"},
                      StateCase{"Model10Ramping", 0, 3, "10", false, false, "HV ramping"},
                      StateCase{"Model10HvOnOnly", 1, 1, "10", false, false, "Acquiring"},
                      StateCase{"OtherModelNeverShowsHv", 1, 6, "11", false, false, "Acquiring"},
                      StateCase{"BatchAcquiring", 1, 0, "12", true, false, "(Batch) Acquiring"},
                      StateCase{"BatchWaiting", 0, 0, "12", true, true, "(Batch) Waiting"},
                      StateCase{"BatchInhibit", 1, 4, "10", true, false, "(Batch) HV Inhibit"}),
    [](const ::testing::TestParamInfo<StateCase>& i) { return std::string(i.param.name); });

// The time and the counts are both filled in whatever the flags select, so a text built from the
// wrong one shows up.
struct PresetCase {
  const char* name;
  int32_t flags;
  float time;
  int32_t counts;
  const char* text;
  const char* liveMark;
  const char* realMark;
};

void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

class AcqPresetTexts : public ::testing::TestWithParam<PresetCase> {};

TEST_P(AcqPresetTexts, Panel5AndMarks) {
  const PresetCase& c = GetParam();
  EXPECT_EQ(AcqPresetText(c.flags, c.time, c.counts, kPoint), c.text);
  const AcqPresetMarks m = AcqMarks(c.flags);
  EXPECT_EQ(m.live, c.liveMark);
  EXPECT_EQ(m.real, c.realMark);
}

// The marks depend on the whole flag value and not on single bits: 2 marks real time, but 10,
// which is 8 + 2, gives the same kind of text without a mark. A negative value has to be caught
// before the bit tests, because -1 has each bit set and would otherwise read as a time or count
// preset.
INSTANTIATE_TEST_SUITE_P(
    Presets, AcqPresetTexts,
    ::testing::Values(PresetCase{"Forever0", 0, 10, 5, "Acquiring Forever", "", ""},
                      PresetCase{"ForeverLive", 1, 10, 5, "Acquiring Forever", "", ""},
                      PresetCase{"RealTime", 2, 300, 5, "Real Time = 300 sec", "", "*"},
                      PresetCase{"LiveTime", 3, 12.5f, 5, "Live Time = 12.5 sec", "*", ""},
                      PresetCase{"Counts", 4, 10, 5000, "Counts = 5000", "", ""},
                      PresetCase{"CountsLive", 5, 10, 5000, "Counts = 5000", "", ""},
                      PresetCase{"TimeOrCounts6", 6, 10, 5, "Time or Counts", "", ""},
                      PresetCase{"TimeOrCounts7", 7, 10, 5, "Time or Counts", "", ""},
                      PresetCase{"ExternalOnly", 8, 10, 5, "", "", ""},
                      PresetCase{"ExternalRealTime", 10, 60, 5, "Real Time = 60 sec", "", ""},
                      PresetCase{"Negative", -1, 10, 5, "Acquiring Forever", "", ""}),
    [](const ::testing::TestParamInfo<PresetCase>& i) { return std::string(i.param.name); });

// The dead part is (real - live) / real, here (100 - 90) / 100 = 10 %. With both times zero the
// text shows 0.00 % instead of dividing by zero.
TEST(AcqElapsed, PhaTextsWithMarksAndDeadTime) {
  EXPECT_EQ(AcqElapsedText(90.0f, 100.0f, 3, false, 0, kPoint),
            "Elapsed time (seconds): 90.0 live*, 100.0 real (10.00% dead)");
  EXPECT_EQ(AcqElapsedText(90.0f, 100.0f, 2, false, 0, kComma),
            "Elapsed time (seconds): 90,0 live, 100,0 real* (10,00% dead)");
  EXPECT_EQ(AcqElapsedText(0.0f, 0.0f, 6, false, 0, kPoint),
            "Elapsed time (seconds): 0.0 live, 0.0 real (0.00% dead)");
}

// The percentage comes from the unrounded times: (5.0 - 4.04) / 5.0 gives 19.20 %, whereas the
// displayed 4.0 would give 20.00 %. In this mode the star stands at the real time although flags 3
// would put it at the live time.
TEST(AcqElapsed, McsTextCarriesTheChannel) {
  EXPECT_EQ(AcqElapsedText(4.04f, 5.0f, 3, true, 17, kPoint),
            "Elapsed time (seconds): 4.0 live, 5.0 real* (19.20% dead), channel: 17");
}

// The input rate is counts over time, 1000 / 4.0 = 250.0. A time of zero gives a rate or dead
// fraction of zero, not infinity or NaN.
TEST(AcqElapsed, Rates) {
  EXPECT_DOUBLE_EQ(AcqDeadFraction(5.0f, 0.0f), 0.0);
  EXPECT_EQ(AcqTotalRateText(1234.56, kPoint), "1234.6 cps");
  EXPECT_EQ(AcqTotalRateText(0.0, kComma), "0,0 cps");
  EXPECT_EQ(AcqInputRateText(1000, 4.0f, kPoint), "ICR 250.0 cps");
  EXPECT_EQ(AcqInputRateText(1000, 0.0f, kPoint), "ICR 0.0 cps");
}

TEST(AcqStatus, AnyFailedReadChangesNothing) {
  // Each round fails exactly one of the three reads and leaves the other two good, so a view that
  // skips one of the checks is caught by its round number.
  for (int which = 0; which < 3; ++which) {
    AcqStatusReading r;
    r.status = 1;
    (which == 0 ? r.statusResult : which == 1 ? r.modeResult : r.hvResult) = -5;
    EXPECT_FALSE(AcqStatusView(r, "12", 3, 10, 5, false, false).has_value()) << which;
  }
  AcqStatusReading ok;
  ok.status = 1;
  ok.mode = 1;
  const auto t = AcqStatusView(ok, "12", 0, 10, 5, false, false);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->state, "Acquiring");
  EXPECT_EQ(t->mode, "MCS");
  EXPECT_EQ(t->preset, "Acquiring Forever");
  EXPECT_TRUE(t->acquiring);
}

// The polls against a recording analyser.
struct PollFixture : ::testing::Test {
  Globals g;
  RecordingDeviceIO io;
  std::vector<int32_t> scratch;
  // The values are chosen so that mixed-up times show: 2 counts in each of 4096 channels make
  // 8192, and live and real time differ by a factor of two. A parameter that is not set here is
  // refused by the recorder.
  void SetUp() override {
    g.gDeviceHandle = 77;
    g.gDeviceSerial = "12345678";
    io.setInt(PAR_ACQ_MODE, 0);
    io.setInt(PAR_HV_ON, 0);
    io.setInt(PAR_INPUT_COUNTS, 400);
    io.setInt(PAR_MCS_CURRENT_CHANNEL, 9);
    io.spectrum.assign(4096, 2);
    io.spectrumChannels = 4096;
    io.realTime = 4.0f;
    io.liveTime = 2.0f;
  }
};

using AcqPoll = PollFixture;

// The flag starts out true and the analyser reports 0, so the poll has to overwrite it. The status
// is read before the mode and the voltage.
TEST_F(AcqPoll, StatusSetsAcquiringFromTheAnalyser) {
  g.gAcquiring = true;
  io.acquisitionStatus = 0;
  const AcqStatusPoll p = AcqPollStatus(g, io);
  EXPECT_EQ(io.calls, (std::vector<std::string>{"GetAcquisitionStatus", "GetParam 5", "GetParam 22"}));
  ASSERT_TRUE(p.texts.has_value());
  EXPECT_EQ(p.texts->state, "Stopped");
  EXPECT_FALSE(g.gAcquiring);
}

// The capability bit is what causes the read of parameter 35. The total rate divides by live time,
// 8192 / 2.0 = 4096, while the input rate divides by real time, 400 / 4.0 = 100.
TEST_F(AcqPoll, SpectrumWithInputCounts) {
  g.gDeviceCaps = CAP_INPUT_COUNTS;
  g.gAnalyserSettings.PresetFlags = 3;
  const AcqSpectrumPoll p = AcqPollSpectrum(g, io, scratch);
  EXPECT_EQ(io.calls, (std::vector<std::string>{"ReadSpectrum", "GetParam 35"}));
  EXPECT_EQ(p.channels, 4096);
  EXPECT_EQ(g.gSpectrum[4095], 2);
  EXPECT_EQ(p.elapsed, "Elapsed time (seconds): 2.0 live*, 4.0 real (50.00% dead)");
  EXPECT_EQ(p.totalRate, std::optional<std::string>(AcqTotalRateText(4096.0)));
  EXPECT_EQ(p.inputRate, std::optional<std::string>(AcqInputRateText(400, 4.0f)));
}

// Two kinds of nothing are told apart: the total rate is an empty optional and leaves its panel
// alone, the input rate is an empty string and blanks its panel, as no input count capability is
// set.
TEST_F(AcqPoll, SpectrumInMcsModeReadsTheChannelAndKeepsTheRate) {
  g.gAnalyserSettings.AcqMode = 1;
  const AcqSpectrumPoll p = AcqPollSpectrum(g, io, scratch);
  EXPECT_EQ(io.calls, (std::vector<std::string>{"ReadSpectrum", "GetParam 27"}));
  EXPECT_FALSE(p.totalRate.has_value());
  EXPECT_EQ(p.inputRate, std::optional<std::string>(""));
  EXPECT_NE(p.elapsed.find("channel: 9"), std::string::npos);
}

// The capability is there but the read fails, so the result is an empty optional and not the empty
// string of an analyser without that capability.
TEST_F(AcqPoll, RefusedInputCountsKeepPanel2) {
  g.gDeviceCaps = CAP_INPUT_COUNTS;
  io.params.erase(PAR_INPUT_COUNTS);
  EXPECT_FALSE(AcqPollSpectrum(g, io, scratch).inputRate.has_value());
}

// A lost link: the poll stops at the failing call and keeps the last good spectrum.
struct LostCase {
  const char* name;
  int32_t code;
};

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

// PollFixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class AcqPollLostLink : public PollFixture, public ::testing::WithParamInterface<LostCase> {};

// The shared values differ from what the recorder would deliver (7 against 2 counts, 11.0 against
// 2.0 seconds), so a partial overwrite is visible. One call per poll proves that neither goes on
// after the failure.
TEST_P(AcqPollLostLink, StopsAtOnceAndKeepsTheSpectrum) {
  std::fill(g.gSpectrum.begin(), g.gSpectrum.end(), 7);
  g.gLiveTime = 11.0f;
  g.gAcquiring = true;
  io.result["ReadSpectrum"] = GetParam().code;
  io.result["GetAcquisitionStatus"] = GetParam().code;
  const AcqStatusPoll s = AcqPollStatus(g, io);
  EXPECT_EQ(s.lostResult, GetParam().code);
  EXPECT_TRUE(g.gAcquiring) << "nothing is concluded from a dead link";
  const AcqSpectrumPoll p = AcqPollSpectrum(g, io, scratch);
  EXPECT_EQ(p.lostResult, GetParam().code);
  EXPECT_EQ(io.calls, (std::vector<std::string>{"GetAcquisitionStatus", "ReadSpectrum"}));
  EXPECT_EQ(g.gSpectrum[100], 7);
  EXPECT_FLOAT_EQ(g.gLiveTime, 11.0f);
}

INSTANTIATE_TEST_SUITE_P(Codes, AcqPollLostLink,
                         ::testing::Values(LostCase{"NotOpen", -1}, LostCase{"Closed", -9},
                                           LostCase{"SendFailed", -11},
                                           LostCase{"ReceiveFailed", -12}),
                         [](const ::testing::TestParamInfo<LostCase>& i) {
                           return std::string(i.param.name);
                         });

// A bad answer or a failure reported by the analyser still proves that the link works. lostResult
// stays 0, so the caller has no reason to close the connection.
TEST_F(AcqPoll, OtherFailuresAreNoLostLink) {
  io.result["ReadSpectrum"] = ERR_INVALID_RESPONSE;
  io.result["GetAcquisitionStatus"] = ERR_MCA_FAILURE;
  EXPECT_EQ(AcqPollStatus(g, io).lostResult, 0);
  EXPECT_EQ(AcqPollSpectrum(g, io, scratch).lostResult, 0);
}

// The flag chooses the value written to parameter 24, 7 or 0, and that write comes before the
// status query. Status 1 ends the poll there. With status 0 the trace is read first and the scope
// armed after it, so that the finished trace is fetched before a new one is asked for.
TEST_F(AcqPoll, ScopeReadsAndRearmsOnlyWhenATraceIsReady) {
  io.scopeStatus = 1;
  EXPECT_FALSE(AcqPollScope(g, io, false).traceRead);
  EXPECT_EQ(io.calls, (std::vector<std::string>{"SetParam 24 = 7", "GetScopeStatus"}));
  io.calls.clear();
  io.scopeStatus = 0;
  EXPECT_TRUE(AcqPollScope(g, io, true).traceRead);
  EXPECT_EQ(io.calls, (std::vector<std::string>{"SetParam 24 = 0", "GetScopeStatus", "ReadScope",
                                                "ArmScope"}));
  EXPECT_EQ(g.gScopeTrace[1000], 1000);
}

}  // namespace
