// The ROI file: its exact text, the energy form, and saving without losing the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "NumberLocale.h"
#include "RoiFile.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

namespace {

// Checks the writer of ROI files against a stored golden text, first as a string in memory and
// then as bytes on disk. Small record builders supply the input, and the same pair of ROIs goes
// through the text comparison, the successful saves and the failing ones. The energy format has
// its own table of cases, because the file's number form differs from ordinary printing. Tests
// that save work in a temporary folder, so they can also check what else a save leaves there.
std::shared_ptr<clsROI> Roi(const std::string& id, int16_t inPlot, int32_t color, int32_t l,
                            int32_t r, float le, float re, const std::string& nuc) {
  auto roi = std::make_shared<clsROI>();
  roi->vntID(id);
  roi->nROIinPlot(inPlot);
  roi->lROIColor(color);
  roi->lROILCh(l);
  roi->lROIRCh(r);
  roi->sROILEn(le);
  roi->sROIREn(re);
  roi->szIdNuc(nuc);
  return roi;
}

std::vector<std::shared_ptr<clsROI>> TwoRois() {
  // The second stands for a ROI read from a spectrum file and never computed (0 keV)
  // whose left energy was set to 0.5 keV by a dialog.
  return {Roi("Cs 137", 1, 255, 3610, 3660, 661.66f, 670.4f, "Cs-137"),
          Roi("ROI 2", 3, 8421376, 0, 1, 0.5f, 0.0f, "")};
}

std::string Golden() {
  // Binary mode keeps the CR LF pairs as stored. A text-mode read could turn them into single line
  // feeds on Windows and break the byte comparison.
  std::ifstream in(vorn_test::sourceDir() / "tests/main/golden/two_rois.roi", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RoiFile, GoldenTextWhateverTheLocale) {
  const std::string golden = Golden();
  // A golden file that cannot be opened reads as an empty string, so this stops the test with a
  // clear cause before the texts are compared.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(RoiFileText(TwoRois()), golden);
  NumberLocale saved = NumberLocale::user();
  // With a decimal comma set for the user, a save that followed the user's format would write
  // 661,66 and differ from the golden text.
  NumberLocale::setUser(NumberLocale::comma());
  vorn_test::TempDir dir("roifile");
  std::string error;
  ASSERT_TRUE(bSaveRoiFile(dir.file("a.roi"), TwoRois(), error)) << error;
  NumberLocale::setUser(saved);
  EXPECT_EQ(dir.read("a.roi"), golden);
}

// Each CR or LF inside a value becomes one blank: CR LF gives two blanks before "[ROI9]", a lone
// LF gives one. Otherwise the identifier could open a new section, or the nuclide text could add a
// second RoiColor key.
TEST(RoiFile, TextsStayOnTheirLine) {
  auto roi = Roi("a\r\n[ROI9]", 1, 0, 0, 0, 0, 0, "b\nRoiColor=1");
  std::string text = RoiFileText({roi});
  EXPECT_NE(text.find("RoiID=a  [ROI9]\r\n"), std::string::npos);
  EXPECT_NE(text.find("RoiIdNuc=b RoiColor=1\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\r\n[ROI9]"), std::string::npos);
}

struct EnergyCase {
  const char* name;
  float keV;
  const char* text;
};

void PrintTo(const EnergyCase& c, std::ostream* os) { *os << c.name; }

class RoiFileEnergy : public ::testing::TestWithParam<EnergyCase> {};

TEST_P(RoiFileEnergy, TwoDecimalsAtMost) {
  EXPECT_EQ(szRoiFileEnergy(GetParam().keV), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoiFileEnergy,
                         ::testing::Values(EnergyCase{"TwoDecimals", 661.66f, "661.66"},
                                           EnergyCase{"OneDecimal", 2.5f, "2.5"},
                                           EnergyCase{"BelowOne", 0.5f, ".5"},
                                           EnergyCase{"Zero", 0.0f, "0"},
                                           EnergyCase{"RoundsAway", 0.004f, "0"},
                                           EnergyCase{"RoundsUpToWhole", 0.999f, "1"},
                                           EnergyCase{"RoundsThirdDecimal", 12.346f, "12.35"},
                                           EnergyCase{"Whole", 1000.0f, "1000"},
                                           EnergyCase{"Negative", -0.25f, "-.25"},
                                           EnergyCase{"TinyNegative", -0.001f, "0"},
                                           EnergyCase{"Large", 3.0e7f, "30000000"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RoiFile, EmptySetWritesTheCommentLinesOnly) {
  std::string text = RoiFileText({});
  EXPECT_EQ(text.size(), 5u * 39u);
  EXPECT_EQ(text.find('['), std::string::npos);
}

TEST(RoiFile, FailedSaveIsReportedAndKeepsTheOldFile) {
  vorn_test::TempDir dir("roifile");
  std::string error;
  EXPECT_FALSE(bSaveRoiFile(dir.file("no/such/folder/a.roi"), TwoRois(), error));
  EXPECT_FALSE(error.empty());

  // A folder stands where the file should go, so this save fails at the target itself and not for
  // want of a parent folder.
  dir.write("old.roi", "previous");
  std::filesystem::create_directory(dir.path() / "old.roi.dir");
  error.clear();
  EXPECT_FALSE(bSaveRoiFile(dir.file("old.roi.dir"), TwoRois(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "old.roi.dir"));

  ASSERT_TRUE(bSaveRoiFile(dir.file("old.roi"), TwoRois(), error)) << error;
  EXPECT_EQ(dir.read("old.roi"), Golden());
  // Only the two known names may remain, so neither the failed saves nor the good one may leave a
  // helper file behind.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_TRUE(e.path().filename() == "old.roi" || e.path().filename() == "old.roi.dir")
        << "left behind: " << e.path();
}

}  // namespace
