// ROIs from a nuclide library: the line texts, the width rule, the list rows and the
// reading of a library file (which sections count, failures partway).
#include <gtest/gtest.h>

#include "NucLibraryFile.h"
#include "RoiFromLib.h"
#include "RuntimeError.h"
#include "clsNuclide.h"
#include "modNuclear.h"
#include "vorn_test/TempDir.h"

namespace {

// Follows a nuclide from the keys of a library section to a text line, and from that line to a ROI
// and a list row. The line is the shared form between these steps: its fields are separated by " :
// ", and both the ROI and the row are made by splitting it again. The first tests feed each step
// by hand, while the later ones write a library file and read it through the whole path. A scale
// carries the width rule, the energy calibration and the number format into the ROI step. The line
// below is the result expected from the unchanged sample keys in the point format.
const char* kCsLine = "Cs137 : Cs : 137 : 30.17 years : 661.66 : 85.1 : G";

// The numbers are kept as text, apart from the mass number, because the library stores them as
// text and their reading is part of what is tested.
NucLineKeys CsKeys() { return {"Cs", 137, "30.17", "years", "661.66", "85.1", "G"}; }

// ---- line texts --------------------------------------------------------------------------

struct LineCase {
  const char* name;
  NucLineKeys keys;
  NumberLocale locale;
  const char* line;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class RoiFromLibLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(RoiFromLibLine, BuiltFromTheSectionKeys) {
  const LineCase& c = GetParam();
  EXPECT_EQ(szNucLineText(c.keys, c.locale), c.line);
}

// Changes one copy of the sample keys, so each case shows just what differs from them. The
// parameter is a plain function pointer, so the lambdas passed here cannot capture anything.
NucLineKeys With(void (*change)(NucLineKeys&)) {
  NucLineKeys k = CsKeys();
  change(k);
  return k;
}

// Each number is read from the front of its text and then printed again in the requested format,
// which is why "661.66 keV" loses its unit and a comma in the file is accepted under the point
// format. Printing keeps seven significant digits: 1460.8204 becomes 1460.820 and, without the
// trailing zero, 1460.82. Empty number keys print as 0, while empty text keys leave their place
// blank but keep the separators.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoiFromLibLine,
    ::testing::Values(
        LineCase{"Example", CsKeys(), NumberLocale::point(), kCsLine},
        LineCase{"UserDecimalComma", CsKeys(), NumberLocale::comma(),
                 "Cs137 : Cs : 137 : 30,17 years : 661,66 : 85,1 : G"},
        LineCase{"MissingAtNo", With([](NucLineKeys& k) { k.AtNo = 0; }), NumberLocale::point(),
                 "Cs0 : Cs : 0 : 30.17 years : 661.66 : 85.1 : G"},
        LineCase{"FileWrittenWithComma", With([](NucLineKeys& k) {
                   k.HL = "30,17";
                   k.En = "661,66";
                 }),
                 NumberLocale::point(), kCsLine},
        LineCase{"LeadingNumbers", With([](NucLineKeys& k) {
                   k.En = "661.66 keV";
                   k.Int = "85.1%";
                 }),
                 NumberLocale::point(), kCsLine},
        LineCase{"EmptyKeys", NucLineKeys{}, NumberLocale::point(), "0 :  : 0 : 0  : 0 : 0 : "},
        LineCase{"SevenDigits", With([](NucLineKeys& k) {
                   k.En = "1460.8204";
                   k.HL = "1.248E9";
                 }),
                 NumberLocale::point(), "Cs137 : Cs : 137 : 1.248E+09 years : 1460.82 : 85.1 : G"},
        LineCase{"OneLetterSymbol", NucLineKeys{"I", 131, "8.0252", "days", "364.49", "81.2", "G"},
                 NumberLocale::point(), "I131 : I : 131 : 8.0252 days : 364.49 : 81.2 : G"}),
    [](const auto& p) { return std::string(p.param.name); });

// AtNo must fit a signed 16-bit integer, so 32768 and -32769 overflow while -32768 still passes.
// The energy must fit a 32-bit float, whose largest value is about 3.4e38, so 1e39 overflows too.
TEST(RoiFromLibLineFailures, RunTimeErrorsOfTheOriginalReading) {
  struct Bad {
    NucLineKeys keys;
    int32_t number;
  };
  const Bad bad[] = {{With([](NucLineKeys& k) { k.AtNo = 32768; }), 6},
                     {With([](NucLineKeys& k) { k.AtNo = -32769; }), 6},
                     {With([](NucLineKeys& k) { k.En = "1e39"; }), 6}};
  for (const Bad& b : bad) {
    try {
      szNucLineText(b.keys, NumberLocale::point());
      ADD_FAILURE() << "no error for AtNo " << b.keys.AtNo << ", En " << b.keys.En;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), b.number);
      EXPECT_STREQ(e.description(), "Overflow");
    }
  }
  EXPECT_NO_THROW(szNucLineText(With([](NucLineKeys& k) { k.AtNo = -32768; }), {}));
}

// ---- the ROI of a line ------------------------------------------------------------------

struct WidthCase {
  const char* name;
  const char* line;
  float factor;
  double k;
  float le, re;    // keV
  int32_t lc, rc;  // channels at 2.5 keV per channel
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class RoiFromLibWidth : public ::testing::TestWithParam<WidthCase> {};

// The ROI reaches sqrt(energy) * k * factor / 2 to each side of the line. Channels are those
// energies divided by 2.5 and rounded. The 1.0 in the width calibration has no part in the
// expected values, so only the slope k widens the ROI.
TEST_P(RoiFromLibWidth, CentredOnTheLine) {
  const WidthCase& c = GetParam();
  NucRoiScale scale;
  scale.factor = c.factor;
  scale.widthCal = {0, 1.0, c.k, 0.0};
  scale.calibration = {0, 0.0, 2.5, 0.0};
  auto roi = MakeNucRoi(c.line, scale);
  ASSERT_NE(roi, nullptr);
  EXPECT_FLOAT_EQ(roi->sROILEn(), c.le);
  EXPECT_FLOAT_EQ(roi->sROIREn(), c.re);
  EXPECT_EQ(roi->lROILCh(), c.lc);
  EXPECT_EQ(roi->lROIRCh(), c.rc);
  EXPECT_EQ(roi->lROIColor(), 0);
  EXPECT_EQ(roi->nROIinPlot(), 0);
  EXPECT_EQ(roi->szIdNuc(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoiFromLibWidth,
    ::testing::Values(
        // h = sqrt(100) * 2 * 2 / 2 = 20
        WidthCase{"At100keV", "X100 : X : 100 : 1 sec : 100 : 1 : G", 2.0f, 2.0, 80.0f, 120.0f, 32,
                  48},
        WidthCase{"At661keV", kCsLine, 2.0f, 2.0, 610.2145f, 713.1055f, 244, 285},
        WidthCase{"FactorZero", kCsLine, 0.0f, 2.0, 661.66f, 661.66f, 265, 265},
        WidthCase{"FactorOne", "X100 : X : 100 : 1 sec : 100 : 1 : G", 1.0f, 2.0, 90.0f, 110.0f, 36,
                  44},
        WidthCase{"WidthSlope", "X100 : X : 100 : 1 sec : 100 : 1 : G", 2.0f, 3.0, 70.0f, 130.0f,
                  28, 52},
        WidthCase{"NoEnergy", "A : B", 2.0f, 2.0, 0.0f, 0.0f, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RoiFromLibRoi, NameTypeAndLocale) {
  NucRoiScale scale;
  scale.calibration = {0, 0.0, 1.0, 0.0};
  auto roi = MakeNucRoi(kCsLine, scale);
  ASSERT_NE(roi, nullptr);
  // The identifier joins the first field with the radiation type in brackets. A line too short to
  // have a type still gets the brackets, with nothing between their blanks.
  EXPECT_EQ(roi->vntID(), "Cs137 [ G ]");
  EXPECT_EQ(MakeNucRoi("A : B", scale)->vntID(), "A [  ]");

  // The energy field is read in the user's format, as the line text wrote it.
  scale.locale = NumberLocale::comma();
  // No factor or width calibration is set in this test, so the expected edge also fixes the
  // defaults: they must give the same half width of 51.4455 as factor 2 with slope 2.
  EXPECT_FLOAT_EQ(
      MakeNucRoi("Cs137 : Cs : 137 : 30,17 years : 661,66 : 85,1 : G", scale)->sROILEn(),
      610.2145f);

  // A line without the full separator gives no ROI and no error, so callers must test the pointer
  // before using it.
  EXPECT_EQ(MakeNucRoi("no separator", scale), nullptr);
  EXPECT_EQ(MakeNucRoi("", scale), nullptr);
  EXPECT_EQ(MakeNucRoi("A :B", scale), nullptr) << "the separator has a blank on both sides";
  try {
    // The width depends on the square root of the energy, so a negative energy raises error 5 and
    // no ROI is returned.
    MakeNucRoi("N : N : 1 : 1 sec : -5 : 1 : G", scale);
    ADD_FAILURE() << "no error for a negative energy";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 5);
  }
  scale.locale = NumberLocale::point();
  scale.widthCal.a1 = 1e300;  // a width no 32-bit float holds
  try {
    MakeNucRoi(kCsLine, scale);
    ADD_FAILURE() << "no error for an endless width";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 6);
  }
}

// The key is the name, a colon and the position passed in, which keeps two rows of the same
// nuclide apart. The tag holds the whole line, so a ROI can be made from the row later. The
// columns are the fourth to seventh fields: half-life, energy, intensity and type.
TEST(RoiFromLibRow, KeyTextColumnsAndTag) {
  NucListRow row;
  ASSERT_TRUE(NucRowOf(kCsLine, 1, row));
  EXPECT_EQ(row.key, "Cs137:1");
  EXPECT_EQ(row.text, "Cs137");
  EXPECT_EQ(row.tag, kCsLine);
  EXPECT_EQ(row.columns, (std::array<std::string, 4>{"30.17 years", "661.66", "85.1", "G"}));
  EXPECT_FALSE(NucRowOf("Cs137", 1, row));
  ASSERT_TRUE(NucRowOf("A : B", 4, row));
  EXPECT_EQ(row.key, "A:4");
  // The same row object held the Cs137 columns before, so blank columns here show that a reused
  // row keeps no old values.
  EXPECT_EQ(row.columns, (std::array<std::string, 4>{}));
  // The blank field between two separators counts as a field. If it were dropped, every later
  // field would move one place and be read as the wrong value.
  EXPECT_EQ(SplitNucLine("a : b :  : c").size(), 4u);
}

// ---- reading a library file ---------------------------------------------------------------

class RoiFromLibFile : public ::testing::Test {
 protected:
  // Every call writes the same file name, so a second call within a test replaces the earlier
  // library.
  NucLibContents Read(const std::string& text) {
    dir.write("lib.nli", text);
    return ReadNucLibFile(dir.file("lib.nli"), scale);
  }
  // The section name is separate from NucName and AtNo, which form the name shown: section "A"
  // with "Aa" and 1 is listed as Aa1. The blank before "sec" checks trimming, since the line must
  // read "1 sec" with a single blank.
  static std::string Section(const std::string& name, const std::string& sym, int atNo,
                             const std::string& en) {
    return "[" + name + "]\r\nNucName=" + sym + "\r\nAtNo=" + std::to_string(atNo) +
           "\r\nHL=1\r\nHLUnits= sec\r\nEn=" + en + "\r\nInt=50\r\nRadID=G\r\n";
  }
  std::vector<std::string> Keys(const NucLibContents& c) {
    std::vector<std::string> keys;
    for (const auto& l : c.lines) keys.push_back(l.row.key);
    return keys;
  }
  vorn_test::TempDir dir{"roifromlib"};
  NucRoiScale scale;
};

// Counting from 0, [Info] is 0, Cs137 is 1, the nameless section is 2 and Co60 is 3. The repeated
// INFO takes no position, so the last key is Co60:3.
TEST_F(RoiFromLibFile, InfoAndNamelessSectionsGiveNoRows) {
  NucLibContents c =
      Read("[Info]\r\nFileID=Vorn Nuclide Library\r\n" +
           Section("Cs137:661.66:G", "Cs", 137, "661.66") + Section("", "No", 1, "1") +
           Section("INFO", "Iu", 3, "3") + Section("Co60:1332.5:G", "Co", 60, "1332.5"));
  EXPECT_TRUE(c.ok);
  EXPECT_EQ(c.error, "");
  // Positions count every section the store lists, the skipped ones too; "INFO" is the
  // store's "Info" again (names ignore letter case, the first one wins).
  EXPECT_EQ(Keys(c), (std::vector<std::string>{"Cs137:1", "Co60:3"}));
  ASSERT_EQ(c.lines.size(), 2u);
  EXPECT_EQ(c.lines[0].row.tag, "Cs137 : Cs : 137 : 1 sec : 661.66 : 50 : G");
  EXPECT_EQ(c.lines[0].roi->vntID(), "Cs137 [ G ]");
  EXPECT_EQ(c.lines[1].roi->vntID(), "Co60 [ G ]");

  // Only the exact name is skipped: a library whose first section is "info" lists it.
  c = Read(Section("info", "In", 2, "2") + Section("Co60:1332.5:G", "Co", 60, "1332.5"));
  EXPECT_EQ(Keys(c), (std::vector<std::string>{"In2:0", "Co60:1"}));
}

// Without AtNo the name becomes Cs0, and the missing half-life and intensity become 0. The section
// is still listed, because a missing key is no failure.
TEST_F(RoiFromLibFile, MissingKeysReadAsEmptyOrZero) {
  const NucLibContents c = Read("[Cs137:661.66:G]\r\nNucName=Cs\r\nEn=661.66\r\n");
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_EQ(c.lines[0].row.tag, "Cs0 : Cs : 0 : 0  : 661.66 : 0 : ");
  EXPECT_EQ(c.lines[0].row.key, "Cs0:0");
  EXPECT_EQ(c.lines[0].roi->vntID(), "Cs0 [  ]");
}

TEST_F(RoiFromLibFile, EmptyAndMissingFiles) {
  NucLibContents c = Read("");
  EXPECT_TRUE(c.ok);
  EXPECT_TRUE(c.lines.empty());
  EXPECT_EQ(c.error, "");
  c = Read("[Info]\r\nFileID=Vorn Nuclide Library\r\n");
  EXPECT_TRUE(c.lines.empty());
  // A missing file counts as an empty library and is no error. A folder in its place does report
  // one, so callers must look at the error text as well as the lines.
  c = ReadNucLibFile(dir.file("none.nli"), scale);
  EXPECT_TRUE(c.ok);
  EXPECT_TRUE(c.lines.empty());
  c = ReadNucLibFile(dir.path().string(), scale);
  EXPECT_EQ(c.error, "Is a directory");
}

// Reading stops at the first section that fails. Section A before it stays in the result, and
// section B after it is not listed even though it is valid.
TEST_F(RoiFromLibFile, AFailurePartwayKeepsTheLinesBeforeIt) {
  struct Case {
    const char* name;
    std::string bad;
    const char* error;
  };
  const Case cases[] = {
      {"AtNoPast16Bits", Section("Big", "Bg", 40000, "10"), "Overflow"},
      {"NegativeEnergy", Section("Neg", "Ng", 1, "-5"), "Invalid procedure call or argument"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const NucLibContents c =
        Read(Section("A", "Aa", 1, "100") + k.bad + Section("B", "Bb", 2, "200"));
    EXPECT_EQ(c.error, k.error);
    EXPECT_EQ(Keys(c), (std::vector<std::string>{"Aa1:0"}));
  }
}

TEST_F(RoiFromLibFile, ReadsWhatTheLibraryEditorWrites) {
  // The nuclides go through the editor's own writer, so a change of key names or number form on
  // either side shows up here.
  vorn::clsNuclide cs;
  cs.szElemName("Cs");
  cs.nAtNum(137);
  cs.bSetHL(30.08f, 0, std::string(1, char(vorn::huYear)));
  cs.sEnergy(661.657f);
  cs.sIntensity(85.1f);
  cs.bSetRadType("C");
  // The copy carries the radiation type over, so only the fields that differ are set again.
  vorn::clsNuclide i131 = cs;
  // The one-letter symbol is padded to two characters here, so the blank has to disappear on the
  // way through the file.
  i131.szElemName("I ");
  i131.nAtNum(131);
  i131.bSetHL(8.0252f, 0, std::string(1, char(vorn::huDay)));
  i131.sEnergy(364.49f);
  i131.sIntensity(81.2f);
  std::string problem;
  ASSERT_TRUE(vorn::bWriteLibrary(
      dir.file("ed.nli"), {{vorn::szNucTag(cs), 0.1f}, {vorn::szNucTag(i131), 0.0f}}, &problem))
      << problem;
  const NucLibContents c = ReadNucLibFile(dir.file("ed.nli"), scale);
  ASSERT_EQ(c.lines.size(), 2u);
  // 'C' is 67, and 67 % 32 is 3, the letter's place in the alphabet, which is the form RadTypeText
  // takes.
  const std::string type = vorn::RadTypeText('C' % 32);
  EXPECT_EQ(c.lines[0].row.tag, "Cs137 : Cs : 137 : 30.08 years : 661.657 : 85.1 : " + type);
  // Position 1 for the first nuclide means that the writer puts one section before it, which the
  // reader counts but does not list.
  EXPECT_EQ(c.lines[0].row.key, "Cs137:1");
  // The one-letter symbol keeps no blank: the store trims values.
  EXPECT_EQ(c.lines[1].row.tag, "I131 : I : 131 : 8.0252 days : 364.49 : 81.2 : " + type);
}

}  // namespace
