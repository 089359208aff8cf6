// What the settings dialogs offer each analyser: lists, ranges and tick texts by model code,
// the advanced controls by capability, the display clamps, box texts as numbers, the preset
// flag changes and the "Use ROI" stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "SettingsTables.h"

namespace {

// One model code and what its tables must hold. In each row the channel list starts at 256 and
// doubles, so 7 items end at 16384 (256 * 2^6) and 5 items at 4096 (256 * 2^4), and levelMax is
// one below that last entry. A new row has to keep these numbers in step.
struct ModelCase {
  const char* name;
  std::string code;
  size_t channels;
  std::string lastChannel;
  size_t coarse;
  int32_t levelMax;
  int32_t ticks;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ModelCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class SettingsTablesModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(SettingsTablesModel, ListsAndRangesFollowTheModelCode) {
  const ModelCase& c = GetParam();
  const ModelTables t = SettingsTablesFor(c.code);
  // Ends the test on a wrong size, because front() and back() below are undefined on an empty
  // list.
  ASSERT_EQ(t.channelItems.size(), c.channels);
  EXPECT_EQ(t.channelItems.front(), "256");
  EXPECT_EQ(t.channelItems.back(), c.lastChannel);
  ASSERT_EQ(t.coarseItems.size(), c.coarse);
  EXPECT_EQ(t.coarseItems.front(), "x1");
  // The expected length picks the expected last text: 4 items end at x8 (2^3), 8 items at x128
  // (2^7). A row with a third length would need this line changed as well.
  EXPECT_EQ(t.coarseItems.back(), c.coarse == 4 ? "x8" : "x128");
  EXPECT_EQ(t.levelMax, c.levelMax);
  EXPECT_EQ(t.tickItems, c.ticks);
}

// An empty code and a code of one character expect the same tables as "12": the short channel list
// with all eight coarse gains. Reading the code must therefore cope with fewer than two
// characters. The names become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Codes, SettingsTablesModel,
                         ::testing::Values(ModelCase{"Model10", "10", 7, "16384", 8, 16383, 1024},
                                           ModelCase{"Model08", "08", 7, "16384", 8, 16383, 1024},
                                           ModelCase{"Model11", "11", 7, "16384", 8, 16383, 1024},
                                           ModelCase{"Model13", "13", 5, "4096", 4, 4095, 512},
                                           ModelCase{"Model06", "06", 5, "4096", 4, 4095, 512},
                                           ModelCase{"Model14", "14", 5, "4096", 4, 4095, 512},
                                           ModelCase{"Model12", "12", 5, "4096", 8, 4095, 512},
                                           ModelCase{"EmptyCode", "", 5, "4096", 8, 4095, 512},
                                           ModelCase{"OneCharacter", "1", 5, "4096", 8, 4095, 512}),
                         [](const auto& p) { return std::string(p.param.name); });

// Every item, in order: the lists are what the user reads and item i is the value sent.
TEST(SettingsTablesLists, ExactItemsOfBothListSizes) {
  using V = std::vector<std::string>;
  const ModelTables large = SettingsTablesFor("10");
  EXPECT_EQ(large.channelItems, (V{"256", "512", "1024", "2048", "4096", "8192", "16384"}));
  EXPECT_EQ(large.coarseItems, (V{"x1", "x2", "x4", "x8", "x16", "x32", "x64", "x128"}));
  // The short lists are the beginnings of the long ones, so an index means the same on each model:
  // item 2 is 1024 channels or x4 in both.
  const ModelTables legacy = SettingsTablesFor("13");
  EXPECT_EQ(legacy.channelItems, (V{"256", "512", "1024", "2048", "4096"}));
  EXPECT_EQ(legacy.coarseItems, (V{"x1", "x2", "x4", "x8"}));
  EXPECT_EQ(DigitalGainItems(), (V{"x1", "x2", "x4", "x8", "x16", "x32", "x64", "x128", "x256",
                                   "x512", "x1024"}));
  // Compares each text with its own index, whatever the length. The length of 32 is checked in
  // ListsAndEnablesByCapability.
  const V rates = BLRRateItems();
  for (size_t i = 0; i < rates.size(); ++i) EXPECT_EQ(rates[i], std::to_string(i));
}

TEST(SettingsTablesTicks, TextsCarryTwoDecimalsAndTheMicroSign) {
  // One tick is one clock period: 1 / 25000000 s is 0.04 microseconds.
  const float s25 = TickMicroseconds(25000000);
  EXPECT_FLOAT_EQ(s25, 0.04f);
  EXPECT_FLOAT_EQ(TickMicroseconds(0), 0.04f);  // a clock of 0 is the default
  const auto items = TickItems(512, s25, NumberLocale::point());
  // The two escaped bytes are the UTF-8 form of the micro sign. The hex escape ends before the "s"
  // because "s" is no hex digit; a unit starting with a to f would be swallowed by it.
  EXPECT_EQ(items[0], "0.00 \xC2\xB5s");
  EXPECT_EQ(items[1], "0.04 \xC2\xB5s");
  // Item i is i ticks long, so the last of 512 items is 511 * 0.04 = 20.44 and not 20.48.
  EXPECT_EQ(items[511], "20.44 \xC2\xB5s");
  EXPECT_EQ(TickItems(1024, s25, NumberLocale::point())[1023], "40.92 \xC2\xB5s");
  EXPECT_EQ(TickText(4095, s25, NumberLocale::point()), "163.80 \xC2\xB5s");
  // A clock of 20 MHz makes the tick 0.05, and 511 * 0.05 = 25.55.
  EXPECT_EQ(TickText(511, TickMicroseconds(20000000), NumberLocale::point()), "25.55 \xC2\xB5s");
  EXPECT_EQ(TickText(511, s25, NumberLocale::comma()), "20,44 \xC2\xB5s");
}

TEST(SettingsTablesItems, ValuesWithoutAnItemSelectNothing) {
  // The second argument is the length of the list on offer. The item is the number of doublings
  // from 256: 4096 / 256 = 16 = 2^4 gives item 4.
  EXPECT_EQ(ChannelItem(256, 5), 0);
  EXPECT_EQ(ChannelItem(4096, 5), 4);
  EXPECT_EQ(ChannelItem(16384, 7), 6);
  EXPECT_EQ(ChannelItem(8192, 5), std::nullopt);  // list stops at 4096
  // A count between two items, here between 512 and 1024, is not rounded to a neighbour.
  EXPECT_EQ(ChannelItem(1000, 7), std::nullopt);
  EXPECT_EQ(ChannelItem(0, 7), std::nullopt);
  // ListItem takes a value that already is an index and only checks it against 0 .. length - 1, so
  // 3 is the last one accepted for a list of 4.
  EXPECT_EQ(ListItem(3, 4), 3);
  EXPECT_EQ(ListItem(4, 4), std::nullopt);  // x16 asked of a four-item coarse list
  EXPECT_EQ(ListItem(-1, 4), std::nullopt);
  EXPECT_EQ(ListItem(11, 11), std::nullopt);  // digital gain above x1024
}

TEST(SettingsTablesDisplay, ClampsTouchOnlyTheirFields) {
  AnalyserSettings a;
  a.ClockFrequency = 0;
  a.FineGain = 5000;
  a.FineGainMax = 4095;
  // The tick list for "12" has 512 items, so 511 is the last index that can be shown: 600 has to
  // come down to it, while the flat top of 511 already sits on it and stays.
  a.RiseTime = 600;
  a.FlatTop = 511;
  a.PoleZero = 2000;
  a.CoarseGain = 9;         // without an item: kept
  a.DigitalGain = 14;       // kept
  a.HighVoltage = 3000.0f;  // kept: the limit is enforced at Apply
  a.HVMax = 1500.0f;
  // The copy is taken before the clamp and only the four fields that may change are edited.
  // Comparing the whole struct then also catches a clamp that touches some other field.
  AnalyserSettings want = a;
  want.ClockFrequency = 25000000;
  // The fine gain is held to the analyser's own FineGainMax, so 5000 becomes 4095.
  want.FineGain = 4095;
  want.RiseTime = 511;
  want.PoleZero = 511;
  ClampForSettingsDisplay(a, SettingsTablesFor("12"));
  EXPECT_EQ(a, want);

  // The upper edges on a large model: values exactly on their limit stay, a clock that is not 0 is
  // not replaced by the default, and only the pole zero, one above the last index of 1024 ticks,
  // moves to 1023.
  AnalyserSettings big;
  big.ClockFrequency = 20000000;
  big.FineGainMax = 16383;
  big.FineGain = 16383;
  big.RiseTime = 1023;
  big.PoleZero = 1024;
  ClampForSettingsDisplay(big, SettingsTablesFor("10"));
  EXPECT_EQ(big.ClockFrequency, 20000000);
  EXPECT_EQ(big.FineGain, 16383);
  EXPECT_EQ(big.RiseTime, 1023);
  EXPECT_EQ(big.PoleZero, 1023);
}

TEST(SettingsTablesDisplay, FineGainLabelAndHighVoltageLimit) {
  // The label reads as 1 + value / maximum: 2048 / 4095 is 0.5001 and shows as 1.500, and the full
  // range runs from 1.000 to 2.000.
  EXPECT_EQ(FineGainText(4095, 4095, NumberLocale::point()), "2.000");
  EXPECT_EQ(FineGainText(2048, 4095, NumberLocale::point()), "1.500");
  EXPECT_EQ(FineGainText(0, 4095, NumberLocale::comma()), "1,000");
  // Sixteen tick intervals over the range: 4096 / 16 = 256 and 16384 / 16 = 1024.
  EXPECT_EQ(FineGainTickSpacing(4095), 256);
  EXPECT_EQ(FineGainTickSpacing(16383), 1024);
  EXPECT_EQ(HVSpinMax(1500.0f), 1500);
  EXPECT_EQ(HVSpinMax(2500.5f), 2500);  // never a step above the limit
  EXPECT_EQ(HVSpinMax(2501.7f), 2501);
  // A negative limit and a NaN both give 0. They need a test before the conversion, since turning
  // a NaN into an integer is undefined in C++.
  EXPECT_EQ(HVSpinMax(-3.0f), 0);
  EXPECT_EQ(HVSpinMax(std::nanf("1")), 0);
  // The accepted range is 0 up to and including the limit.
  EXPECT_TRUE(HVWithinLimit(1500.0f, 1500.0f));
  EXPECT_FALSE(HVWithinLimit(1500.1f, 1500.0f));
  EXPECT_FALSE(HVWithinLimit(8005.0f, 1500.0f));
  EXPECT_TRUE(HVWithinLimit(0.0f, 1500.0f));
  EXPECT_FALSE(HVWithinLimit(-1.0f, 1500.0f));
  // Comparisons of a NaN with < or > are false, so a check that only rejects values above the
  // limit or below 0 would let it pass.
  EXPECT_FALSE(HVWithinLimit(std::nanf("1"), 1500.0f));
}

struct ParseCase {
  const char* name;
  std::string text;
  bool commaLocale;
  float value;
  // Halves go to the even neighbour, not always up: 12.5 gives 12 and 13.5 gives 14, and in the
  // same way 1234.5 gives 1234 and 800.5 gives 800.
  int32_t rounded;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class SettingsTablesParse : public ::testing::TestWithParam<ParseCase> {};

// Both parsers get the same text and locale, so a row shows whether a wrong integer comes from
// reading the number or from rounding it.
TEST_P(SettingsTablesParse, BoxTextsAsNumbers) {
  const ParseCase& c = GetParam();
  const NumberLocale loc = c.commaLocale ? NumberLocale::comma() : NumberLocale::point();
  EXPECT_FLOAT_EQ(sParseSingle(c.text, loc), c.value);
  EXPECT_EQ(lParseRounded(c.text, loc), c.rounded);
}

// Text that holds no number gives 0 and no error, and text after a leading number is ignored, so
// "650V" is 650. Callers cannot tell "abc" from "0" by the result.
INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsTablesParse,
    ::testing::Values(ParseCase{"PointDecimal", "12.5", false, 12.5f, 12},
                      ParseCase{"PointHalfUp", "13.5", false, 13.5f, 14},
                      ParseCase{"Empty", "", false, 0.0f, 0},
                      ParseCase{"NotANumber", "abc", false, 0.0f, 0},
                      ParseCase{"PointGrouped", "1,234.5", false, 1234.5f, 1234},
                      ParseCase{"CommaDecimal", "800,5", true, 800.5f, 800},
                      // "." is the group separator here, but "5" is no group of three.
                      ParseCase{"CommaLocalePointDecimal", "800.5", true, 800.5f, 800},
                      ParseCase{"CommaLocaleGroupOfThree", "1.500", true, 1500.0f, 1500},
                      ParseCase{"LeadingNumberThenText", "650V", false, 650.0f, 650},
                      ParseCase{"Negative", "-3", false, -3.0f, -3}),
    [](const auto& p) { return std::string(p.param.name); });

// The parameterised suite is registered as Texts/SettingsTablesParse, so this plain TEST can carry
// the same name without mixing two fixture classes in one suite.
TEST(SettingsTablesParse, CountsBoxesReadTheLeadingPlainNumber) {
  EXPECT_EQ(lLeadingRounded("1000"), 1000);
  EXPECT_EQ(lLeadingRounded("12.5"), 12);
  // There is no locale argument here: the comma simply ends the number, so "1,5" reads as 1 where
  // the comma locale of the other parsers would read 1.5.
  EXPECT_EQ(lLeadingRounded("1,5"), 1);
  EXPECT_EQ(lLeadingRounded(""), 0);
}

TEST(SettingsTablesPresets, FlagChanges) {
  // "LT" sets the live-time and time bits, "RT" clears live time only.
  EXPECT_EQ(PresetFlagsAfterTimeBase(0, true), PF_LIVE_TIME | PF_TIME_PRESET);
  // The live-time bit goes while the counts bit, which belongs to another control, passes through
  // unchanged.
  EXPECT_EQ(PresetFlagsAfterTimeBase(PF_LIVE_TIME | PF_COUNTS_PRESET, false),
            PF_TIME_PRESET | PF_COUNTS_PRESET);
  // Unchecking "Time" keeps the live-time bit.
  EXPECT_EQ(PresetFlagsAfterTimeCheck(PF_LIVE_TIME | PF_TIME_PRESET, false, true), PF_LIVE_TIME);
  // Checking "Time" works out the live-time bit anew from the last argument: with false, a bit
  // left over from before is dropped.
  EXPECT_EQ(PresetFlagsAfterTimeCheck(PF_LIVE_TIME, true, false), PF_TIME_PRESET);
  EXPECT_EQ(PresetFlagsAfterCountsCheck(PF_TIME_PRESET, true), PF_TIME_PRESET | PF_COUNTS_PRESET);
  // The counts preset is the bit of value 4: 7 - 4 = 3. External control below is the bit of value
  // 8: 3 + 8 = 11.
  EXPECT_EQ(PresetFlagsAfterCountsCheck(7, false), 3);
  EXPECT_EQ(PresetFlagsAfterExternalControl(3, true), 11);
  EXPECT_EQ(PresetFlagsAfterExternalControl(11, false), 3);
}

TEST(SettingsTablesUseRoi, ClicksStepThroughTheRoisAndWrapAround) {
  const std::vector<std::pair<int32_t, int32_t>> rois = {{10, 20}, {30, 40}, {50, 60}};
  uint16_t counter = 0;
  std::string lo, hi;
  std::vector<std::pair<int32_t, int32_t>> shown;
  // One click more than there are ROIs, so the fourth has to wrap round to the first. Counter and
  // box texts are fed back after each click, because a step depends on both.
  for (int click = 0; click < 4; ++click) {
    const UseRoiResult r = UseRoiStep(counter, lo, hi, 1024, rois);
    counter = r.counter;
    // Has to end the test on failure: the optional is dereferenced on the next lines.
    ASSERT_TRUE(r.window) << "click " << click;
    shown.push_back(*r.window);
    lo = std::to_string(r.window->first);
    hi = std::to_string(r.window->second);
  }
  EXPECT_EQ(shown,
            (std::vector<std::pair<int32_t, int32_t>>{{10, 20}, {30, 40}, {50, 60}, {10, 20}}));
}

TEST(SettingsTablesUseRoi, EqualWindowIsSkippedAndNoRoiResets) {
  const std::vector<std::pair<int32_t, int32_t>> rois = {{10, 20}, {30, 40}};
  // The boxes already show ROI 1: the first click goes on to ROI 2.
  UseRoiResult r = UseRoiStep(0, " 10 ", "20", 1024, rois);
  ASSERT_TRUE(r.window);
  // " 10 " with blanks still counts as 10; compared as plain text it would differ from the ROI and
  // the first click would show ROI 1 again.
  EXPECT_EQ(*r.window, std::make_pair(30, 40));
  EXPECT_EQ(r.counter, 2);  // the next click starts past ROI 2 and wraps
  r = UseRoiStep(r.counter, "30", "40", 1024, rois);
  EXPECT_FALSE(r.window);
  EXPECT_EQ(r.counter, 0);
  // Empty boxes stand for 1 .. gChannels: a ROI over exactly that is skipped.
  r = UseRoiStep(0, "", "", 1024, {{1, 1024}});
  EXPECT_FALSE(r.window);
  EXPECT_EQ(r.counter, 0);
  // A counter left over from a longer list must not be used as an index into the empty one; it
  // goes back to 0.
  r = UseRoiStep(5, "", "", 1024, {});
  EXPECT_FALSE(r.window);
  EXPECT_EQ(r.counter, 0);
}

TEST(SettingsTablesAdvanced, ListsAndEnablesByCapability) {
  const auto digital = DigitalGainItems();
  // The size is settled first, because indexing past the end of a vector is undefined.
  ASSERT_EQ(digital.size(), 11u);
  EXPECT_EQ(digital[10], "x1024");
  EXPECT_EQ(BLRRateItems().size(), 32u);
  const auto full = GpioFunctionItems(CAP_GPIO);
  ASSERT_EQ(full.size(), 34u);
  EXPECT_EQ(full[0], "NOP");
  EXPECT_EQ(full[19], "MCS channel advance input");
  EXPECT_EQ(full[33], "Ext user output");
  EXPECT_EQ(GpioFunctionItems(CAP_LEGACY_GPIO),
            (std::vector<std::string>{"Ext counter input", "ROI output"}));

  // The three low bits (7) open no advanced control by themselves. The older GPIO capability opens
  // the group but not its full controls, which matches the list of only two functions above.
  const AdvancedEnables legacy = AdvancedEnablesFor(7 | CAP_LEGACY_GPIO);
  EXPECT_TRUE(legacy.gpioGroup);
  EXPECT_FALSE(legacy.gpioFull);
  EXPECT_FALSE(legacy.blrRate || legacy.purGuard || legacy.trpGuard || legacy.ltTrim ||
               legacy.analogPZ || legacy.hvInhibit);
  const AdvancedEnables all = AdvancedEnablesFor(0xFF7);
  EXPECT_TRUE(all.blrRate && all.purGuard && all.trpGuard && all.ltTrim && all.analogPZ &&
              all.gpioGroup && all.gpioFull && all.hvInhibit);
  EXPECT_FALSE(AdvancedEnablesFor(7).gpioGroup);
  // Live-time trim alone is enough for this answer, while the three capabilities on the next line
  // are not, even taken together.
  EXPECT_TRUE(HasAdvancedCaps(CAP_LT_TRIM));
  EXPECT_FALSE(HasAdvancedCaps(CAP_GPIO | CAP_ANALOG_PZ | CAP_HV_INHIBIT));
}

TEST(SettingsTablesAdvanced, ClampsOnlyWithTheirCapability) {
  AnalyserSettings a;
  // 40 lies above 31, the last index of the 32 rates, and both guards lie above 4095.
  a.BLRRate = 40;
  a.PURGuard = 5000;
  a.TRPGuard = 5000;
  // Copied before the first clamp, so the second call starts from the same values out of range and
  // shows that without the capabilities they stay as they are.
  AnalyserSettings b = a;
  ClampForAdvancedDisplay(a, CAP_BLR_RATE | CAP_PUR_GUARD | CAP_TRP_GUARD);
  EXPECT_EQ(a.BLRRate, 31);
  EXPECT_EQ(a.PURGuard, 4095);
  EXPECT_EQ(a.TRPGuard, 4095);
  EXPECT_EQ(a.ClockFrequency, 25000000);
  ClampForAdvancedDisplay(b, 0);
  EXPECT_EQ(b.BLRRate, 40);
  EXPECT_EQ(b.PURGuard, 5000);
}

}  // namespace
