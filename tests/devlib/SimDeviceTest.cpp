// The simulated analyser: what it reads from a spectrum file, and how it replays it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "SimDevice.h"
#include "SimTestFiles.h"

#if defined(__SANITIZE_ADDRESS__)
// The C library keeps the LOCPATH search list that setlocale builds for a generated locale.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
#endif

namespace {

using ravlink::SimDevice;
using ravlink::SimRecord;
using ravlink_test::ManualClock;
using ravlink_test::TempDir;

// A header as the main program writes it, with CR LF line ends.
std::string Header(const std::string& measTim = " 90            100") {
  // Only the $MEAS_TIM line can vary between callers. It holds the live time first and the real
  // time second, so the default gives 90 s live and 100 s real, the two numbers the replay tests
  // calculate with.
  std::string s;
  // The order of the numbers under $HRDW_PARAMS matters: voltage; coarse, fine and digital gain;
  // threshold, lower and upper level; rise time, flat top and pole zero; then the two enable
  // flags. AnswersTheFileSettingsAsParameters expects these very values, so a change here must be
  // repeated there.
  for (const char* line : {"$SPEC_ID:",
                           "Test spectrum",
                           "$DATE_MEA:",
                           "07-14-2026  09:30:00",
                           "$MEAS_TIM:",
                           measTim.c_str(),
                           "$DEVICE_ID:",
                           "Ravlink-SIM 12345678",
                           "$ACQ_SETTINGS:",
                           " 3             60            0             0             1023 ",
                           "$HRDW_PARAMS:",
                           "PHA  ",
                           " 812.5",
                           " 3             2048          1 ",
                           " 30            12            4000 ",
                           " 16            8             3300 ",
                           " 1             0 ",
                           "$SPEC_CAL:",
                           " 1.5           .75           1.0E-05",
                           "$MCA_CAL:",
                           "3",
                           " 1.5           .75           1.0E-05"})
    s += std::string(line) + "\r\n";
  return s;
}

// Counts i * 10 + 1, one per line or eight per line (the last line padded with zeros).
std::string Data(int first, int last, int perLine) {
  // The range line names the first and the last channel, both inclusive, so "0 1023" announces
  // 1024 counts.
  std::string s = "$DATA:\r\n " + std::to_string(first) + "  " + std::to_string(last) + "\r\n";
  int onLine = 0;
  int i = first;
  // The loop goes on past the last channel until the current line is full. Data(0, 1019, 8) writes
  // 127 full lines, then four counts and four zeros; with one count a line, onLine is back at 0
  // after each count and nothing is padded.
  for (; i <= last || onLine != 0; ++i) {
    s += " " + std::to_string(i <= last ? i * 10 + 1 : 0) + " ";
    if (++onLine == perLine) {
      s += "\r\n";
      onLine = 0;
    }
  }
  return s;
}

// The manual clock is a member, so it is in place before the test body opens a device and stays
// until after the body's devices are gone. Elapsed times are therefore exact and no test has to
// sleep.
class RavlinkSimDevice : public ::testing::Test {
 protected:
  // Each call writes to the same t.spe, so after a second call in one test the first text is no
  // longer on disk. A failed open is only recorded, as a fatal gtest check cannot be used in a
  // function that returns a value.
  std::unique_ptr<SimDevice> OpenText(const std::string& text) {
    auto d = std::make_unique<SimDevice>();
    EXPECT_EQ(d->Open(dir.Write("t.spe", text).c_str(), 0), ERR_NONE);
    return d;
  }
  std::vector<uint32_t> Read(SimDevice& d, int32_t* channels = nullptr, float* real = nullptr,
                             float* live = nullptr) {
    // The buffer has room for the largest record and starts with a recognisable filler, so a test
    // can tell a channel written as zero from one the device left alone.
    std::vector<uint32_t> counts(SimRecord::kChannels, 0xDEADBEEF);
    EXPECT_EQ(d.ReadSpectrum(counts.data(), channels, real, live), ERR_NONE);
    return counts;
  }
  TempDir dir;
  ManualClock clock;
};

TEST_F(RavlinkSimDevice, AnswersTheFileSettingsAsParameters) {
  auto d = OpenText(Header() + Data(0, 1023, 1));
  struct IntCase {
    int32_t id;
    int32_t value;
  } ints[] = {{PAR_ACQ_MODE, 0},       {PAR_CHANNELS, 1024},    {PAR_LOWER_LEVEL, 12},
              {PAR_UPPER_LEVEL, 4000}, {PAR_LIVE_TIME_MODE, 1}, {PAR_POLARITY, 0},
              {PAR_DIGITAL_GAIN, 1},   {PAR_COARSE_GAIN, 3},    {PAR_FINE_GAIN, 2048},
              {PAR_RISE_TIME, 16},     {PAR_FLAT_TOP, 8},       {PAR_POLE_ZERO, 3300},
              {PAR_THRESHOLD, 30},     {PAR_BLR_ENABLE, 1},     {PAR_PUR_ENABLE, 0},
              {PAR_HV_ON, 1},          {PAR_PRESET_FLAGS, 3}};
  for (const auto& c : ints) {
    // Starting from -99 exposes an id that reports success without writing, which a start value of
    // 0 would hide for the entries that expect 0.
    int32_t v = -99;
    EXPECT_EQ(d->GetParam(c.id, &v, sizeof v), ERR_NONE) << c.id;
    EXPECT_EQ(v, c.value) << c.id;
  }
  float f = 0;
  EXPECT_EQ(d->GetParam(PAR_PRESET_TIME, &f, sizeof f), ERR_NONE);
  EXPECT_FLOAT_EQ(f, 90.0f);
  EXPECT_EQ(d->GetParam(PAR_HIGH_VOLTAGE, &f, sizeof f), ERR_NONE);
  EXPECT_FLOAT_EQ(f, 812.5f);
  float cal[3] = {};
  EXPECT_EQ(d->GetParam(PAR_ENERGY_CALIBRATION, cal, sizeof cal), ERR_NONE);
  EXPECT_FLOAT_EQ(cal[0], 1.5f);
  EXPECT_FLOAT_EQ(cal[1], 0.75f);
  EXPECT_FLOAT_EQ(cal[2], 1.0e-5f);

  // Both date answers are the first eight characters of the file's "07-14-2026", which is why they
  // end in "20".
  struct TextCase {
    int32_t id;
    const char* text;
  } texts[] = {{PAR_DEVICE_NAME, "Ravlink-SIM"},
               {PAR_SERIAL_NUMBER, "12345678"},
               {PAR_FIRMWARE_VERSION, "V1.0.0.0"},
               {PAR_FIRMWARE_DATE, "07-14-20"},
               {PAR_PRODUCTION_DATE, "07-14-20"}};
  for (const auto& c : texts) {
    // The "x" would remain if an id were accepted without an answer.
    char buf[64] = "x";
    EXPECT_EQ(d->GetParam(c.id, buf, sizeof buf), ERR_NONE);
    EXPECT_STREQ(buf, c.text);
  }
  // Five bytes hold four characters and the terminating NUL, so "Ravlink-SIM" comes back as "Ravl"
  // and the call still succeeds.
  char small[5] = "zzzz";
  EXPECT_EQ(d->GetParam(PAR_DEVICE_NAME, small, sizeof small), ERR_NONE);
  EXPECT_STREQ(small, "Ravl") << "cut to the buffer, NUL included";

  // Accepted without an answer, refused, or without a buffer.
  int32_t untouched = 77;
  for (int32_t id : {23, 24, 26, 29, 31, 34, 42, 45, 48, 49}) {
    EXPECT_EQ(d->GetParam(id, &untouched, 4), ERR_NONE) << id;
    EXPECT_EQ(untouched, 77) << id;
  }
  for (int32_t id : {-1, 35, 43, 44, 50, 100, 102, 254})
    EXPECT_EQ(d->GetParam(id, &untouched, 4), ERR_INVALID_PARAMETER) << id;
  EXPECT_EQ(d->GetParam(PAR_CHANNELS, nullptr, 4), ERR_INVALID_ARGUMENT);
}

TEST_F(RavlinkSimDevice, SetParamRules) {
  auto d = OpenText(Header() + Data(0, 1023, 1));
  const int32_t one = 1;
  // A refused write has two forms: these text ids count as invalid parameters, while the ids in
  // the next loop are reported as not supported. Callers can tell them apart, so the codes must
  // not be merged.
  EXPECT_EQ(d->SetParam(PAR_SERIAL_NUMBER, "abc", 3), ERR_INVALID_PARAMETER);
  EXPECT_EQ(d->SetParam(PAR_PRODUCTION_DATE, "abc", 3), ERR_INVALID_PARAMETER);
  for (int32_t id : {0, 2, 3, 27}) EXPECT_EQ(d->SetParam(id, &one, 4), ERR_NOT_SUPPORTED) << id;
  for (int32_t id : {10, 11, 22, 23, 24, 26, 28, 30, 33, 34, 42, 45, 48, 49})
    EXPECT_EQ(d->SetParam(id, &one, 4), ERR_NONE) << id;
  for (int32_t id : {-3, 35, 43, 50, 101, 254})
    EXPECT_EQ(d->SetParam(id, &one, 4), ERR_INVALID_PARAMETER) << id;
  EXPECT_EQ(d->SetParam(PAR_COARSE_GAIN, nullptr, 4), ERR_INVALID_ARGUMENT);

  const int32_t gain = 5;
  EXPECT_EQ(d->SetParam(PAR_COARSE_GAIN, &gain, 4), ERR_NONE);
  EXPECT_EQ(d->Record().coarseGain, 5);
  // The gain of 5 lives only in the record; restoring brings back the 3 from the header text.
  EXPECT_EQ(d->RestoreDefaults(), ERR_NONE);
  EXPECT_EQ(d->Record().coarseGain, 3) << "the file's value comes back";
}

TEST_F(RavlinkSimDevice, SetParamReplacesTheFieldItsIdAnswers) {
  auto d = OpenText(Header() + Data(0, 1023, 1));
  // All writes come before the first read, and each id gets a value of its own (1005 for id 5,
  // 1020 for id 20). A write that landed in another id's field would therefore show as a wrong
  // answer in the second loop.
  for (int32_t id : {5, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
    const int32_t v = 1000 + id;
    EXPECT_EQ(d->SetParam(id, &v, 4), ERR_NONE) << id;
  }
  for (int32_t id : {5, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
    int32_t v = 0;
    EXPECT_EQ(d->GetParam(id, &v, 4), ERR_NONE) << id;
    EXPECT_EQ(v, 1000 + id) << id;
  }
  // The floats are compared exactly below, because a value that is only stored and handed back
  // must not change by even one bit.
  const float preset = 12.5f, volts = 650.5f, cal[3] = {-1.0f, 0.5f, 2.0e-6f};
  EXPECT_EQ(d->SetParam(PAR_PRESET_TIME, &preset, 4), ERR_NONE);
  EXPECT_EQ(d->SetParam(PAR_HIGH_VOLTAGE, &volts, 4), ERR_NONE);
  EXPECT_EQ(d->SetParam(PAR_ENERGY_CALIBRATION, cal, sizeof cal), ERR_NONE);
  float f = 0, back[3] = {};
  EXPECT_EQ(d->GetParam(PAR_PRESET_TIME, &f, 4), ERR_NONE);
  EXPECT_EQ(f, preset);
  EXPECT_EQ(d->GetParam(PAR_HIGH_VOLTAGE, &f, 4), ERR_NONE);
  EXPECT_EQ(f, volts);
  EXPECT_EQ(d->GetParam(PAR_ENERGY_CALIBRATION, back, sizeof back), ERR_NONE);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], cal[i]) << i;

  // Accepted ids without effect leave their answers as they were.
  const int32_t nine = 9;
  for (int32_t id : {10, 11, 22, 30}) EXPECT_EQ(d->SetParam(id, &nine, 4), ERR_NONE) << id;
  const struct { int32_t id, value; } fixed[] = {{10, 1}, {11, 0}, {22, 1}, {30, 3}};
  for (const auto& c : fixed) {
    int32_t v = -1;
    EXPECT_EQ(d->GetParam(c.id, &v, 4), ERR_NONE) << c.id;
    EXPECT_EQ(v, c.value) << c.id;
  }
  // The fives show that all three words are really overwritten with zero.
  int32_t words[3] = {5, 5, 5};
  EXPECT_EQ(d->GetParam(PAR_101, words, sizeof words), ERR_NONE);
  for (int32_t w : words) EXPECT_EQ(w, 0);
}

TEST_F(RavlinkSimDevice, ChannelCountLimits) {
  // The data begins at channel 10, which sets the lower limit: a count of n makes n - 1 the last
  // channel. A count of 10 would end at 9, before the first channel, and is refused; 11 ends at 10
  // and leaves a single channel.
  auto d = OpenText(Header() + Data(10, 1023, 1));
  struct Case {
    int32_t channels;
    ResultCode rc;
    int32_t last;
  } cases[] = {{0, ERR_INVALID_PARAMETER, 1023},
               {-5, ERR_INVALID_PARAMETER, 1023},
               {16385, ERR_INVALID_PARAMETER, 1023},
               {10, ERR_INVALID_PARAMETER, 1023},
               {11, ERR_NONE, 10},
               {16384, ERR_NONE, 16383},
               {4096, ERR_NONE, 4095}};
  // One device runs through all cases, so their order matters: the four refusals must leave the
  // file's 1023 in place before the accepted counts move it. The final step from 16384 to 4096
  // shows that the range can shrink again.
  for (const auto& c : cases) {
    EXPECT_EQ(d->SetParam(PAR_CHANNELS, &c.channels, 4), c.rc) << c.channels;
    EXPECT_EQ(d->Record().lastChannel, c.last) << c.channels;
  }
}

TEST_F(RavlinkSimDevice, ReplayFollowsTheAcquisitionClock) {
  auto d = OpenText(Header() + Data(0, 1023, 1));  // live 90 s, real 100 s
  int32_t status = -1;
  EXPECT_EQ(d->GetAcquisitionStatus(&status), ERR_NONE);
  EXPECT_EQ(status, 0);
  d->StartAcquisition();
  EXPECT_EQ(d->GetAcquisitionStatus(&status), ERR_NONE);
  EXPECT_EQ(status, ACQ_RUNNING);
  clock.Advance(2500);
  d->StopAcquisition();
  EXPECT_FLOAT_EQ(d->Elapsed(), 2.5f);
  int32_t channels = 0;
  float real = 0, live = 0;
  auto c = Read(*d, &channels, &real, &live);
  EXPECT_EQ(channels, 1024);
  EXPECT_FLOAT_EQ(real, 2.5f);
  // The file's live time is scaled by elapsed over real time: 90 * 2.5 / 100 = 2.25.
  EXPECT_FLOAT_EQ(live, 2.25f);
  // The quotient is formed as a float and widened before the product is cut to an integer; another
  // precision could move a result across a whole number. Channel 400 holds 4001, so 0.025 * 4001 =
  // 100.025 gives 100, and channel 1023 gives 255.
  const float b = 2.5f / 100.0f;
  for (int i : {0, 1, 400, 1023})
    EXPECT_EQ(c[i], static_cast<uint32_t>(double(b) * (i * 10 + 1))) << i;
  EXPECT_EQ(c[1024], 0xDEADBEEF) << "nothing written past the last channel";

  // Start again: only whole seconds of the running part count.
  d->StartAcquisition();
  clock.Advance(1700);
  Read(*d, nullptr, &real, nullptr);
  // The finished run counts in full and the current one in whole seconds: 2.5 + 1 = 3.5, with the
  // 0.7 s left out for now.
  EXPECT_FLOAT_EQ(real, 3.5f);
  d->StopAcquisition();
  d->StopAcquisition();  // stopped: nothing happens
  // Stopping adds the complete 1.7 s, so 2.5 + 1.7 = 4.2. If the second stop added the run again,
  // the sum would be 5.9.
  EXPECT_FLOAT_EQ(d->Elapsed(), 4.2f);

  // A start while running starts the current run again.
  d->StartAcquisition();
  clock.Advance(3000);
  d->StartAcquisition();
  clock.Advance(1000);
  d->StopAcquisition();
  // The restart drops the 3 s that were not yet stopped and keeps the stored 4.2 s, so only the
  // last second is added.
  EXPECT_FLOAT_EQ(d->Elapsed(), 5.2f);
}

TEST_F(RavlinkSimDevice, ClearWhileRunningStartsFromZero) {
  auto d = OpenText(Header() + Data(0, 1023, 1));
  d->StartAcquisition();
  clock.Advance(5000);
  // The three clears run in turn on one device that keeps running. The first has 5 s to remove;
  // each later one has the 999 ms left by the pass before, which without a reset would grow to
  // 1998 ms and read as one whole second.
  for (auto clear : {&SimDevice::ClearAll, &SimDevice::ClearMemory, &SimDevice::ClearTime}) {
    EXPECT_EQ(((*d).*clear)(), ERR_NONE);
    // One millisecond short of a second still reads as zero, since a running acquisition counts
    // whole seconds.
    clock.Advance(999);
    float real = -1, live = -1;
    auto c = Read(*d, nullptr, &real, &live);
    EXPECT_EQ(c[500], 0u);
    EXPECT_EQ(real, 0.0f);
    EXPECT_EQ(live, 0.0f);
    int32_t status = 0;
    d->GetAcquisitionStatus(&status);
    EXPECT_EQ(status, ACQ_RUNNING) << "clearing does not stop";
  }
}

TEST_F(RavlinkSimDevice, PresetTimeChangesTheReportedLiveTime) {
  auto d = OpenText(Header() + Data(0, 1023, 1));
  const float preset = 10;
  EXPECT_EQ(d->SetParam(PAR_PRESET_TIME, &preset, 4), ERR_NONE);
  d->StartAcquisition();
  clock.Advance(20000);
  d->StopAcquisition();
  float live = 0;
  Read(*d, nullptr, nullptr, &live);
  // The preset takes the place of the file's 90 s live time: 20 s of 100 s real time is a scale of
  // 0.2, so 2 s are reported instead of 18.
  EXPECT_FLOAT_EQ(live, 0.2f * 10);
}

TEST_F(RavlinkSimDevice, EightCountsALineReplayLikeOneCountALine) {
  // 1020 is not a multiple of eight, so the last line of the second file ends in four padding
  // zeros. They lie beyond the announced range and must not raise the channel count to 1024.
  auto one = OpenText(Header() + Data(0, 1019, 1));
  auto eight = OpenText(Header() + Data(0, 1019, 8));
  for (SimDevice* d : {one.get(), eight.get()}) {
    d->StartAcquisition();
    clock.Advance(100000);  // the file's real time: scale 1
    d->StopAcquisition();
  }
  int32_t n1 = 0, n8 = 0;
  auto c1 = Read(*one, &n1);
  auto c8 = Read(*eight, &n8);
  EXPECT_EQ(n1, 1020);
  EXPECT_EQ(n8, 1020);
  // The fatal check ends the test at the first wrong channel instead of printing up to 1020
  // failures.
  for (int i = 0; i < 1020; ++i) ASSERT_EQ(c8[i], uint32_t(i * 10 + 1)) << i;
  // The whole buffers are compared, filler included, so padding zeros written behind channel 1019
  // would be noticed too.
  EXPECT_EQ(c1, c8);
}

TEST_F(RavlinkSimDevice, DataRangeLimits) {
  // The full record is taken; a range beyond it ends the reading, keeping the earlier block.
  auto d = OpenText(Header() + Data(0, 16383, 8) + "$DATA:\r\n0 16384\r\n5\r\n");
  // Channels 0 to 16383 fill the record's 16384 places; the second block asks for one more and is
  // refused whole, so its 5 does not replace the 1 in channel 0.
  EXPECT_EQ(d->Record().lastChannel, 16383);
  EXPECT_EQ(d->Record().counts[16383], 163831u);
  EXPECT_EQ(d->Record().counts[0], 1u);

  auto d4096 = OpenText(Header() + Data(0, 4096, 1));
  EXPECT_EQ(d4096->Record().lastChannel, 4096) << "4096 channels and more are replayed";

  for (const char* bad : {"$DATA:\r\n0 16384\r\n", "$DATA:\r\n-1 10\r\n", "$DATA:\r\n20 10\r\n"}) {
    // The calibration after the bad range would set a0 to 9 if reading went on. The 1.5 from the
    // header proves that it stopped, and no count was taken because the last channel is still 0.
    auto b = OpenText(Header() + bad + "1\r\n2\r\n$SPEC_CAL:\r\n9 9 9\r\n");
    EXPECT_EQ(b->Record().lastChannel, 0) << bad;
    EXPECT_FLOAT_EQ(b->Record().a0, 1.5f) << "reading ended at the bad range: " << bad;
  }
}

TEST_F(RavlinkSimDevice, MalformedNumbersKeepTheirFields) {
  // Lines end in a bare LF here, while Header uses CR LF; both must be read alike. Each odd token
  // below stands where a valid number would normally be.
  auto d = OpenText(
      "$MEAS_TIM:\n7 8\n$MEAS_TIM:\nabc 5\n$HRDW_PARAMS:\nMCS\nhigh\n0x10 010 x\n"
      "-4 +5 99999999999\n1 2 3\n4\n$DATA:\n0 5\n1\nx\n-3\n0x20 7\n5000000000\n4294967295\n"
      "$SPEC_CAL:\n1 2\n");
  const SimRecord& r = d->Record();
  // The second $MEAS_TIM line starts with a word, so the 5 behind it is not taken either and the 7
  // and 8 from the first block stay.
  EXPECT_FLOAT_EQ(r.fileLiveTime, 7);
  EXPECT_FLOAT_EQ(r.fileRealTime, 8);
  // "MCS" selects mode 1, where the header's "PHA" gives 0.
  EXPECT_EQ(r.acqMode, 1);
  EXPECT_FLOAT_EQ(r.highVoltage, 0);
  EXPECT_EQ(r.coarseGain, 16) << "0x is hexadecimal";
  EXPECT_EQ(r.fineGain, 8) << "a leading 0 is octal";
  EXPECT_EQ(r.digitalGain, 0);
  EXPECT_EQ(r.threshold, -4);
  EXPECT_EQ(r.lowerLevel, 5);
  EXPECT_EQ(r.upperLevel, 0) << "too large for 32 bits";
  // The last parameter line has only one number, so the second flag keeps its zero.
  EXPECT_EQ(r.blrEnable, 4);
  EXPECT_EQ(r.purEnable, 0);
  // The word, the negative number and 5000000000, which does not fit in 32 bits, each take up a
  // channel and leave 0 in it; skipping them would shift the later counts. "0x20 7" fills two
  // channels with 32 and 7. The range 0 to 5 is then full, so the final 4294967295 is not stored.
  const uint32_t expected[] = {1, 0, 0, 32, 7, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.counts[i], expected[i]) << i;
  // Two of the three coefficients are given; the missing one stays zero.
  EXPECT_FLOAT_EQ(r.a0, 1);
  EXPECT_FLOAT_EQ(r.a1, 2);
  EXPECT_FLOAT_EQ(r.a2, 0);
}

TEST_F(RavlinkSimDevice, KeywordEndsAShortDataBlock) {
  // Ten counts are announced and three arrive. The keyword must end the block and still be handled
  // as a keyword, or the times after it would be lost; the announced last channel stays 9 and the
  // channels without a count read zero.
  auto d = OpenText("$DATA:\n0 9\n5 6 7\n$MEAS_TIM:\n3 4\n");
  EXPECT_EQ(d->Record().lastChannel, 9);
  EXPECT_EQ(d->Record().counts[2], 7u);
  EXPECT_EQ(d->Record().counts[3], 0u);
  EXPECT_FLOAT_EQ(d->Record().fileRealTime, 4);
}

TEST_F(RavlinkSimDevice, CountsSaturateAt32Bits) {
  // A real time of 1 s makes 3 s of replay a scale of 3. Both products, the second being
  // 9000000000, exceed 4294967295 and must stop there instead of wrapping round to a small count.
  auto d = OpenText("$MEAS_TIM:\n1 1\n$DATA:\n0 1\n4294967295\n3000000000\n");
  d->StartAcquisition();
  clock.Advance(3000);
  auto c = Read(*d);
  EXPECT_EQ(c[0], 4294967295u);
  EXPECT_EQ(c[1], 4294967295u);
}

TEST_F(RavlinkSimDevice, RealTimeZeroGivesNoCounts) {
  // None of these lines gives a finite positive real time to divide the elapsed 10 s by. Counts
  // and both times then read zero, while the channel count still follows the data block.
  for (const char* times : {"5 0", "5 -2", "nan nan", "5 inf"}) {
    auto d = OpenText(std::string("$MEAS_TIM:\n") + times + "\n$DATA:\n0 2\n10\n20\n30\n");
    d->StartAcquisition();
    clock.Advance(10000);
    float real = -1, live = -1;
    int32_t n = 0;
    auto c = Read(*d, &n, &real, &live);
    EXPECT_EQ(n, 3) << times;
    EXPECT_EQ(c[1], 0u) << times;
    EXPECT_EQ(real, 0.0f) << times;
    EXPECT_EQ(live, 0.0f) << times;
  }
}

TEST_F(RavlinkSimDevice, MissingFileAnswersTheZeroRecord) {
  SimDevice d;
  // A missing file is no error for Open. The record stays at last channel 0, which still means one
  // channel: c[0] is written as zero and c[1] keeps the filler.
  EXPECT_EQ(d.Open((dir.path() / "absent.spe").c_str(), 0), ERR_NONE);
  d.StartAcquisition();
  clock.Advance(4000);
  int32_t n = 0;
  float real = -1;
  auto c = Read(d, &n, &real);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(c[0], 0u);
  EXPECT_EQ(c[1], 0xDEADBEEF);
  EXPECT_EQ(real, 0.0f);
  EXPECT_EQ(d.Open(nullptr, 0), ERR_NONE);
}

TEST_F(RavlinkSimDevice, FifoIsNotOpened) {
  // Opening a FIFO for reading normally blocks until some process opens it for writing. Nobody
  // does so here, so a device that tried would hang the test.
  const auto fifo = dir.path() / "fifo.spe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  SimDevice d;
  EXPECT_EQ(d.Open(fifo.c_str(), 0), ERR_NONE);  // returns at once, nothing read
  EXPECT_EQ(d.Record().lastChannel, 0);
}

TEST_F(RavlinkSimDevice, OtherOperations) {
  // The device is deliberately not opened: these answers do not depend on a file.
  SimDevice d;
  int16_t samples[4] = {9, 9, 9, 9};
  // The 42 and the nines must survive, because the scope calls report success without writing to
  // the caller's buffers.
  int32_t status = 42;
  EXPECT_EQ(d.Close(), ERR_NONE);
  EXPECT_EQ(d.SetTestMode(1, 2), ERR_NONE);
  EXPECT_EQ(d.ArmScope(), ERR_NONE);
  EXPECT_EQ(d.GetScopeStatus(&status), ERR_NONE);
  EXPECT_EQ(status, 42);
  EXPECT_EQ(d.ReadScope(samples), ERR_NONE);
  EXPECT_EQ(samples[0], 9);
  EXPECT_EQ(d.ReservedOperation(nullptr), ERR_NONE);
  EXPECT_EQ(d.SaveSettings(), ERR_NONE);
  EXPECT_EQ(d.DirectIO(nullptr, 0, 1), ERR_NONE);
  // Unlike the calls above, these two are refused, so a caller cannot mistake untouched buffers
  // for data.
  EXPECT_EQ(d.ReadListEvents(nullptr, 0, nullptr, nullptr), ERR_NOT_SUPPORTED);
  EXPECT_EQ(d.ReadScopeEx(samples, samples, samples), ERR_NOT_SUPPORTED);
  EXPECT_EQ(d.GetAcquisitionStatus(nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(d.GetDeviceType(), DEV_SIMULATOR);
  EXPECT_EQ(d.GetTimeoutMs(), 1000);
}

// Switches the process to a locale with a decimal comma, generating one if none is installed.
class CommaLocale {
 public:
  explicit CommaLocale(const std::filesystem::path& scratch) {
    // Installed locales come first because generating one is slow and needs the localedef tool. If
    // both ways fail, active() stays false and the test is skipped.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"})
      if (Use(name)) return;
    // No such locale installed: build one for this test only.
    const std::string cmd =
        "localedef -i de_DE -f UTF-8 '" + (scratch / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    // LOCPATH has to be set before Use runs, since the C library looks there when setlocale is
    // asked for the name.
    if (std::system(cmd.c_str()) == 0) {
      ::setenv("LOCPATH", scratch.c_str(), 1);
      if (Use("de_DE.UTF-8")) return;
    }
  }
  // The locale belongs to the whole process, so it goes back to "C" here; otherwise tests that run
  // later would read and print numbers with commas.
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    ::unsetenv("LOCPATH");
  }
  bool active() const { return active_; }

 private:
  bool Use(const char* name) {
    if (!std::setlocale(LC_ALL, name)) return false;
    // A locale may exist under the name and still use a point. It would prove nothing, so the
    // process returns to "C" and the next name is tried.
    if (std::localeconv()->decimal_point[0] != ',') {
      std::setlocale(LC_ALL, "C");
      return false;
    }
    // C++ streams follow the global C++ locale, which setlocale alone does not change. Setting
    // both makes the test count whichever way the numbers are parsed.
    std::locale::global(std::locale(name));
    active_ = true;
    return true;
  }
  bool active_ = false;
};

TEST_F(RavlinkSimDevice, DecimalPointsReadTheSameUnderACommaLocale) {
  CommaLocale locale(dir.path());
  if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma could be set up";
  ASSERT_EQ(std::strtod("1,5", nullptr), 1.5) << "the C library now reads commas";
  // The file is opened only now, with the comma locale active. A parser that followed the locale
  // would stop at the point and read 841.42 as 841.
  auto d = OpenText(Header(" 841.42        849.51") + Data(0, 7, 8));
  EXPECT_FLOAT_EQ(d->Record().fileLiveTime, 841.42f);
  EXPECT_FLOAT_EQ(d->Record().fileRealTime, 849.51f);
  EXPECT_FLOAT_EQ(d->Record().highVoltage, 812.5f);
  EXPECT_FLOAT_EQ(d->Record().a1, 0.75f);
}

// The search lists the simulator only for a readable regular file.
class RavlinkSimSearch : public ::testing::Test {
 protected:
  void TearDown() override { ::unsetenv("OV_SIM_PATH"); }
  // The list is not emptied here, so a repeated search works on what the one before it left
  // behind.
  std::size_t Search(ravlink::DeviceList& list) {
    ravlink::FindSimDevices(list);
    return list.Count();
  }
  TempDir dir;
};

TEST_F(RavlinkSimSearch, ListsOnlyAReadableRegularFile) {
  // One list serves all the cases, so each zero also shows that no earlier refusal left an entry.
  ravlink::DeviceList list;
  ::unsetenv("OV_SIM_PATH");
  EXPECT_EQ(Search(list), 0u);
  ::setenv("OV_SIM_PATH", (dir.path() / "absent.spe").c_str(), 1);
  EXPECT_EQ(Search(list), 0u);
  ::setenv("OV_SIM_PATH", dir.path().c_str(), 1);
  EXPECT_EQ(Search(list), 0u) << "a folder";
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::setenv("OV_SIM_PATH", fifo.c_str(), 1);
  EXPECT_EQ(Search(list), 0u) << "a FIFO";
  const std::string longName = std::string(300, 'n');
  std::error_code ec;
  std::filesystem::create_directories(dir.path() / std::string(200, 'd'), ec);
  // File systems commonly limit a single name to 255 bytes, so the path gets its length from a
  // folder of 200 characters and a file of 100. The file is real and readable; only its length can
  // keep it off the list.
  const std::string longPath = dir.Write(std::string(200, 'd') + "/" + std::string(100, 'f'), "x");
  ::setenv("OV_SIM_PATH", longPath.c_str(), 1);
  EXPECT_EQ(Search(list), 0u) << "a path longer than the address field";

  const std::string file = dir.Write("s.spe", "$DATA:\n0 0\n1\n");
  ::setenv("OV_SIM_PATH", file.c_str(), 1);
  EXPECT_EQ(Search(list), 1u);
  EXPECT_EQ(Search(list), 1u) << "listed once";
  // The path itself serves as the address, which is why its length matters above.
  EXPECT_EQ(list.At(0)->address, file);
  EXPECT_EQ(list.At(0)->name, "Ravlink-SIM");
  EXPECT_EQ(list.At(0)->serial, "12345678");
  EXPECT_EQ(list.At(0)->type, DEV_SIMULATOR);
  EXPECT_EQ(list.At(0)->info1, "");
}

}  // namespace
