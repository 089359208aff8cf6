// The MCS window's candidates: from ROIs, a ROI file and a nuclide library, the window
// around a line energy, and a new FWHM count.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "NumberLocale.h"
#include "SCAWindows.h"
#include "vorn_test/TempDir.h"

namespace {

// The values are the calibrated flag and then the coefficients a0, a1 and a2. At half a keV per
// channel, a channel number is twice its energy.
const CalibrationCoeffs kLinear{-1, 0.0, 0.5, 0.0};  // 0.5 keV per channel
const CalibrationCoeffs kWidth{0, 1.0, 2.0, 0.0};

// Creates the file in the temporary directory and returns its path, ready for the readers under
// test.
std::string write(const vorn_test::TempDir& dir, const std::string& name, const std::string& text) {
  dir.write(name, text);
  return dir.file(name);
}

struct FwhmCase {
  const char* name;
  float n;
  // Half the window in keV, which for this line equals the count times the square root of the
  // energy: the root of 661.66 is 25.72, and three times that is 77.17.
  float halfWidth;
};
void PrintTo(const FwhmCase& c, std::ostream* os) { *os << c.name; }

class SCAWindowsRule : public ::testing::TestWithParam<FwhmCase> {};

// Passes the text through its whole way, from the composed emission line to the finished window.
// For one FWHM the left edge is about 635.94 keV, which divided by 0.5 rounds to channel 1272, and
// the right edge of 687.38 keV rounds to 1375.
TEST_P(SCAWindowsRule, CaesiumLineWindow) {
  SCAWindow w;
  ASSERT_TRUE(bSetSCAWindow(SCAEmissionText("Cs", 137, 30.17f, "y", 661.66f, 85.1f, "G"),
                            GetParam().n, kWidth, kLinear, w));
  EXPECT_EQ(w.label, "Cs137 [ 661.66 | G ]");
  EXPECT_FLOAT_EQ(w.lineEnergy, 661.66f);
  EXPECT_NEAR(w.leftEnergy, 661.66f - GetParam().halfWidth, 0.005);
  EXPECT_NEAR(w.rightEnergy, 661.66f + GetParam().halfWidth, 0.005);
  EXPECT_EQ(w.leftChannel, static_cast<int32_t>(std::lround(w.leftEnergy / 0.5f)));
  EXPECT_EQ(w.rightChannel, static_cast<int32_t>(std::lround(w.rightEnergy / 0.5f)));
}

INSTANTIATE_TEST_SUITE_P(Counts, SCAWindowsRule,
                         ::testing::Values(FwhmCase{"OneFwhm", 1.0f, 25.72f},
                                           FwhmCase{"ThreeFwhm", 3.0f, 77.17f}),
                         [](const auto& p) { return std::string(p.param.name); });

// A plain test can share the suite name with the parameterised one, because the instantiated tests
// carry the prefix "Counts/".
TEST(SCAWindowsRule, TextFormAndShortTexts) {
  EXPECT_EQ(SCAEmissionText("Cs", 137, 30.17f, "y", 661.66f, 85.1f, "G"),
            "Cs137 : Cs : 137 : 30.17 y : 661.66 : 85.1 : G");
  SCAWindow w;
  w.label = "kept";
  // Without a " : " separator the text is refused and the window passed in is left as it was,
  // which the label set before shows.
  EXPECT_FALSE(bSetSCAWindow("no parts here", 1.0f, kWidth, kLinear, w));
  EXPECT_EQ(w.label, "kept");
  // Two parts are enough to be accepted. The missing energy counts as zero and the missing
  // radiation mark stays empty, hence the two spaces before the closing bracket.
  ASSERT_TRUE(bSetSCAWindow("X : Y", 1.0f, kWidth, kLinear, w));  // no energy: 0 keV
  EXPECT_EQ(w.label, "X [ 0.00 |  ]");
  EXPECT_EQ(w.leftChannel, 0);
}

TEST(SCAWindowsFiles, RoiFileSectionsWithDefaults) {
  vorn_test::TempDir dir;
  const std::string path = write(dir, "a.roi",
                                 "; comment\r\n[ROI1]\r\nRoiID=Peak A\r\nRoiLeftCh=100\r\n"
                                 "RoiRightCh=120\r\nRoiLEn=50.5\r\nRoiREn=60.25\r\n"
                                 "[ROI2]\r\nRoiID=B\r\nRoiLeftCh=7\r\n");
  // The list starts with three entries and must end with two: a successful read replaces what was
  // there, unlike the library reader, which appends.
  std::vector<SCAWindow> out(3);
  std::string error;
  ASSERT_TRUE(bReadSCARoiFile(path, out, error)) << error;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].label, "Peak A");
  EXPECT_EQ(out[0].leftChannel, 100);
  EXPECT_EQ(out[0].rightChannel, 120);
  EXPECT_FLOAT_EQ(out[0].leftEnergy, 50.5f);
  EXPECT_FLOAT_EQ(out[0].rightEnergy, 60.25f);
  EXPECT_EQ(out[1].rightChannel, 1);  // no RoiRightCh
  // These are fixed defaults for missing energy keys. They are not derived from channel 7, since
  // the reader is given no calibration.
  EXPECT_FLOAT_EQ(out[1].leftEnergy, 2.5f);
  EXPECT_FLOAT_EQ(out[1].rightEnergy, 20.5f);
  EXPECT_EQ(out[1].lineEnergy, 0.0f);

  std::vector<SCAWindow> kept(1);
  // A file that cannot be found is reported with the same text as an empty one, and the caller's
  // list keeps its entry.
  EXPECT_FALSE(bReadSCARoiFile(dir.file("missing.roi"), kept, error));
  EXPECT_EQ(error, "File is empty or has invalid format");
  EXPECT_EQ(kept.size(), 1u);
}

// The Info section is skipped although it has an En key like a nuclide. Labels are built from
// NucName and AtNo and not from the section title, and the trailing space in "K " is removed to
// give K40.
TEST(SCAWindowsFiles, LibrarySkipsInfoAndAppends) {
  vorn_test::TempDir dir;
  const std::string path =
      write(dir, "a.nli",
            "[Info]\r\nFileId=Vorn Nuclide Library\r\nEn=1\r\n"
            "[Cs137:661.66:G]\r\nNucName=Cs\r\nAtNo=137\r\nHL=30.17\r\nHLUnits= y\r\nEn=661.66\r\n"
            "Int=85.1\r\nRadID=G\r\n"
            "[K 40:1460.82:G]\r\nNucName=K \r\nAtNo=40\r\nHL=1.25E+9\r\nHLUnits=y\r\nEn=1460.82\r\n"
            "Int=10.66\r\nRadID=G\r\n");
  std::vector<SCAWindow> out(1);
  std::string error;
  ASSERT_TRUE(bReadSCALibrary(path, 1.0f, kWidth, kLinear, out, error)) << error;
  ASSERT_EQ(out.size(), 3u);  // appended to what was there
  EXPECT_EQ(out[1].label, "Cs137 [ 661.66 | G ]");
  EXPECT_EQ(out[2].label, "K40 [ 1460.82 | G ]");
  EXPECT_FLOAT_EQ(out[2].lineEnergy, 1460.82f);
}

TEST(SCAWindowsFiles, LibraryNumbersInTheCommaFormat) {
  vorn_test::TempDir dir;
  const std::string path = write(dir, "c.nli",
                                 "[Cs137:661,66:G]\r\nNucName=Cs\r\nAtNo=137\r\nEn=661,66\r\n"
                                 "RadID=G\r\n");
  // The number format is shared by the whole process, so it is saved here and put back right after
  // the read. The assertions come after that because a failing ASSERT leaves the test at once and
  // would otherwise carry the comma format into later tests.
  const NumberLocale saved = NumberLocale::user();
  NumberLocale::setUser(NumberLocale::comma());
  std::vector<SCAWindow> out;
  std::string error;
  const bool ok = bReadSCALibrary(path, 1.0f, kWidth, kLinear, out, error);
  NumberLocale::setUser(saved);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FLOAT_EQ(out[0].lineEnergy, 661.66f);
}

// One candidate from a ROI and one from a library line go through the same call. The ROI's edges
// were set by the user and must stay, while the library window grows around its line energy from a
// half-width of 25.72 keV to 77.17 keV.
TEST(SCAWindowsFwhm, OnlyLibraryCandidatesMove) {
  const auto roi = std::make_shared<clsROI>();
  roi->vntID("ROI 1");
  roi->lROILCh(100);
  roi->lROIRCh(140);
  roi->sROILEn(50.0f);
  roi->sROIREn(70.0f);
  std::vector<SCAWindow> w = SCAFromROIs({roi});
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].id, 1);
  SCAWindow lib;
  ASSERT_TRUE(
      bSetSCAWindow("Cs137 : Cs : 137 : 30.17 y : 661.66 : 85.1 : G", 1.0f, kWidth, kLinear, lib));
  w.push_back(lib);
  SCARecomputeFWHM(w, 3.0f, kWidth, kLinear);
  EXPECT_EQ(w[0].leftChannel, 100);
  EXPECT_EQ(w[0].rightChannel, 140);
  EXPECT_FLOAT_EQ(w[0].leftEnergy, 50.0f);
  EXPECT_FLOAT_EQ(w[0].rightEnergy, 70.0f);
  EXPECT_NEAR(w[1].rightEnergy - w[1].lineEnergy, 77.17f, 0.005);
}

}  // namespace
