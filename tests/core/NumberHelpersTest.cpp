// Display numbers, the converters under both decimal separators, file numbers and the
// small text and file helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "FileNumbers.h"
#include "TempDir.h"
#include "mTools.h"
#include "modMathTools.h"

namespace {

// Pins down how numbers turn into text and back, through tables of inputs with their expected
// results. Display formatting and the converters follow a NumberLocale, either passed in or
// installed as the user one, whereas the file-number functions take no locale and use a point. The
// last tests cover string helpers, some of which also change their argument, and path checks in a
// temporary folder. The two constants here are the locales the tests pass in or install.
const NumberLocale kPoint = NumberLocale::point();
const NumberLocale kComma = NumberLocale::comma();

// The magnitude picks the pattern and the sign only adds a minus. The table brackets each switch:
// 0.049 takes the exponent form and 0.05 two decimals, 9998.994 still two and 9999.0 one, and
// 99999.0 the exponent form again. Zero gives a bare 0.
TEST(FormatNum, PatternsByMagnitude) {
  struct Case {
    double x;
    const char *point, *comma;
  } cases[] = {
      {0.0, "0", "0"},
      {0.0123, "1.23E-2", "1,23E-2"},
      {0.049, "4.90E-2", "4,90E-2"},
      {0.05, "0.05", "0,05"},
      {0.5, "0.50", "0,50"},
      {12.5, "12.50", "12,50"},
      {-12.5, "-12.50", "-12,50"},
      {9998.994, "9998.99", "9998,99"},
      {9999.0, "9999.0", "9999,0"},
      {12345.0, "12345.0", "12345,0"},
      {99999.0, "1.00E+5", "1,00E+5"},
      {123456.0, "1.23E+5", "1,23E+5"},
      {-0.0001, "-1.00E-4", "-1,00E-4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(szFormatNum(c.x, kPoint), c.point) << c.x;
    EXPECT_EQ(szFormatNum(c.x, kComma), c.comma) << c.x;
  }
}

TEST(Converters, PointLocale) {
  struct Case {
    const char* text;
    int16_t n;
    int32_t l;
    double d;
  } cases[] = {
      {"", 0, 0, 0},
      {"   ", 0, 0, 0},
      {"abc", 0, 0, 0},
      {"2.5", 2, 2, 2.5},
      {"3.5", 4, 4, 3.5},
      {" -2.5 ", -2, -2, -2.5},
      {"+7", 7, 7, 7},
      {"40000", 0, 40000, 40000},
      {"1,234.5", 1234, 1234, 1234.5},
      {"1,23", 0, 0, 0},  // bad grouping is not a number
      {"2,5", 0, 0, 0},
      {"1e3", 1000, 1000, 1000},
      {"1.5E-1", 0, 0, 0.15},
      {"5000000000", 0, 0, 5e9},
      {"12abc", 0, 0, 0},
      {".5", 0, 0, 0.5},
      {"inf", 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nStrToInt(c.text, kPoint), c.n) << c.text;
    EXPECT_EQ(lStrToLng(c.text, kPoint), c.l) << c.text;
    EXPECT_DOUBLE_EQ(dStrToDbl(c.text, kPoint), c.d) << c.text;
    EXPECT_FLOAT_EQ(sStrToSng(c.text, kPoint), static_cast<float>(c.d)) << c.text;
  }
  EXPECT_EQ(sStrToSng("1e39", kPoint), 0.0f);
  EXPECT_EQ(dStrToDbl("1e39", kPoint), 1e39);
}

// The point groups thousands here, so 2.5 is bad grouping and gives 0, while 1.234,5 reads as
// 1234.5.
TEST(Converters, CommaLocale) {
  struct Case {
    const char* text;
    int32_t l;
    double d;
  } cases[] = {
      {"2,5", 2, 2.5},   {"3,5", 4, 3.5},        {"1.234,5", 1234, 1234.5},
      {"2.5", 0, 0},     {"-0,25", 0, -0.25},    {"12.345.678", 12345678, 12345678},
      {"1e2", 100, 100}, {"1,5E+2", 150, 150.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lStrToLng(c.text, kComma), c.l) << c.text;
    EXPECT_DOUBLE_EQ(dStrToDbl(c.text, kComma), c.d) << c.text;
  }
}

TEST(Converters, UserLocaleIsInjected) {
  // Calls without a locale argument read this shared setting, so it is saved first and put back
  // last for the tests that follow.
  NumberLocale saved = NumberLocale::user();
  NumberLocale::setUser(kComma);
  EXPECT_DOUBLE_EQ(dStrToDbl("2,5"), 2.5);
  EXPECT_EQ(szFormatNum(12.5), "12,50");
  NumberLocale::setUser(kPoint);
  EXPECT_DOUBLE_EQ(dStrToDbl("2.5"), 2.5);
  EXPECT_EQ(szFormatNum(12.5), "12.50");
  NumberLocale::setUser(saved);
}

// The first place holds the sign, a blank for zero and above; szNumberForm adds a closing blank,
// szShortFloat does not. Seven significant digits are kept, so 1234567 stays whole and 12345678
// becomes 1.234568E+07.
TEST(FileNumbers, WholeAndShortFloatForms) {
  EXPECT_EQ(szNumberForm(int32_t{3}), " 3 ");
  EXPECT_EQ(szNumberForm(int32_t{0}), " 0 ");
  EXPECT_EQ(szNumberForm(int32_t{-42}), "-42 ");
  EXPECT_EQ(szNumberForm(2.5f), " 2.5 ");
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {0.0f, " 0"},
      {2.5f, " 2.5"},
      {-2.5f, "-2.5"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {0.1f, " .1"},
      {2.1f, " 2.1"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 1.234568E+07"},
      {1e7f, " 1E+07"},
      {0.001f, " .001"},
      {0.0001f, " .0001"},
      {0.00001f, " 1E-05"},
      {1.5e-5f, " 1.5E-05"},
      {100.0f, " 100"},
      {812.06f, " 812.06"},
      {1.0000001f, " 1"},
      {3.4e38f, " 3.4E+38"},
      {-6.86613e-10f, "-6.86613E-10"},
      {0.1828039f, " .1828039"},
  };
  for (const auto& c : cases) EXPECT_EQ(szShortFloat(c.v), c.text) << c.v;
}

// dLeadingNumber reads as far as the text makes a number, so 2.5e gives 2.5; bParsePlainNumber
// accepts the text only as a whole.
TEST(FileNumbers, LeadingAndPlainNumbers) {
  struct Case {
    const char* text;
    double v;
  } cases[] = {{"", 0},   {"abc", 0},  {"12abc", 12},   {"  -3.5", -3.5},
               {"+4", 4}, {".5", 0.5}, {"1E+02x", 100}, {"2.5e", 2.5},
               {"-", 0},  {"1,5", 1},  {"1e-400", 0},   {"0.000", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(dLeadingNumber(c.text), c.v) << c.text;
  double v = 0;
  EXPECT_TRUE(bParsePlainNumber("-12.5E1", v));
  EXPECT_DOUBLE_EQ(v, -125);
  EXPECT_FALSE(bParsePlainNumber("12x", v));
  EXPECT_FALSE(bParsePlainNumber("", v));
  EXPECT_FALSE(bParsePlainNumber("nan", v));
  // Overflow still counts as parsed and yields infinity, so a caller that needs a finite value has
  // to test for it.
  EXPECT_TRUE(bParsePlainNumber("1e999", v));
  EXPECT_TRUE(std::isinf(v));
}

TEST(TextHelpers, DriveLetterTrimAndSpaces) {
  // szDriveLetter also trims its argument in place, which callers must expect.
  std::string p = " C:\\data ";
  EXPECT_EQ(szDriveLetter(p), "C");
  EXPECT_EQ(p, "C:\\data");
  std::string unc = "\\\\server\\share";
  EXPECT_EQ(szDriveLetter(unc), "");
  std::string blanks = "   ";
  EXPECT_EQ(szDriveLetter(blanks), "");
  EXPECT_EQ(blanks, "");

  // The explicit length of 12 keeps the inner null and the text after it in the string.
  std::string buf("name\0garbage", 12);
  EXPECT_EQ(szTrimAtNull(buf), "name");
  EXPECT_EQ(buf, "name");
  std::string plain = "plain";
  EXPECT_EQ(szTrimAtNull(plain), "plain");

  EXPECT_EQ(szSingleSpaces("  a   b "), "a b");
  // Only blanks are collapsed; a tab stays and does not merge with the blank beside it.
  EXPECT_EQ(szSingleSpaces("a\t b"), "a\t b");
  EXPECT_EQ(szSingleSpaces(""), "");
  EXPECT_EQ(szSingleSpaces("    "), "");
}

class FileHelpers : public TempDirTest {};

TEST_F(FileHelpers, ExistsAndDirectory) {
  writeText(path("f.txt"), "x");
  EXPECT_TRUE(bFileExists(path("f.txt")));
  EXPECT_FALSE(bIsDirectory(path("f.txt")));
  EXPECT_TRUE(bFileExists(dir_.string()));
  EXPECT_TRUE(bIsDirectory(dir_.string()));
  EXPECT_FALSE(bFileExists(path("missing")));
  EXPECT_FALSE(bIsDirectory(path("missing")));
  EXPECT_FALSE(bFileExists(""));
}

}  // namespace
