// The peak search through the peak search library and the peak search dialog's rows,
// settings and nuclide entries.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>

#include "CalibPoints.h"
#include "ScriptedMsgBox.h"
#include "SpectrumFile.h"
#include "Vorn_utils.h"
#include "modPikora.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

using namespace vorn;
using vorn::forms::ScriptedMsgBox;

namespace {

// ---- rows ---------------------------------------------------------------------------------

TEST(PeakRows, RepeatedChannelListedOnceAtItsFirstPosition) {
  // Channels 250 and 100 come a second time, out of order, so comparing neighbours alone would not
  // catch them. The row key counts from 0 and the shown number from 1; without a calibration the
  // energy stays unset.
  const std::vector<int32_t> pos{100, 250, 400, 250, 100};
  const auto rows = PeakRows(pos, nullptr);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (PeakRow{"Peak#0Pos#100", "1", 100, std::nullopt}));
  EXPECT_EQ(rows[1], (PeakRow{"Peak#1Pos#250", "2", 250, std::nullopt}));
  EXPECT_EQ(rows[2], (PeakRow{"Peak#2Pos#400", "3", 400, std::nullopt}));
  EXPECT_EQ(PeakRows(std::vector<int32_t>{100, 250, 250, 400}, nullptr).size(), 3u);
  EXPECT_TRUE(PeakRows({}, nullptr).empty());
}

TEST(PeakRows, EnergyThroughTheCalibrationWithTwoDecimals) {
  const CalibrationCoeffs cal{-1, 0.5, 0.5, 0.0};
  // Offset 0.5 and slope 0.5 turn channel 0 into 0.5, channel 1 into 1.0 and channel 1322 into 661
  // + 0.5 = 661.5.
  const auto rows = PeakRows(std::vector<int32_t>{0, 1, 1322}, &cal, NumberLocale::comma());
  ASSERT_EQ(rows.size(), 3u);
  // A value below one is written without a zero before the separator.
  EXPECT_EQ(rows[0].energy, ",50");
  EXPECT_EQ(rows[1].energy, "1,00");
  EXPECT_EQ(rows[2].energy, "661,50");
}

// ---- settings -----------------------------------------------------------------------------

struct SettingCase {
  const char* name;
  // GoogleTest finds this overload through the argument's type; without it a failing case would be
  // printed as raw bytes.
  friend void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }
  const char* text;
  // An unset value means the text must be refused.
  std::optional<int32_t> value;
};

class PeakSearchSettings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(PeakSearchSettings, WholeNumbersOnly) {
  EXPECT_EQ(PeakSearchSetting(GetParam().text, NumberLocale::point()), GetParam().value);
}

// Blanks around a number are accepted, blanks alone are not. 3000000000 is above 2147483647, the
// largest int32_t, and has to be refused instead of wrapping to a negative setting. The closing
// lambda uses the case name as test name, so names must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Table, PeakSearchSettings,
                         ::testing::Values(SettingCase{"Plain", "7", 7},
                                           SettingCase{"Blanks", "  25 ", 25},
                                           SettingCase{"Negative", "-3", -3},
                                           SettingCase{"Empty", "", std::nullopt},
                                           SettingCase{"OnlyBlanks", "   ", std::nullopt},
                                           SettingCase{"Fraction", "7.5", std::nullopt},
                                           SettingCase{"Letters", "7a", std::nullopt},
                                           SettingCase{"Beyond32Bits", "3000000000", std::nullopt}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the nuclide pop-up -------------------------------------------------------------------

TEST(PeakSearchNuclides, CaptionsStopAtANameWithoutColon) {
  vorn_test::TempDir dir("psearch");
  const std::string lib = (dir.path() / "lib.nli").string();
  // The first section is passed over although it has no colon; the later [Plain] has none either
  // and ends the list, so Na22 never appears. Co60 shows that text after the number is ignored and
  // that a missing third part gives no suffix, and K40 that a missing En reads as 0. The temporary
  // stream closes at the end of the statement, so the file is complete before it is read.
  std::ofstream(lib) << "[Whatever]\r\nFileId=Vorn Nuclide Library\r\n"
                        "[Cs137:661.66:G]\r\nEn=661.66\r\n[Co60:1173.2]\r\nEn=1173.2 keV\r\n"
                        "[K40:1460.8:G]\r\n[Plain]\r\nEn=1\r\n[Na22:511:G]\r\nEn=511\r\n";
  EXPECT_EQ(NuclideMenuCaptions(lib, NumberLocale::comma()),
            (std::vector<std::string>{"Cs137 (661,66) G", "Co60 (1173,20)", "K40 (0,00) G"}));

  std::ofstream(lib, std::ios::trunc) << "[Info]\r\nA=1\r\n[Cs137:661.66:G]\r\nEn=661.66\r\n"
                                         "[NoColon]\r\nEn=5\r\n";
  EXPECT_EQ(NuclideMenuCaptions(lib, NumberLocale::point()),
            (std::vector<std::string>{"Cs137 (661.66) G"}));
  // A file that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(NuclideMenuCaptions((dir.path() / "missing.nli").string()).empty());
}

// The text between the parentheses is returned as it stands: either separator is kept and "none"
// passes too, so a caller still has to parse it. Without parentheses there is no result.
TEST(PeakSearchNuclides, EnergyOfACaption) {
  EXPECT_EQ(EnergyOfNuclideCaption("Cs137 (661.66) G"), "661.66");
  EXPECT_EQ(EnergyOfNuclideCaption("Co60 (1173,20)"), "1173,20");
  EXPECT_EQ(EnergyOfNuclideCaption("(none)"), "none");
  EXPECT_EQ(EnergyOfNuclideCaption("plain"), std::nullopt);
}

// ---- the search through the library -------------------------------------------------------

class PeakSearchLibrary : public ::testing::Test {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so a build without the library
  // reports these tests as skipped, not failed.
  void SetUp() override {
    if (!std::filesystem::exists(vorn_test::binDir() / kPikoraFileName))
      GTEST_SKIP() << "the peak search library is not built in " << vorn_test::binDir();
  }
};

TEST_F(PeakSearchLibrary, DemoSpectrumListsItsMainLinesOnce) {
  SpectrumDocument doc;
  std::string error;
  ASSERT_TRUE(
      SpectrumFile::readFullFile((vorn_test::sourceDir() / "data/demo.spe").string(), doc, error))
      << error;
  PikoraLibrary lib(vorn_test::binDir());
  // Has to exist before the search runs, so that a message box lands in its list where the test
  // can check it.
  ScriptedMsgBox boxes;
  std::vector<int32_t> positions;
  const int16_t n = nFindSpectrumPeaks(doc.counts, doc.channels, 7, 25, positions, lib);
  EXPECT_TRUE(boxes.Shown().empty());
  ASSERT_GT(n, 0);
  // The returned count and the filled vector must agree, since a caller may loop by either.
  EXPECT_EQ(size_t(n), positions.size());
  const CalibrationCoeffs cal{-1, doc.calibration.Offset, doc.calibration.Slope,
                              doc.calibration.Quadratic};
  const auto rows = PeakRows(positions, &cal, NumberLocale::point());
  // Each line must have exactly one row within 12 keV: none means it was missed, two that it was
  // listed twice. The closest pair, 1332.49 and 1460.82, lies 128 keV apart, so no row can count
  // for two lines.
  for (double line : {661.66, 1173.23, 1332.49, 1460.82}) {
    int near = 0;
    for (const PeakRow& r : rows) {
      ASSERT_TRUE(r.energy.has_value());
      if (std::fabs(std::stod(*r.energy) - line) < 12.0) ++near;
    }
    EXPECT_EQ(near, 1) << "rows near " << line << " keV";
  }
}

// Functions looked up by name at run time are not checked by the linker, so a name that no longer
// matches shows up only as a null pointer here, with the reason in errorText.
TEST_F(PeakSearchLibrary, EveryDeclaredFunctionBindsByItsDecoratedName) {
  PikoraLibrary lib(vorn_test::binDir());
  EXPECT_NE(lib.FindPeaks1().get(), nullptr) << lib.FindPeaks1().errorText();
  EXPECT_NE(lib.FindPeaks2().get(), nullptr) << lib.FindPeaks2().errorText();
  EXPECT_NE(lib.PikoraTesk().get(), nullptr) << lib.PikoraTesk().errorText();
  EXPECT_NE(lib.FindPeaks2ndDiff().get(), nullptr) << lib.FindPeaks2ndDiff().errorText();
}

TEST_F(PeakSearchLibrary, TooManyChannelsTold) {
  PikoraLibrary lib(vorn_test::binDir());
  ScriptedMsgBox boxes;
  // One channel more than the limit of 16384. The positions start filled so that the test can see
  // them cleared on failure.
  std::vector<int32_t> spectrum(16385, 5), positions{1, 2};
  // -1 stands for a search that could not run; 0 is kept for one that ran and found no peak.
  EXPECT_EQ(nFindSpectrumPeaks(spectrum, 16385, 7, 25, positions, lib), -1);
  EXPECT_TRUE(positions.empty());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Maximum number of channels is 16384");
  EXPECT_EQ(boxes.Shown()[0].title, "Peak Search Error");
  EXPECT_EQ(boxes.Shown()[0].icon(), vorn::forms::vbExclamation);
}

TEST_F(PeakSearchLibrary, FlatSpectrumAndShortArraysFindNothing) {
  PikoraLibrary lib(vorn_test::binDir());
  ScriptedMsgBox boxes;
  std::vector<int32_t> positions;
  // With equal counts everywhere nothing stands out, and this is a normal result: 0 and no message
  // box.
  EXPECT_EQ(nFindSpectrumPeaks(std::vector<int32_t>(1024, 100), 1024, 7, 25, positions, lib), 0);
  // More channels claimed than the array holds: only the array is read.
  EXPECT_EQ(nFindSpectrumPeaks(std::vector<int32_t>(10, 100), 4096, 7, 25, positions, lib), 0);
  EXPECT_EQ(nFindSpectrumPeaks({}, 0, 7, 25, positions, lib), 0);
  EXPECT_TRUE(boxes.Shown().empty());
}

// A plain TEST without the fixture, because the missing library is the very case under test and
// must not lead to a skip.
TEST(PeakSearchBinding, MissingLibraryOrFunctionToldAndNothingFound) {
  vorn_test::TempDir dir("pikora");
  ScriptedMsgBox boxes;
  std::vector<int32_t> positions{3};
  {
    // The folder is still empty, so loading itself fails. The inner scope ends this object before
    // a file of that name is put in place.
    PikoraLibrary lib(dir.path());
    EXPECT_EQ(nFindSpectrumPeaks(std::vector<int32_t>(1024, 1), 1024, 7, 25, positions, lib), -1);
  }
  // A library of that name without the finder in it.
  const auto other = vorn_test::binDir() / "libcomlite.so";
  if (std::filesystem::exists(other)) {
    // Under the expected file name the foreign library can be loaded, and the failure moves on to
    // the lookup of the finder function.
    std::filesystem::copy_file(other, dir.path() / kPikoraFileName);
    PikoraLibrary lib(dir.path());
    EXPECT_EQ(nFindSpectrumPeaks(std::vector<int32_t>(1024, 1), 1024, 7, 25, positions, lib), -1);
  }
  EXPECT_TRUE(positions.empty());
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(boxes.Shown().empty());
  for (const auto& b : boxes.Shown()) {
    // Both failures must name the library file and use the critical icon, unlike the channel
    // limit, which shows an exclamation.
    EXPECT_EQ(b.title, "Peak Search Error");
    EXPECT_EQ(b.icon(), vorn::forms::vbCritical);
    EXPECT_NE(b.prompt.find(kPikoraFileName), std::string::npos) << b.prompt;
  }
}

}  // namespace
