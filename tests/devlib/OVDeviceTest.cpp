// The parameter gate, version and time-base reads, and the time and high-voltage conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "FakeDevice.h"

namespace {

using ravlink::OVDevice;
using ravlink_test::FakeDevice;

// A device after ReadVersion on the given firmware text and serial number.
std::unique_ptr<FakeDevice> Versioned(const char* version, const char* serial) {
  // The tables are filled first because ReadVersion reads them. Its result is dropped; callers
  // judge the fields it leaves behind. The fine gain is supplied so that old firmware has a value
  // to read and write back.
  auto d = std::make_unique<FakeDevice>();
  d->texts[PAR_FIRMWARE_VERSION] = version;
  d->texts[PAR_SERIAL_NUMBER] = serial;
  d->words[PAR_FINE_GAIN] = {7};
  d->ReadVersion();
  return d;
}

struct GateCase {
  const char* version;
  const char* serial;
  int32_t id;
  bool accepted;
};

TEST(RavlinkGate, AcceptsOrRefusesByFirmwareAndModel) {
  // Neighbouring rows bracket a limit: id 26 is refused at 1.4.9 and accepted at 1.5.0, id 28 is
  // refused at 1.5.0 and accepted at 2.0.1. Serials 1000 and 0700 stand for models 16 and 7; at
  // 2.1.0, changing from one to the other reverses the answers for ids 44 and 102.
  const GateCase cases[] = {
      {"V1.4.9", "1000", 26, false}, {"V1.4.9", "1000", 25, true},   {"V1.4.9", "1000", 99, false},
      {"V1.4.9", "1000", 100, true}, {"V1.4.9", "1000", 254, true},  {"V1.5.0", "1000", 26, true},
      {"V1.5.0", "1000", 27, true},  {"V1.5.0", "1000", 28, false},  {"V2.0.1", "1000", 28, true},
      {"V2.0.1", "1000", 29, false}, {"V2.0.1", "1000", 43, false},  {"V2.0.1", "1000", 101, true},
      {"V2.1.0", "1000", 44, true},  {"V2.1.0", "0700", 44, false},  {"V2.1.0", "0700", 102, true},
      {"V2.1.0", "0700", 103, true}, {"V2.1.0", "1000", 102, false}, {"V2.0.3", "0700", 102, false},
      {"V2.0.3", "0700", 60, true},  {"V3.0.0", "0700", 29, true}};
  for (const GateCase& c : cases) {
    auto d = Versioned(c.version, c.serial);
    EXPECT_EQ(d->IsParamSupported(c.id), c.accepted)
        << c.version << " serial " << c.serial << " id " << c.id;
  }
}

// ReadVersion's own reads pass through the gate, so a new object must accept them before any
// version is known, or it could never learn one.
TEST(RavlinkGate, NewObjectAcceptsWhatReadVersionNeeds) {
  FakeDevice d;
  for (int32_t id : {0, 1, 2, 14, 25, 100, 254}) EXPECT_TRUE(d.IsParamSupported(id)) << id;
  for (int32_t id : {26, 43, 99}) EXPECT_FALSE(d.IsParamSupported(id)) << id;
}

TEST(RavlinkReadVersion, FillsFirmwareAndModel) {
  auto d = Versioned("V2.1.7", "10ab");
  EXPECT_EQ(d->GetFwMajor(), 2);
  EXPECT_EQ(d->GetFwMinor(), 1);
  EXPECT_EQ(d->GetFwPatch(), 7);
  // The model is the first two characters of the serial read as hexadecimal: "10" gives 16, and
  // "ab" is not used.
  EXPECT_EQ(d->GetModel(), 16);
  EXPECT_TRUE(d->written.empty()) << "fine gain is rewritten only below firmware 2";
}

TEST(RavlinkReadVersion, OldFirmwareWritesFineGainBack) {
  auto d = Versioned("V1.4.9", "07xx");
  EXPECT_EQ(d->GetModel(), 7);
  ASSERT_EQ(d->written.size(), 1u);
  EXPECT_EQ(d->written[0], PAR_FINE_GAIN);
  EXPECT_EQ(d->writtenWord[PAR_FINE_GAIN], 7) << "the value just read goes back";

  FakeDevice unread;  // the fine gain cannot be read: nothing is written
  unread.texts[PAR_FIRMWARE_VERSION] = "V1.9.0";
  unread.texts[PAR_SERIAL_NUMBER] = "10";
  // A fine gain that cannot be read is not an error: ReadVersion still succeeds and still fills in
  // the model.
  EXPECT_EQ(unread.ReadVersion(), ERR_NONE);
  EXPECT_TRUE(unread.written.empty());
  EXPECT_EQ(unread.GetModel(), 16);
}

// The version needs three numbers. The 2 and the 1 stay stored when the third is missing, and the
// model remains 0, although serial 1000 would give 16.
TEST(RavlinkReadVersion, TwoNumbersAreRefusedAndKeepWhatWasScanned) {
  FakeDevice d;
  d.texts[PAR_FIRMWARE_VERSION] = "V2.1";
  d.texts[PAR_SERIAL_NUMBER] = "1000";
  EXPECT_EQ(d.ReadVersion(), ERR_INVALID_RESPONSE);
  EXPECT_EQ(d.GetFwMajor(), 2);
  EXPECT_EQ(d.GetFwMinor(), 1);
  EXPECT_EQ(d.GetFwPatch(), 0);
  EXPECT_EQ(d.GetModel(), 0);
}

// Reading stops at the first character that is not a hex digit, so "1z" gives 1, while the 12 in
// "zz12" is not reached.
TEST(RavlinkReadVersion, SerialWithoutHexDigitsGivesModelZero) {
  EXPECT_EQ(Versioned("V2.1.0", "zz12")->GetModel(), 0);
  EXPECT_EQ(Versioned("V2.1.0", "1z")->GetModel(), 1);
  EXPECT_EQ(Versioned("V2.1.0", "")->GetModel(), 0);
}

TEST(RavlinkReadVersion, FailedReadIsPassedOn) {
  FakeDevice d;  // answers nothing
  EXPECT_EQ(d.ReadVersion(), ERR_INVALID_PARAMETER);
}

// word1 is the second word of PAR_TIMEBASE, after the 33. In each row q is 1000000000 / expected1,
// for example 1000000000 / 50000000 = 20.
struct TimeBaseCase {
  bool readable;
  int32_t word1;
  int32_t expected1;
  uint32_t q;
};

TEST(RavlinkReadTimebase, UnusableTimeBasesGiveTheDefaults) {
  // Zero, negative values and anything tried above 1000000000 fall back to the default, as does a
  // failed read; 1000000000 itself is still accepted.
  const TimeBaseCase cases[] = {{false, 0, 100000000, 10},         {true, 0, 100000000, 10},
                                {true, 1000000001, 100000000, 10}, {true, -5, 100000000, 10},
                                {true, 50000000, 50000000, 20},    {true, 10000000, 10000000, 100},
                                {true, 1000000000, 1000000000, 1}};
  for (const auto& c : cases) {
    auto d = Versioned("V2.1.0", "1000");
    if (c.readable) d->words[PAR_TIMEBASE] = {33, c.word1};
    EXPECT_EQ(d->ReadTimebase(), ERR_NONE);
    EXPECT_EQ(d->GetTimeBase1(), c.expected1) << c.word1;
    // The two words stand or fall together: if the second is unusable, the 33 is dropped for the
    // default 20.
    EXPECT_EQ(d->GetTimeBase0(), c.expected1 == c.word1 ? 33 : 20) << c.word1;
    EXPECT_EQ(d->TimeQuotient(), c.q) << c.word1;
  }
}

TEST(RavlinkReadTimebase, GatedTimeBaseKeepsTheDefaults) {
  auto d = Versioned("V2.0.1", "1000");
  // Usable values that differ from the defaults, so they would show up if the gate let the read
  // through.
  d->words[PAR_TIMEBASE] = {33, 50000000};
  EXPECT_EQ(d->ReadTimebase(), ERR_NONE);
  EXPECT_EQ(d->GetTimeBase0(), 20);
  EXPECT_EQ(d->GetTimeBase1(), 100000000);
  for (int32_t id : d->exchanged) EXPECT_NE(id, PAR_TIMEBASE) << "refused before any exchange";
}

// Fractions of a raw unit are cut: 0.19 s × 10 is 1.9 and gives 1. Yet 0.7f lies slightly below
// 0.7 and must still give 7, not 6. A negative time wraps, -15 becoming 0xFFFFFFF1, while values
// that are not finite or do not fit give 0.
TEST(RavlinkConversion, ToDevice) {
  FakeDevice d;  // default time base: q = 10
  struct Case {
    float seconds;
    uint32_t raw;
  } cases[] = {{12.5f, 125},
               {0.7f, 7},
               {0.0f, 0},
               {0.05f, 0},
               {0.19f, 1},
               {1.0e6f, 10000000},
               {-1.5f, 0xFFFFFFF1u},
               {3.3f, 33},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 0},
               {1.0e30f, 0}};
  for (const auto& c : cases) EXPECT_EQ(d.RawFromSeconds(c.seconds), c.raw) << c.seconds;

  EXPECT_EQ(OVDevice::RawFromVolts(800.06f), 8000u);
  EXPECT_EQ(OVDevice::RawFromVolts(1234.5f), 12345u);
  EXPECT_EQ(OVDevice::RawFromVolts(0.1f), 1u);
}

TEST(RavlinkConversion, FromDevice) {
  FakeDevice d;
  EXPECT_FLOAT_EQ(d.SecondsFromRaw(7), 0.7f);
  // The raw time is unsigned: 4294967295 / 10 is 429496729.5, where a signed reading would give
  // -0.1.
  EXPECT_FLOAT_EQ(d.SecondsFromRaw(0xFFFFFFFFu), 429496729.5f);
  EXPECT_FLOAT_EQ(OVDevice::VoltsFromRaw(12345), 1234.5f);
}

TEST(RavlinkConversion, RawSurvivesReadAndWriteBack) {
  for (int32_t timeBase1 : {100000000, 50000000, 10000000}) {
    FakeDevice d;
    d.SetTimeBase1(timeBase1);
    const uint32_t q = d.TimeQuotient();
    // Up to 2^23 a float holds every raw ÷ q closely enough to come back exactly.
    for (uint32_t raw = 0; raw <= (1u << 23); ++raw) {
      const uint32_t back = d.RawFromSeconds(d.SecondsFromRaw(raw));
      if (back != raw) {
        ADD_FAILURE() << "q=" << q << " raw " << raw << " came back as " << back;
        // One report per time base is enough; without this a broken conversion could print
        // millions of failures. The next time base is still tested.
        break;
      }
    }
  }
  for (uint32_t raw = 0; raw <= 100000; ++raw)
    ASSERT_EQ(OVDevice::RawFromVolts(OVDevice::VoltsFromRaw(raw)), raw);
}

}  // namespace
