// The information panel's texts: cursor figures and the two ROI frames.
#include <gtest/gtest.h>

#include "NumberLocale.h"
#include "RoiFakePlot.h"
#include "RoiInfo.h"
#include "RoiSet.h"

namespace {

// One row of the cursor table: the arguments of CursorFigures and the three texts expected back.
// In the rows below, acqMode 0 puts an energy or "Not calibrated" into the third text, while
// acqMode 1 puts channel times dwell there, even with calEnabled false.
struct CursorCase {
  const char* name;
  int32_t c;
  int32_t channels;
  int32_t acqMode;
  float dwell;
  bool calEnabled;
  CalibrationCoeffs cal;
  bool comma;
  CursorTexts expected;
};

// gtest finds this overload by argument-dependent lookup, so a failing row is reported by its name
// instead of a dump of its bytes.
void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class RoiInfoCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(RoiInfoCursor, Figures) {
  const auto& p = GetParam();
  std::vector<int32_t> spectrum(Globals::kSpectrumSize, 0);
  // Counts are three times the index, so the counts text also tells which channel was read: 10
  // gives 30 and 16384 gives 49152.
  for (size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = static_cast<int32_t>(i) * 3;
  CursorTexts t = CursorFigures(p.c, spectrum, p.channels, p.acqMode, p.dwell, p.calEnabled, p.cal,
                                p.comma ? NumberLocale::comma() : NumberLocale::point());
  EXPECT_EQ(t.channel, p.expected.channel);
  EXPECT_EQ(t.counts, p.expected.counts);
  EXPECT_EQ(t.energy, p.expected.energy);
}

// Energy is 0.5 + 2.5 · channel here: channel 10 gives 25.50 keV, and channel 0 gives .50 keV,
// written without a leading zero.
const CalibrationCoeffs kCal{1, 0.5, 2.5, 0.0};

// The seconds have one decimal and do keep their leading zero: channel 7 at a dwell of 0.25 is
// 1.75 and reads 1.8. A channel beyond the channel count or beyond the array keeps its number in
// the text but reads 0 counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoiInfoCursor,
    ::testing::Values(
        CursorCase{"Calibrated", 10, 1024, 0, 0, true, kCal, false,
                   {"Channel 10", "Counts 30", "25.50 keV"}},
        CursorCase{"BelowOneKeV", 0, 1024, 0, 0, true, kCal, false,
                   {"Channel 0", "Counts 0", ".50 keV"}},
        CursorCase{"CommaLocale", 10, 1024, 0, 0, true, kCal, true,
                   {"Channel 10", "Counts 30", "25,50 keV"}},
        CursorCase{"NotCalibrated", 10, 1024, 0, 0, false, kCal, false,
                   {"Channel 10", "Counts 30", "Not calibrated"}},
        CursorCase{"McsSeconds", 7, 1024, 1, 0.25f, true, kCal, false,
                   {"Channel 7", "Counts 21", "1.8 seconds"}},
        CursorCase{"McsZero", 0, 1024, 1, 0.25f, false, kCal, true,
                   {"Channel 0", "Counts 0", "0,0 seconds"}},
        // Past the shown spectrum the array still holds other counts: never shown.
        CursorCase{"PastTheChannels", 1024, 1024, 0, 0, false, kCal, false,
                   {"Channel 1024", "Counts 0", "Not calibrated"}},
        CursorCase{"PastTheArray", 20000, 16385, 0, 0, false, kCal, false,
                   {"Channel 20000", "Counts 0", "Not calibrated"}},
        CursorCase{"LastChannel", 16384, 16385, 0, 0, false, kCal, false,
                   {"Channel 16384", "Counts 49152", "Not calibrated"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RoiInfoFormat, FixedTexts) {
  const NumberLocale pt = NumberLocale::point();
  // The third argument decides about the zero before the decimal mark: false gives .25, true gives
  // 0.0 for 0.04 at one decimal.
  EXPECT_EQ(szFixed(0.25, 2, false, pt), ".25");
  EXPECT_EQ(szFixed(-0.25, 2, false, pt), "-.25");
  // A value that rounds to zero loses its minus sign as well.
  EXPECT_EQ(szFixed(-0.001, 2, false, pt), ".00");
  EXPECT_EQ(szFixed(1234.5678, 1, true, NumberLocale::comma()), "1234,6");
  EXPECT_EQ(szFixed(0.04, 1, true, pt), "0.0");
}

class RoiInfoPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // A peak of 100 counts over a flat 10 in channels 20..24.
    for (size_t i = 0; i < 200; ++i) g.gSpectrum[i] = 10;
    int32_t peak[] = {30, 70, 110, 70, 30};
    for (size_t i = 0; i < 5; ++i) g.gSpectrum[20 + i] = peak[i];
    // Ten seconds of live time make the rates a tenth of the counts, so 350 counts read 35.0 CPS.
    g.gLiveTime = 10.0f;
    g.gChannels = 200;
  }

  // The set keeps the very object it is given, so a test can read computed figures through the
  // returned pointer. EXPECT_TRUE is used because the ASSERT macros return without a value and do
  // not compile in a function that returns one.
  std::shared_ptr<clsROI> Add(const std::string& id, int32_t l, int32_t r) {
    auto roi = std::make_shared<clsROI>();
    roi->vntID(id);
    roi->lROILCh(l);
    roi->lROIRCh(r);
    roi->lROIColor(0x00ff00);
    EXPECT_TRUE(set.bAddRoiToGraphs(roi));
    return roi;
  }

  InfoUpdate At(int32_t c, bool cursorOnly = false) {
    return ComputeInfoUpdate(set, g, c, cursorOnly, true, NumberLocale::point());
  }

  Globals g;
  FakeRoiPlot mainPlot, overview;
  FakeRoiItems items;
  // Declared last on purpose: members are built in declaration order, and the set is built from
  // the four above it.
  RoiSet set{g, mainPlot, overview, items.factory()};
};

TEST_F(RoiInfoPanel, CursorInARoiShowsItsFigures) {
  auto roi = Add("Peak", 18, 26);
  InfoUpdate u = At(22);
  ASSERT_TRUE(u.shown);
  EXPECT_EQ(u.cursor.counts, "Counts 110");
  EXPECT_TRUE(u.applyState8);
  const auto& p = u.panel;
  EXPECT_EQ(p.idColor, RoiPanelTexts::IdColor::Roi);
  EXPECT_EQ(p.roiColor, 0x00ff00);
  EXPECT_EQ(p.id, "Peak");
  EXPECT_EQ(p.left, "18");
  EXPECT_EQ(p.right, "26");
  // Recomputed: integral 4·10 + 310 = 350, background 9 channels at 10 = 90, net 260.
  EXPECT_EQ(roi->lInt(), 350);
  EXPECT_EQ(p.integral, "350.00");
  EXPECT_EQ(p.back, "90.00");
  EXPECT_EQ(p.net, "260.00");
  EXPECT_EQ(p.integralCps, "35.0 CPS");
  EXPECT_EQ(p.netCps, "26.0 CPS");
  EXPECT_EQ(p.backCps, "9.0 CPS");
  // The default calibration has 2.5 keV per channel and no offset: 18 gives 45.00 and 26 gives
  // 65.00.
  EXPECT_EQ(p.leftEn, "45.00 keV");
  EXPECT_EQ(p.rightEn, "65.00 keV");
}

TEST_F(RoiInfoPanel, CursorOutsideEveryRoiReadsZeros) {
  Add("Peak", 18, 26);
  InfoUpdate u = At(100);
  EXPECT_TRUE(u.applyState8);
  const auto& p = u.panel;
  EXPECT_EQ(p.idColor, RoiPanelTexts::IdColor::WindowText);
  // An empty text is not the same as no value: "" clears the field on the panel, while an id
  // without a value leaves the old text standing.
  EXPECT_EQ(p.id, "");
  for (const auto* f : {&p.left, &p.right, &p.integral, &p.net, &p.back}) EXPECT_EQ(*f, "0");
  EXPECT_EQ(p.leftEn, "0.00 keV");
  EXPECT_EQ(p.rightEn, "0.00 keV");
  for (const auto* f : {&p.integralCps, &p.netCps, &p.backCps}) EXPECT_EQ(*f, "0 CPS");
}

TEST_F(RoiInfoPanel, WhatLeavesTheFramesAlone) {
  // No items at all, cursor figures only, a cursor before channel 0.
  EXPECT_FALSE(At(22).panel.id.has_value());
  Add("Peak", 18, 26);
  EXPECT_FALSE(At(22, true).panel.id.has_value());
  EXPECT_FALSE(At(-1).shown);

  // An item that has no clsROI: the frames keep their texts.
  auto foreign = std::make_shared<FakeRoiItem>();
  // The label matches no ROI of the set, and the range 100 to 120 keeps clear of Peak, so channel
  // 110 can only hit this item.
  foreign->label = "nobody";
  foreign->first = 100;
  foreign->last = 120;
  mainPlot.AddRoi(foreign);
  InfoUpdate u = At(110);
  // A cursor that hits nothing would give an empty id and state 8. Getting neither shows that the
  // item was found and then left alone.
  EXPECT_FALSE(u.panel.id.has_value());
  EXPECT_FALSE(u.applyState8);

  // While drawing: state 8 only.
  ASSERT_TRUE(set.BeginDraw(150));
  u = At(150);
  EXPECT_TRUE(u.applyState8);
  EXPECT_FALSE(u.panel.id.has_value());
}

TEST_F(RoiInfoPanel, FailedComputationKeepsTheFigures) {
  auto roi = Add("Edge", 16383, 16384);  // its right background would be past the array
  roi->lROIRCh(16385);                   // and now it is not inside the spectrum at all
  // The clsROI and its plot item hold their channels separately, so both are moved to the same
  // range.
  mainPlot.items[0]->SetLastChannel(16385);
  EXPECT_FALSE(ComputeRoiPanel(*roi, 1.0f, g.gSpectrum, g.gCalibration, NumberLocale::point()));
  InfoUpdate u = At(16384);
  // The id is still written although the computation failed; only the computed figures stay
  // without a value, so the panel keeps its earlier ones.
  EXPECT_EQ(u.panel.id, "Edge");
  EXPECT_FALSE(u.panel.integralCps.has_value());
}

// Merge overwrites only the fields that have a value in its argument: net becomes 7, while
// integral and idColor keep what ZeroRoiPanel gave them.
TEST(RoiInfoMerge, LaterValuesWin) {
  RoiPanelTexts a = ZeroRoiPanel(NumberLocale::point());
  RoiPanelTexts b;
  b.net = "7";
  a.Merge(b);
  EXPECT_EQ(a.net, "7");
  EXPECT_EQ(a.integral, "0");
  EXPECT_EQ(a.idColor, RoiPanelTexts::IdColor::WindowText);
}

}  // namespace
