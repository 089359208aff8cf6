// The calibration from one to three points as both calibration dialogs compute it: which
// entries count, the checks in their order, the coefficients and the question's text.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "CalibPoints.h"
#include "Vorn_utils.h"
#include "vorn_test/TempDir.h"

using namespace vorn;
using vorn::forms::vbCritical;
using vorn::forms::vbExclamation;

namespace {

// ---- which entries of the dialog count as points ---------------------------------------

struct ValidCase {
  const char* name;
  // GoogleTest finds this overload when it prints a parameter, so failures show the case's name
  // and not a dump of the struct's bytes.
  friend void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }
  // Each entry is a channel and an energy as typed text; points holds the numbers expected from
  // them.
  std::vector<CalibEntry> entries;
  std::vector<std::pair<int16_t, double>> points;
  bool comma = false;
};

class CalibValidPoints : public ::testing::TestWithParam<ValidCase> {};

// An entry is dropped unless both of its texts convert, and the survivors close up without gaps or
// reordering.
TEST_P(CalibValidPoints, KeepsConvertibleEntriesInOrder) {
  const ValidCase& c = GetParam();
  const auto got =
      ValidCalibPoints(c.entries, c.comma ? NumberLocale::comma() : NumberLocale::point());
  // Plain pairs can be compared and printed by EXPECT_EQ without operators on the point type.
  std::vector<std::pair<int16_t, double>> pairs;
  for (const auto& p : got) pairs.emplace_back(p.channel, p.energy);
  EXPECT_EQ(pairs, c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalibValidPoints,
    ::testing::Values(
        ValidCase{"AllThree",
                  {{"100", "50"}, {"200", "100.5"}, {"300", "151"}},
                  {{100, 50}, {200, 100.5}, {300, 151}}},
        ValidCase{"BAndCWithAEmpty",
                  {{"", ""}, {"200", "100"}, {"300", "150"}},
                  {{200, 100}, {300, 150}}},
        ValidCase{"EnergyWithoutChannel", {{"", "661.66"}, {"", ""}, {"", ""}}, {}},
        ValidCase{"ChannelWithoutEnergy", {{"500", ""}, {"600", "x"}, {"", ""}}, {}},
        ValidCase{"ChannelsRoundHalvesToEven",
                  {{"2.5", "1"}, {"3.5", "2"}, {"-4.5", "3"}},
                  {{2, 1}, {4, 2}, {-4, 3}}},
        ValidCase{"NegativeChannelPasses", {{"-10", "5"}, {"", ""}, {"", ""}}, {{-10, 5}}},
        ValidCase{
            "ChannelBeyond16BitsLeftOut", {{"40000", "5"}, {"32767", "6"}, {"", ""}}, {{32767, 6}}},
        ValidCase{"UserDecimalComma", {{"10", "1,5"}, {"20", "3.5"}, {"", ""}}, {{10, 1.5}}, true}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- the checks and the coefficients ----------------------------------------------------

struct ComputeCase {
  const char* name;
  friend void PrintTo(const ComputeCase& c, std::ostream* os) { *os << c.name; }
  std::vector<CalibPoint> points;
  const char* message;  // nullptr: computed
};

class CalibCompute : public ::testing::TestWithParam<ComputeCase> {};

TEST_P(CalibCompute, ChecksInOrderThenSolves) {
  const ComputeCase& c = GetParam();
  // Recognisable starting values, so that a write to any coefficient on a refused or empty call
  // shows up below.
  const CalibrationCoeffs before{-1, 7.0, 8.0, 9.0};
  CalibrationCoeffs cal = before;
  const auto problem = CalibFromPoints(c.points, cal);
  if (c.message) {
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->text, c.message);
    EXPECT_EQ(problem->icon, vbCritical);
    // A refusal must leave the caller's coefficients as they were.
    EXPECT_EQ(cal.a0, before.a0);
    EXPECT_EQ(cal.a1, before.a1);
    EXPECT_EQ(cal.a2, before.a2);
    return;
  }
  ASSERT_FALSE(problem.has_value()) << problem->text;
  // The caller's -1 has to survive a successful computation as well, so marking a spectrum as
  // calibrated is left to the caller.
  EXPECT_EQ(cal.bCalibrated, -1) << "the flag is never set here";
  // No points is not an error: the call reports no problem and a1 keeps its 8.0.
  if (c.points.empty()) {
    EXPECT_EQ(cal.a1, before.a1) << "nothing computed without a point";
    return;
  }
  // The result is checked by putting each channel back through the calibration, which holds for
  // one, two or three points without listing expected coefficients. For TwoPoints the slope is
  // (661.66 - 230) / (900 - 300), about 0.7194, and the offset is 14.17, so channel 900 returns
  // 661.66.
  for (const CalibPoint& p : c.points)
    EXPECT_NEAR(dEnergyFromChannel(p.channel, cal), p.energy, 1e-9) << p.channel;
  // Two points determine only a line and one point only a slope, so the unused terms must be
  // zeroed and not left at their earlier values.
  if (c.points.size() < 3) {
    EXPECT_EQ(cal.a2, 0.0);
  }
  if (c.points.size() == 1) {
    EXPECT_EQ(cal.a0, 0.0);
  }
}

// The refusals also fix the order of the checks. Two points that agree in both channel and energy
// get the channel message. In the three-point channel case the first and last channels are equal,
// which a comparison of neighbours alone would miss, and energy 1 repeats as well, yet the channel
// message still wins.
INSTANTIATE_TEST_SUITE_P(
    Table, CalibCompute,
    ::testing::Values(
        ComputeCase{"NoPoint", {}, nullptr}, ComputeCase{"OnePoint", {{500, 1000}}, nullptr},
        ComputeCase{"OnePointAtZero",
                    {{0, 1000}},
                    "Channel value cannot be zero for a single-point calibration"},
        ComputeCase{"TwoPoints", {{300, 230}, {900, 661.66}}, nullptr},
        ComputeCase{"TwoSameChannelBeforeSameEnergy",
                    {{300, 100}, {300, 100}},
                    "Channel values must be different"},
        ComputeCase{"TwoSameEnergy", {{300, 100}, {400, 100}}, "Energy values must be different"},
        ComputeCase{"ThreePoints", {{100, 60}, {900, 661.66}, {1600, 1460.8}}, nullptr},
        ComputeCase{"ThreeFirstAndLastChannelRepeat",
                    {{100, 1}, {200, 1}, {100, 3}},
                    "All channel values must be different"},
        ComputeCase{"ThreeLastTwoEnergiesRepeat",
                    {{100, 1}, {200, 2}, {300, 2}},
                    "All energy values must be different"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CalibCompute, OnePointIsALineThroughTheOrigin) {
  // The fives must all be overwritten: 1000 / 500 gives a slope of exactly 2, and the other two
  // terms become 0.
  CalibrationCoeffs cal{0, 5, 5, 5};
  ASSERT_FALSE(CalibFromPoints(std::vector<CalibPoint>{{500, 1000}}, cal));
  EXPECT_EQ(cal.a0, 0.0);
  EXPECT_EQ(cal.a1, 2.0);
  EXPECT_EQ(cal.a2, 0.0);
}

// ---- calibration from the checked rows of the peak list ---------------------------------

struct PeaksCase {
  const char* name;
  friend void PrintTo(const PeaksCase& c, std::ostream* os) { *os << c.name; }
  std::vector<PeakPick> rows;
  const char* message;  // nullptr: computed
  // Problems with the selection of rows show an exclamation mark. Refusals that come from the
  // point checks carry vbCritical, so those cases name it explicitly.
  int icon = vbExclamation;
};

// Passing {} for en means the row has no energy at all, which differs from an empty string.
PeakPick Row(bool checked, const char* ch, std::optional<std::string> en) {
  return PeakPick{checked, ch, std::move(en)};
}

class CalibPeaks : public ::testing::TestWithParam<PeaksCase> {};

TEST_P(CalibPeaks, FirstProblemOrAFreshRecord) {
  const PeaksCase& c = GetParam();
  const PeakCalibration r = CalibFromPeaks(c.rows, NumberLocale::point());
  if (c.message) {
    ASSERT_TRUE(r.problem.has_value());
    EXPECT_EQ(r.problem->text, c.message);
    EXPECT_EQ(r.problem->icon, c.icon);
    return;
  }
  ASSERT_FALSE(r.problem.has_value()) << r.problem->text;
  // The record is a new one with its flag at 0, whereas CalibFromPoints leaves the flag of the
  // caller's record alone.
  EXPECT_EQ(r.cal.bCalibrated, 0);
  for (const PeakPick& p : c.rows) {
    if (p.checked) {
      // Dereferencing the energy is allowed here because a checked row without one would have been
      // reported as a problem above.
      EXPECT_NEAR(dEnergyFromChannel(std::stoi(p.channel), r.cal), std::stod(*p.energy), 1e-9);
    }
  }
}

// Rows are judged in list order and the first problem wins. In FourthCheckedRowWhereverItIs the
// fourth checked row also lacks its energy, but the limit of three is reported. In
// EnergyMissingBeforeTheFourth the first row has no energy, so that is reported before the fourth
// counts. Unchecked rows neither count nor need an energy.
INSTANTIATE_TEST_SUITE_P(
    Table, CalibPeaks,
    ::testing::Values(
        PeaksCase{"NoRowChecked",
                  {Row(false, "100", "50")},
                  "You must select at least one data point to perform the calibration"},
        PeaksCase{"CheckedRowWithoutEnergy",
                  {Row(true, "100", "50"), Row(true, "200", {})},
                  "Enter energy data"},
        PeaksCase{"FourthCheckedRowWhereverItIs",
                  {Row(true, "1", "1"), Row(false, "2", {}), Row(true, "3", "3"),
                   Row(true, "4", "4"), Row(false, "5", {}), Row(true, "6", {})},
                  "For energy calibration no more than 3 points can be selected"},
        PeaksCase{
            "EnergyMissingBeforeTheFourth",
            {Row(true, "1", {}), Row(true, "2", "2"), Row(true, "3", "3"), Row(true, "4", "4")},
            "Enter energy data"},
        PeaksCase{"SingleAtZero",
                  {Row(true, "0", "10")},
                  "Channel value cannot be zero for a single-point calibration",
                  vbCritical},
        PeaksCase{"TwoSameChannel",
                  {Row(true, "7", "10"), Row(true, "7", "20")},
                  "Channel values must be different",
                  vbCritical},
        PeaksCase{"ThreeSameEnergy",
                  {Row(true, "7", "10"), Row(true, "8", "20"), Row(true, "9", "10")},
                  "All energy values must be different",
                  vbCritical},
        PeaksCase{"UncheckedRowsIgnored",
                  {Row(false, "5", {}), Row(true, "888", "661.66"), Row(false, "9", {}),
                   Row(true, "1305", "1173.23")},
                  nullptr},
        PeaksCase{"ThreeRows",
                  {Row(true, "888", "661.66"), Row(true, "1305", "1173.23"),
                   Row(true, "1610", "1460.82")},
                  nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

// Only a zero channel is refused for a single point. A zero energy is accepted and gives 0 / 10 =
// 0, a calibration that maps each channel to 0.
TEST(CalibPeaks, SinglePointWithEnergyZeroGivesSlopeZero) {
  const PeakCalibration r = CalibFromPeaks(std::vector<PeakPick>{Row(true, "10", "0")});
  ASSERT_FALSE(r.problem.has_value());
  EXPECT_EQ(r.cal.a1, 0.0);
}

// ---- texts --------------------------------------------------------------------------------

TEST(CalibTexts, ResultsQuestionInBothForms) {
  // The quadratic term is chosen small enough to separate the two forms: FormatNum changes to an
  // exponent and shows 1.10E-6, while four fixed decimals round it to 0,0000.
  const CalibrationCoeffs cal{0, 1.2, 0.742, 1.1e-6};
  EXPECT_EQ(szCalibResultsText(cal, CoeffForm::FormatNum, NumberLocale::point()),
            "Energy calibration successfully done.\r\nOffset = 1.20 keV\r\nSlope = 0.74 "
            "keV/chn\r\nQuadratic = 1.10E-6 keV/chn^2\r\nAccept this calibration?");
  EXPECT_EQ(szCalibResultsText(cal, CoeffForm::FourDecimals, NumberLocale::comma()),
            "Energy calibration successfully done.\r\nOffset = 1,2000 keV\r\nSlope = 0,7420 "
            "keV/chn\r\nQuadratic = 0,0000 keV/chn^2\r\nAccept this calibration?");
}

TEST(CalibTexts, FixedNumbers) {
  const auto pt = NumberLocale::point();
  // The third argument decides whether a zero is written before the separator: without it 0.5 is
  // ".50", with it 0 is "0.00".
  EXPECT_EQ(szFixedNum(0.5, 2, false, pt), ".50");
  EXPECT_EQ(szFixedNum(-0.5, 2, false, pt), "-.50");
  // A float argument widened to double is not exactly 661.66, and rounding to two decimals must
  // hide the difference.
  EXPECT_EQ(szFixedNum(661.66f, 2, false, pt), "661.66");
  EXPECT_EQ(szFixedNum(0.0, 2, true, pt), "0.00");
  // A negative value that rounds to zero must lose its minus sign.
  EXPECT_EQ(szFixedNum(-0.001, 2, true, pt), "0.00");
  EXPECT_EQ(szFixedNum(2.5, 4, true, NumberLocale::comma()), "2,5000");
}

// ---- the calibration dialog's energy list --------------------------------------------------

TEST(CalibEnergyItems, OnePerLineWithTheEnergyAsHeld) {
  vorn_test::TempDir dir("calib");
  const std::string lib = (dir.path() / "lib.nli").string();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the list is read from the file.
  std::ofstream(lib) << "[Info]\r\nFileId=Vorn Nuclide Library\r\n"
                        "[Cs137:661.66:G]\r\nEn=661.66\r\n[Am241:59.54:G]\r\nEn = 59.5400\r\n"
                        "[Odd]\r\nIn=3\r\n";
  const auto items = EnergyComboItems(lib);
  // The energy is carried as text: blanks around the equals sign go, but the trailing zeros of
  // 59.5400 stay. The [Info] section gives no item, and a section without En still gives one with
  // empty parentheses.
  EXPECT_EQ(items, (std::vector<std::string>{"Cs137:661.66:G (661.66)", "Am241:59.54:G (59.5400)",
                                             "Odd ()"}));
  EXPECT_EQ(EnergyOfComboItem(items[0], NumberLocale::point()), "661.66");
  EXPECT_EQ(EnergyOfComboItem(items[2]), "") << "a line without En empties the box";
  // No value means that the text is not a list item, which is distinct from the empty string
  // returned for an item with empty parentheses.
  EXPECT_EQ(EnergyOfComboItem("typed 12"), std::nullopt);
  // A missing library gives an empty list, just like one that holds only [Info].
  EXPECT_TRUE(EnergyComboItems((dir.path() / "none.nli").string()).empty());

  std::ofstream(lib, std::ios::trunc) << "[Info]\r\nFileId=x\r\n";
  EXPECT_TRUE(EnergyComboItems(lib).empty());
}

// Only the separator changes; the digits and the exponent are not reformatted, so 1.2E+03 becomes
// 1,2E+03. Text that is not entirely a number keeps its point.
TEST(CalibEnergyItems, PickedEnergyTakesTheUsersDecimalSeparator) {
  const auto comma = NumberLocale::comma();
  EXPECT_EQ(EnergyOfComboItem("Cs137:661.66:G (661.657)", comma), "661,657");
  EXPECT_EQ(EnergyOfComboItem("X:1:G (1.2E+03)", comma), "1,2E+03");
  EXPECT_EQ(EnergyOfComboItem("X:1:G (100)", comma), "100");
  EXPECT_EQ(EnergyOfComboItem("X:1:G (1.2 keV)", comma), "1.2 keV") << "not a number: as held";
  EXPECT_EQ(EnergyOfComboItem("Cs137:661.66:G (661.657)", NumberLocale::point()), "661.657");
}

}  // namespace
