// The settings file and the report styles: defaults, the file a save writes, Booleans,
// the batch-only save, style lookup and the default window placement.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "modPref.h"
#include "vorn_test/paths.h"

namespace {

// Exercises the settings in Vorn.ini and the report styles in RepStyles.ini through the load and
// save functions. They take their folders, screen size and message callback from env_, which SetUp
// points at a temporary folder; messages are collected in infos_ so that a test can count and
// compare them. Most tests write a file or save a struct, load it again and compare whole structs.
// Loading preferences also loads the report styles, so a missing style file shows up as a message
// there too.
class ModPref : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    env_.programFolder = dir_.string() + "  ";  // trimmed, "/" appended
    env_.screenWidth = 1920;
    env_.screenHeight = 1080;
    env_.showInfo = [this](const std::string& title, const std::string& text) {
      infos_.push_back(title + "|" + text);
    };
  }
  std::string ini() const { return path("Vorn.ini"); }
  std::string styles() const { return path("RepStyles.ini"); }

  PrefEnvironment env_;
  std::vector<std::string> infos_;
};

TEST_F(ModPref, DefaultsWithoutFile) {
  Preferences p;
  // False only reports that there was no file; the struct is still filled with the defaults
  // checked below.
  EXPECT_FALSE(bLoadPreferences(p, env_));
  EXPECT_TRUE(p.RoiFollowUp);
  EXPECT_EQ(p.DefNucLib, "None");
  EXPECT_FALSE(p.OpenLastDetectorUsed);
  EXPECT_FALSE(p.ApplyHV);
  EXPECT_EQ(p.DetectorPath, "");
  EXPECT_EQ(p.Display.SpctBackColor, 16777215);
  EXPECT_EQ(p.Display.SpctForeColor, 12632256);
  EXPECT_EQ(p.Display.SpctScaleColor, 12648447);
  EXPECT_EQ(p.Display.SpctCurColor, 0);
  EXPECT_EQ(p.Display.SpctScaleMode, 1);
  EXPECT_EQ(p.Display.SpctGraphType, 2);
  EXPECT_TRUE(p.Display.SpctShowGrid);
  EXPECT_TRUE(p.Display.SpctFilled);
  EXPECT_TRUE(p.Display.RoiOneColor);
  EXPECT_EQ(p.Display.RoiColors, (std::array<int32_t, 10>{255, 255, 12632064, 49184, 8454143,
                                                          8388800, 32896, 12632256, 6605000, 0}));
  EXPECT_TRUE(p.Report.PlotSect && p.Report.SpctSect && p.Report.HardwareSect && p.Report.ROISect &&
              p.Report.CalibrationSect && p.Report.DataAcqSect);
  EXPECT_EQ(p.Report.RepStyle, "None");
  ReportStyle builtIn;
  SetDefaultReportStyle(builtIn);
  EXPECT_EQ(p.Report.Style, builtIn);
  EXPECT_FALSE(p.Process.EnableExtProcessing);
  EXPECT_EQ(p.Process.Program, "");
  EXPECT_EQ(p.Batch.BatchDataDir, "");
  ASSERT_EQ(infos_.size(), 1u);  // no RepStyles.ini either
  EXPECT_FALSE(std::filesystem::exists(ini())) << "loading never creates the file";
}

TEST_F(ModPref, SaveWritesTheCompleteFile) {
  Preferences p;
  bLoadPreferences(p, env_);
  p.Batch.BatchDataDir = "/data/batch";  // not written by a full save
  ASSERT_TRUE(bSavePreferences(p, false, env_));
  EXPECT_EQ(readText(ini()),
            readText((vorn_test::sourceDir() / "tests/core/golden/Vorn_defaults.ini").string()));
  Preferences back;
  EXPECT_TRUE(bLoadPreferences(back, env_));
  // The full save left this value out, so the reloaded struct has it empty; it is cleared here to
  // let the whole structs compare equal.
  p.Batch.BatchDataDir.clear();
  EXPECT_EQ(back, p);
}

TEST_F(ModPref, ChangedValuesRoundTrip) {
  Preferences p;
  bLoadPreferences(p, env_);
  p.DetectorPath = "ETH:192.168.1.20";
  p.DefNucLib = "/home/user/lib one.nli";
  p.Display.SpctScaleMode = 0;
  p.Display.RoiColors[5] = -1;
  p.Report.SpctSect = false;
  p.Process.EnableExtProcessing = true;
  // The quotes and the second "=" must come back unchanged, since only the first "=" ends the key.
  p.Process.Arguments = "\"%F\" --dir=%D";
  ASSERT_TRUE(bSavePreferences(p, false, env_));
  Preferences back;
  ASSERT_TRUE(bLoadPreferences(back, env_));
  EXPECT_EQ(back, p);
}

// The number decides, not its sign or size: 5 and -1 are both true.
TEST_F(ModPref, BooleansAreAnyNonZeroNumber) {
  writeText(ini(),
            "[PROGRAM]\r\nRoiFollowUp=0\r\nOpenLastDetectorUsed=1\r\nApplyHV=5\r\n"
            "[DISPLAY]\r\nSpctFilled=abc\r\nSpctShowGrid=-1\r\n[REPORT]\r\nPlotSect=0\r\n");
  Preferences p;
  ASSERT_TRUE(bLoadPreferences(p, env_));
  EXPECT_FALSE(p.RoiFollowUp);
  EXPECT_TRUE(p.OpenLastDetectorUsed);
  EXPECT_TRUE(p.ApplyHV);
  EXPECT_FALSE(p.Display.SpctFilled);  // not a number reads as 0
  EXPECT_TRUE(p.Display.SpctShowGrid);
  EXPECT_FALSE(p.Report.PlotSect);
  EXPECT_TRUE(p.Report.SpctSect);  // missing: its default
}

TEST_F(ModPref, EmptyTextIsWrittenAsOneBlank) {
  Preferences p;
  bLoadPreferences(p, env_);
  ASSERT_TRUE(bSavePreferences(p, false, env_));
  // The file holds a single blank after the "=", which reading trims away again.
  EXPECT_NE(readText(ini()).find("\r\nDetectorPath= \r\n"), std::string::npos);
  Preferences back;
  bLoadPreferences(back, env_);
  EXPECT_EQ(back.DetectorPath, "");
}

// The flag true limits the save to this one key, which a full save leaves alone. The changed
// DetectorPath therefore must not reach the file.
TEST_F(ModPref, BatchOnlyWritesBatchDataDir) {
  writeText(ini(), "[PROGRAM]\r\nDetectorPath=USB:1-2\r\n[BATCH]\r\nBatchDataDir=/old\r\n");
  Preferences p;
  p.DetectorPath = "changed, must not be written";
  p.Batch.BatchDataDir = "/new/batch";
  ASSERT_TRUE(bSavePreferences(p, true, env_));
  EXPECT_EQ(readText(ini()),
            "[PROGRAM]\r\nDetectorPath=USB:1-2\r\n[BATCH]\r\nBatchDataDir=/new/batch\r\n");
}

// Saving does not create a missing folder; both save functions report failure instead.
TEST_F(ModPref, SaveFailsWhenTheFolderIsMissing) {
  env_.settingsFolder = path("missing/folder");
  Preferences p;
  EXPECT_FALSE(bSavePreferences(p, false, env_));
  EXPECT_FALSE(bSaveFormLocation(FormLocation{}, env_));
}

// A settings folder moves Vorn.ini only. The styles are still read from the program folder, which
// is how the reloaded preferences find Blue.
TEST_F(ModPref, SettingsFolderApartFromProgramFolder) {
  std::filesystem::create_directory(path("config"));
  env_.settingsFolder = path("config");
  writeText(styles(), "[Blue]\r\nCS_Description=Blue\r\n");
  Preferences p;
  p.Report.RepStyle = "Blue";
  ASSERT_TRUE(bSavePreferences(p, false, env_));
  EXPECT_TRUE(std::filesystem::exists(path("config/Vorn.ini")));
  EXPECT_FALSE(std::filesystem::exists(ini()));
  Preferences back;
  ASSERT_TRUE(bLoadPreferences(back, env_));
  EXPECT_EQ(back.Report.Style.Name, "Blue");
}

TEST_F(ModPref, ReportStylesMissingFile) {
  std::vector<ReportStyle> list{ReportStyle{"stale"}};
  // The result is the index of the last usable style, not a count. In this fallback the list gets
  // a blank entry at 0 and the built-in style at 1, and the stale entry is gone.
  EXPECT_EQ(nLoadReportStyles(list, env_), 1);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], ReportStyle{});
  EXPECT_EQ(list[1].Name, "None");
  EXPECT_EQ(list[1].Index, 1);
  EXPECT_EQ(list[1].TitleBorder, 1);
  ASSERT_EQ(infos_.size(), 1u);
  EXPECT_EQ(infos_[0], "Error opening Report Styles|File " + styles() +
                           " with definitions for report styles was not found.\r\n"
                           "The default report style will be used.");
}

// A file without sections gives the same fallback list as a missing file, but a different message.
TEST_F(ModPref, ReportStylesEmptyFile) {
  writeText(styles(), "; no sections here\r\n");
  std::vector<ReportStyle> list;
  EXPECT_EQ(nLoadReportStyles(list, env_), 1);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].Name, "None");
  ASSERT_EQ(infos_.size(), 1u);
  EXPECT_EQ(infos_[0], "Error opening Report Styles|No report style definitions found in file " +
                           styles() + "\r\nThe default report style will be used.");
}

TEST_F(ModPref, ReportStylesSeveralSections) {
  writeText(styles(),
            "[Blue]\r\nCS_Description=Blue headers\r\nCS_TitleColor=#0000FF\r\n"
            "CS_TitleBorder=2\r\nCS_HeaderBack=#000080\r\nCS_HeaderFore=#FFFFFF\r\n"
            "[Plain]\r\n[Wide]\r\nCS_TitleBorder=70000\r\nCS_TitleFont=verdana\r\n");
  std::vector<ReportStyle> list;
  EXPECT_EQ(nLoadReportStyles(list, env_), 2);
  // Three sections give the indexes 0 to 2, so the call returns 2, and one blank entry follows
  // them.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], (ReportStyle{"Blue", "Blue headers", 0, "tahoma", "#0000FF", 2, "#000080",
                                  "#FFFFFF", "#FFFFFF", "#000000"}));
  // A section's missing keys have defaults of their own: the title border is 0 here but 1 in the
  // built-in style.
  EXPECT_EQ(list[1], (ReportStyle{"Plain", "No style", 1, "tahoma", "#000000", 0, "#FFFFFF",
                                  "#000000", "#FFFFFF", "#000000"}));
  EXPECT_EQ(list[2].TitleFont, "verdana");
  // 70000 - 65536 leaves 4464; the value is neither clamped nor refused.
  EXPECT_EQ(list[2].TitleBorder, static_cast<int16_t>(70000));  // narrowed to 16 bits
  EXPECT_EQ(list[3], ReportStyle{});
  EXPECT_TRUE(infos_.empty());

  struct Case {
    const char* repStyle;
    const char* expected;
  } cases[] = {{"Plain", "Plain"}, {"blue", "None"}, {"None", "None"}, {"Wide", "Wide"}};
  // The style name must match exactly, unlike section and key names in the INI store: "blue" does
  // not find Blue and falls back to the built-in None.
  for (const auto& c : cases) {
    writeText(ini(), std::string("[REPORT]\r\nRepStyle=") + c.repStyle + "\r\n");
    Preferences p;
    ASSERT_TRUE(bLoadPreferences(p, env_));
    EXPECT_EQ(p.Report.Style.Name, c.expected) << c.repStyle;
  }
}

// The 1000 by 600 window is centred and halves round to even: (1365 - 1000) / 2 = 182.5 gives 182,
// while 1367 gives 183.5 and so 184. A smaller screen is not clamped: (800 - 1000) / 2 = -100.
TEST_F(ModPref, WindowPlacementDefaultsFollowTheScreen) {
  struct Case {
    int32_t w, h, left, top;
  } cases[] = {{1920, 1080, 460, 240},
               {1365, 768, 182, 84},
               {1367, 601, 184, 0},
               {800, 480, -100, -60},
               {1000, 600, 0, 0}};
  for (const auto& c : cases) {
    env_.screenWidth = c.w;
    env_.screenHeight = c.h;
    FormLocation loc;
    // Unlike bLoadPreferences, this succeeds without a file.
    ASSERT_TRUE(bLoadFormLocation(loc, env_));
    EXPECT_EQ(loc, (FormLocation{false, c.left, c.top, 1000, 600, 0})) << c.w << "x" << c.h;
  }
}

// True is written as -1, and a negative position is kept as it is.
TEST_F(ModPref, WindowPlacementRoundTrip) {
  FormLocation loc{true, 10, -20, 1280, 720, 2};
  ASSERT_TRUE(bSaveFormLocation(loc, env_));
  EXPECT_EQ(readText(ini()),
            "[FORM]\r\nRememberLoc=-1\r\nLeft=10\r\nTop=-20\r\nWidth=1280\r\nHeight=720\r\n"
            "State=2\r\n");
  FormLocation back;
  ASSERT_TRUE(bLoadFormLocation(back, env_));
  EXPECT_EQ(back, loc);
  // A later preferences save keeps [FORM] where it is.
  Preferences p;
  bLoadPreferences(p, env_);
  ASSERT_TRUE(bSavePreferences(p, false, env_));
  FormLocation again;
  bLoadFormLocation(again, env_);
  EXPECT_EQ(again, loc);
}

}  // namespace

namespace {

TEST(ShippedReportStyles, LoadWithoutMessages) {
  PrefEnvironment env;
  env.programFolder = (vorn_test::sourceDir() / "data").string();
  int infos = 0;
  env.showInfo = [&infos](const std::string&, const std::string&) { ++infos; };
  std::vector<ReportStyle> list;
  // Index 2 is the last, so the shipped file defines three styles.
  EXPECT_EQ(nLoadReportStyles(list, env), 2);
  EXPECT_EQ(infos, 0);
  ReportStyle builtIn;
  SetDefaultReportStyle(builtIn);
  // The description and index are taken from the loaded style and the expected position, so the
  // comparison is about the remaining fields: font, colours, border and name.
  builtIn.Description = list[0].Description;
  builtIn.Index = 0;
  EXPECT_EQ(list[0], builtIn) << "the shipped \"None\" is the built-in style";
}

}  // namespace
