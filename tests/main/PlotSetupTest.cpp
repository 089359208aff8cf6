// SetupPlot on a real plot control: the display preferences' look, the reset to an empty
// 1024-channel spectrum, the initialisation of a preview plot, the zoom box and the labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Globals.h"
#include "PlotSetup.h"
#include "Vistel4Plot.h"
#include "modPref.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

using comlite::LONG;
using comlite::S_OK;

namespace {

// Calls SetupPlot on a live Vistel4Plot and reads the result back through the control's own
// getters. SetUp creates the control and loads default preferences into g, and must succeed before
// a test body touches plot. Each test then changes g, a copy of its preferences or the plot, calls
// SetupPlot and checks both sides. In these calls the fourth argument asks for a preview plot and
// the fifth for the reset.
class PlotSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A build without Qt has the module but not the control class.
    if (!VORN_PLOT_CONTROL_BUILT ||
        !std::filesystem::exists(vorn_test::binDir() / "libvistel4.so"))
      GTEST_SKIP() << "the plot control is not built";
    // A fatal failure here also keeps the test body from running on a control that was not
    // created.
    ASSERT_EQ(Vistel4Plot::Create(&plot), S_OK);
    // The preferences of a missing settings file: every key's default.
    vorn_test::TempDir dir("plotsetup");
    PrefEnvironment env;
    env.programFolder = env.settingsFolder = dir.path().string();
    bLoadPreferences(g.gPrefs, env);
  }
  // T is named by the caller and Get is deduced, so a getter of the wrong width fails to compile.
  // The HRESULT is checked apart from the value, because the zero in v could otherwise pass for an
  // answer.
  template <class T, class Get>
  T read(Get get) {
    T v{};
    EXPECT_EQ((plot.*get)(&v), S_OK);
    return v;
  }
  LONG zoomFirst() {
    // Starts at -1 because 0 is the expected first channel: a getter that wrote nothing would
    // otherwise pass.
    LONG v = -1;
    plot.ZoomBox()->get_FirstChannel(&v);
    return v;
  }
  LONG zoomLast() {
    LONG v = -1;
    plot.ZoomBox()->get_LastChannel(&v);
    return v;
  }
  Globals g;
  Vistel4Plot plot;
};

// Both curves and g start at 4096, so the 1024 must come from the reset. The last point is
// inclusive, hence 1023, and the zoom box ends at a third: 1024 / 3 = 341.33, rounded to 341.
TEST_F(PlotSetupTest, ResetEmptiesA4096ChannelPlotTo1024Channels) {
  std::vector<int32_t> counts(4096, 50);
  plot.put_Data(counts);
  plot.put_ReferenceData(counts);
  g.gChannels = 4096;
  SetupPlot(g, g.gPrefs, plot, false, true);
  EXPECT_EQ(g.gChannels, 1024);
  EXPECT_EQ(read<int16_t>(&Vistel4Plot::get_Npoints), 1024);
  EXPECT_EQ(read<int32_t>(&Vistel4Plot::get_FirstPoint), 0);
  EXPECT_EQ(read<int32_t>(&Vistel4Plot::get_LastPoint), 1023);
  EXPECT_EQ(zoomFirst(), 0);
  EXPECT_EQ(zoomLast(), 341);
}

TEST_F(PlotSetupTest, DefaultDisplayPreferencesGiveTheDesignLook) {
  SetupPlot(g, g.gPrefs, plot, false, true);
  EXPECT_EQ(read<uint32_t>(&Vistel4Plot::get_BackColor), 0xFFFFFFu);        // white
  EXPECT_EQ(read<uint32_t>(&Vistel4Plot::get_GraphColor), 12632256u);       // grey
  EXPECT_EQ(read<uint32_t>(&Vistel4Plot::get_ReferenceColor), 12632256u);
  EXPECT_EQ(read<uint32_t>(&Vistel4Plot::get_AxisColor), 12648447u);        // light yellow
  EXPECT_EQ(read<uint32_t>(&Vistel4Plot::get_LabelColor), 12648447u);
  EXPECT_EQ(read<uint32_t>(&Vistel4Plot::get_CursorColor), 0u);             // black
  // Dividing the whole number gives 12648447 / 128 = 98815.99, cut to 98815. Dividing each colour
  // byte would give 0x010101, which is 65793.
  EXPECT_EQ(read<uint32_t>(&Vistel4Plot::get_GridColor), 98815u);  // 12648447 / 128 as one number
  EXPECT_EQ(read<int16_t>(&Vistel4Plot::get_Ymode), 1);
  EXPECT_EQ(read<int16_t>(&Vistel4Plot::get_GraphStyle), 2);
  EXPECT_TRUE(read<bool>(&Vistel4Plot::get_ShowROIs));
  EXPECT_FALSE(read<bool>(&Vistel4Plot::get_FastDraw));
  EXPECT_TRUE(read<bool>(&Vistel4Plot::get_ShowCursor));
  EXPECT_TRUE(read<bool>(&Vistel4Plot::get_ShowAxes));
  EXPECT_TRUE(read<bool>(&Vistel4Plot::get_ShowLabels));
  EXPECT_EQ(read<std::string>(&Vistel4Plot::get_YLabel), "Counts");
  EXPECT_EQ(read<std::string>(&Vistel4Plot::get_XLabel), "Channels");
  // Preset to the opposite of the expected answer, so an untouched variable fails.
  comlite::VARIANT_BOOL visible = comlite::VARIANT_TRUE;
  plot.ZoomBox()->get_Visible(&visible);
  EXPECT_EQ(visible, comlite::VARIANT_FALSE);
  comlite::OLE_COLOR zoomColor = 0;
  plot.ZoomBox()->get_Color(&zoomColor);
  EXPECT_EQ(zoomColor, 255u);
}

TEST_F(PlotSetupTest, WithoutResetTheDataAndChannelCountStay) {
  std::vector<int32_t> counts(2048, 7);
  plot.put_Data(counts);
  g.gChannels = 2048;
  SetupPlot(g, g.gPrefs, plot, false, false);
  EXPECT_EQ(g.gChannels, 2048);
  EXPECT_EQ(read<int16_t>(&Vistel4Plot::get_Npoints), 2048);
  EXPECT_EQ(zoomLast(), 683);  // 2048 / 3 = 682.67
}

// The same plot goes through the four cases, and g.gChannels must survive each call although the
// plot itself shrinks to 256 points. The ties are 511.5 to 512, 512.5 to 512 and 2048.5 to 2048.
TEST_F(PlotSetupTest, InitialiseGivesAPreviewPlotAtHalfTheChannelCount) {
  struct Case {
    int32_t channels, cursor;
  };
  // Halves go to the even neighbour.
  for (Case c : {Case{1024, 512}, Case{1023, 512}, Case{1025, 512}, Case{4097, 2048}}) {
    g.gChannels = c.channels;
    SetupPlot(g, g.gPrefs, plot, true, false);
    EXPECT_EQ(read<int16_t>(&Vistel4Plot::get_Npoints), 256) << c.channels;
    EXPECT_EQ(read<int32_t>(&Vistel4Plot::get_CursorPos), c.cursor) << c.channels;
    EXPECT_EQ(g.gChannels, c.channels);
  }
}

TEST_F(PlotSetupTest, TheAxisLabelFollowsTheProgramsUnitsNotThePassedRecord) {
  Preferences copy = g.gPrefs;
  // The passed copy stays at 0, so the labels for units 1 and 2 can come only from g.gPrefs.
  copy.Display.XAxisUnits = 0;
  const char* labels[] = {"Channels", "Energy, keV", "Time, seconds"};
  for (int units = 0; units < 3; ++units) {
    g.gPrefs.Display.XAxisUnits = units;
    SetupPlot(g, copy, plot, false, false);
    EXPECT_EQ(read<std::string>(&Vistel4Plot::get_XLabel), labels[units]);
  }
  // Units 3 has no label. The marker text differs from the three known ones, which shows that the
  // old label is left alone.
  plot.put_XLabel("Kept");
  g.gPrefs.Display.XAxisUnits = 3;
  SetupPlot(g, copy, plot, false, false);
  EXPECT_EQ(read<std::string>(&Vistel4Plot::get_XLabel), "Kept");
}

TEST_F(PlotSetupTest, ThePassedRecordGivesTheLook) {
  Preferences p = g.gPrefs;
  // Three different bytes, so a swap of red and blue would show.
  p.Display.SpctBackColor = 0x102030;
  p.Display.SpctScaleColor = 0x000080;  // 128: the grid becomes 1
  p.Display.SpctGraphType = 3;
  p.Display.SpctScaleMode = 0;
  p.Display.SpctFilled = true;
  p.Display.SpctShowGrid = false;
  SetupPlot(g, p, plot, false, false);
  EXPECT_EQ(read<uint32_t>(&Vistel4Plot::get_BackColor), 0x102030u);
  EXPECT_EQ(read<uint32_t>(&Vistel4Plot::get_GridColor), 1u);
  EXPECT_EQ(read<int16_t>(&Vistel4Plot::get_GraphStyle), 3);
  EXPECT_EQ(read<int16_t>(&Vistel4Plot::get_Ymode), 0);
  EXPECT_TRUE(read<bool>(&Vistel4Plot::get_PlotFilled));
  EXPECT_FALSE(read<bool>(&Vistel4Plot::get_ShowGrid));
}

}  // namespace
