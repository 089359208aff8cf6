// The calibration library shipped in the program folder: read back through the library
// readers, it holds the common calibration and check-source lines with the values of the
// nuclear data beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "CalibrationLibrary.h"
#include "NucEditorLists.h"
#include "NucLibraryFile.h"
#include "clsNuclides.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

using vorn::clsNuclide;
using vorn::clsNuclides;
using vorn_test::TempDir;
using namespace vorn::nucbuild;

namespace {

// The table is compared field by field with the file, so symbol must match with its padding:
// potassium is "K " with a trailing blank, two characters like the others.
struct ExpectedLine {
  const char* nuclide;  // as the nuclear data names it
  const char* symbol;   // as a line holds it
  int16_t mass;
  const char* type;
  double keV;  // to two decimals
};

// In the order the file holds them: ascending energy.
const ExpectedLine kExpected[] = {
    {"Am-241", "Am", 241, "G", 59.54},      {"Ba-133", "Ba", 133, "G", 81.00},
    {"Co-57", "Co", 57, "G", 122.06},       {"Pb-214", "Pb", 214, "G", 351.93},
    {"Ba-133", "Ba", 133, "G", 356.01},     {"Na-22", "Na", 22, "G ANH", 511.00},
    {"Bi-214", "Bi", 214, "G", 609.32},     {"Cs-137", "Cs", 137, "G", 661.66},
    {"Mn-54", "Mn", 54, "G", 834.84},       {"Co-60", "Co", 60, "G", 1173.23},
    {"Na-22", "Na", 22, "G", 1274.54},      {"Co-60", "Co", 60, "G", 1332.49},
    {"K-40", "K ", 40, "G", 1460.82},       {"Tl-208", "Tl", 208, "G", 2614.51},
};
// The tests that walk rows and table with one index first assert that the row count equals this,
// so neither side is read past its end.
constexpr size_t kExpectedCount = sizeof(kExpected) / sizeof(kExpected[0]);

// Rounding to seven significant digits moves a value by at most half a unit of the seventh digit,
// which is relatively largest just above a power of ten: 5e-7 of the value. For 1173.228 that
// allows about 0.00059, while the rounding itself is at most 0.0005. The last factor leaves a
// little room for the arithmetic. A source of zero allows no difference at all.
bool SameToSevenDigits(float written, float source) {
  return std::fabs(written - source) <= 5e-7 * std::fabs(source) * (1 + 1e-6);
}

std::filesystem::path ShippedLibrary() { return vorn_test::binDir() / kCalibrationLibraryName; }

// Uses EXPECT because the ASSERT macros need a function that returns void. After a failed load it
// still returns the rows the list has, so callers must assert the size before they index.
std::vector<vorn::LibraryRow> ShippedRows() {
  vorn::NucLibraryList list;
  int added = 0, unreadable = 0;
  std::string problem;
  EXPECT_TRUE(list.Load(ShippedLibrary().string(), '.', &added, &unreadable, &problem))
      << problem;
  EXPECT_EQ(unreadable, 0);
  return list.rows();
}

}  // namespace

TEST(ShippedCalibrationLibrary, ReadsBackWithTheCalibrationLinesInEnergyOrder) {
  ASSERT_TRUE(std::filesystem::exists(ShippedLibrary())) << ShippedLibrary();
  EXPECT_TRUE(vorn::bIsNuclideLibrary(ShippedLibrary().string()))
      << "the preferences dialog would refuse it as the default library";
  const std::vector<vorn::LibraryRow> rows = ShippedRows();
  ASSERT_EQ(rows.size(), kExpectedCount);
  for (size_t i = 0; i < kExpectedCount; ++i) {
    const ExpectedLine& want = kExpected[i];
    SCOPED_TRACE(std::string(want.nuclide) + " " + std::to_string(want.keV));
    clsNuclide line;
    ASSERT_TRUE(vorn::LineOfTag(rows[i].szTag, line)) << rows[i].szTag;
    EXPECT_EQ(line.szElemName(), want.symbol);
    EXPECT_EQ(line.nAtNum(), want.mass);
    EXPECT_EQ(rows[i].szRadType, want.type);
    // Half a unit of the table's second decimal: 1173.23 accepts energies from 1173.225 to
    // 1173.235.
    EXPECT_NEAR(line.sEnergy(), want.keV, 0.005);
  }
}

// The expected table supplies just the nuclide names here. Each shipped line is matched by energy
// to a line of the nuclear data, and then its values are compared with that line.
TEST(ShippedCalibrationLibrary, EveryValueIsTheNuclearDataOfItsLine) {
  const std::vector<vorn::LibraryRow> rows = ShippedRows();
  ASSERT_EQ(rows.size(), kExpectedCount);
  clsNuclides data(vorn_test::binDir());
  vorn::SetNuLibPaths(data, vorn_test::binDir());
  for (size_t i = 0; i < kExpectedCount; ++i) {
    SCOPED_TRACE(kExpected[i].nuclide);
    clsNuclide shipped;
    ASSERT_TRUE(vorn::LineOfTag(rows[i].szTag, shipped));
    // Several nuclides occur twice in the table, so the collection is emptied before each query
    // and the search below sees the lines of the current nuclide.
    data.DeleteAll();
    float minInt = 0, minHL = 0, maxHL = 0;
    ASSERT_GT(data.lGetNucLines(kExpected[i].nuclide, vorn::drGamma, minInt, minHL, maxHL), 0);
    std::shared_ptr<clsNuclide> source;
    // Items count from 1. At 2614.51 keV seven digits leave a rounding of up to 0.0005, which fits
    // in the tolerance of 0.001; if two lines lay that close, the later one would be taken.
    for (int32_t p = 1; p <= data.lCount(); ++p)
      if (std::fabs(data.Item(p)->sEnergy() - shipped.sEnergy()) < 1e-3f) source = data.Item(p);
    ASSERT_NE(source, nullptr) << "no line of this energy in the nuclear data";
    // The file writes numbers in general number text: seven significant digits.
    EXPECT_PRED2(SameToSevenDigits, shipped.sEnergy(), source->sEnergy());
    EXPECT_PRED2(SameToSevenDigits, shipped.sDEnergy(), source->sDEnergy());
    EXPECT_PRED2(SameToSevenDigits, shipped.sIntensity(), source->sIntensity());
    EXPECT_PRED2(SameToSevenDigits, shipped.sDIntensity(), source->sDIntensity());
    EXPECT_PRED2(SameToSevenDigits, shipped.sHL(), source->sHL());
    EXPECT_EQ(shipped.eUnits(), source->eUnits());
    // This value is read from the row itself, while the others come from the line decoded from its
    // tag.
    EXPECT_PRED2(SameToSevenDigits, rows[i].sDHL, source->sDHL());
    EXPECT_EQ(shipped.szDecayRadEx(), source->szDecayRadEx());
  }
}

TEST(ShippedCalibrationLibrary, IsWhatTheToolWritesFromTheShippedData) {
  TempDir dir("nuclib");
  const std::filesystem::path file = dir.path() / kCalibrationLibraryName;
  ASSERT_EQ(WriteCalibrationLibrary(vorn_test::binDir(), file), "");
  // Compares whole file contents, so a change in order or number format fails as well as a changed
  // value. The stream is binary to keep line endings as they are on disk.
  EXPECT_EQ(dir.read(kCalibrationLibraryName), [] {
    std::ifstream in(ShippedLibrary(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }()) << "the program folder's library is out of date";
  // A rebuild replaces the previous file.
  ASSERT_EQ(WriteCalibrationLibrary(vorn_test::binDir(), file), "");
  // Loading after the second write catches a build that adds its rows to the existing 14 instead
  // of replacing them.
  vorn::NucLibraryList list;
  ASSERT_TRUE(list.Load(file.string()));
  EXPECT_EQ(list.size(), kExpectedCount);
}

// Each source pairs a nuclide with the number of its lines wanted; reasonHas is a piece of text
// the error message must contain.
struct RefusalCase {
  const char* name;
  std::vector<LibrarySource> sources;
  bool emptyFolder;  // nuclear data missing
  const char* reasonHas;
};

// googletest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class CalibrationLibraryRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CalibrationLibraryRefusal, ReportsWhyAndLeavesThePreviousFile) {
  const RefusalCase& c = GetParam();
  TempDir dir("nuclib");
  const std::filesystem::path folder = c.emptyFolder ? dir.path() : vorn_test::binDir();
  std::vector<vorn::LibraryItem> items{{"kept", 0}};
  const std::string err = CalibrationItems(folder, c.sources, items);
  EXPECT_NE(err.find(c.reasonHas), std::string::npos) << err;

  // WriteCalibrationLibrary takes no source list, so a bad list cannot be passed through it;
  // missing data is the one refusal here that can also be provoked in the file writer.
  if (c.emptyFolder) {
    // The tool itself: a failed build leaves the previous library as it was.
    dir.write(kCalibrationLibraryName, "previous");
    EXPECT_NE(WriteCalibrationLibrary(folder, dir.path() / kCalibrationLibraryName), "");
    EXPECT_EQ(dir.read(kCalibrationLibraryName), "previous");
  }
}

// In the first case a good nuclide precedes the unknown one, so the message has to name the entry
// that failed. The generator turns each name into a test name suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalibrationLibraryRefusal,
    ::testing::Values(
        RefusalCase{"UnknownNuclide", {{"Cs-137", 1}, {"Xx-299", 1}}, false, "Xx-299"},
        RefusalCase{"MoreLinesThanTheNuclideHas", {{"Cs-137", 2}}, false, "Cs-137 has 1"},
        RefusalCase{"NoNuclearData", {{"Cs-137", 1}}, true, "Cs-137"}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return p.param.name; });
