// The emission line record: radiation types, half-life units, time conversions, tags.
#include <gtest/gtest.h>

#include <cmath>

#include "NucNumbers.h"
#include "clsNuclide.h"
#include "modNuclear.h"

using namespace vorn;

TEST(clsNuclide, RadiationTypeFromTheLowFiveBitsOfTheCharacterCode) {
  struct Case {
    int charCode;
    int32_t kind;
    const char* text;
  } cases[] = {
      {0, drBetaPlus, "B+"},       {1, drBetaPlus, "B+ TOTAL"},
      {2, drGamma, "G ANH"},       {3, drGamma, "G"},
      {35, drGamma, "G"},          {67, drGamma, "G"},
      {99, drGamma, "G"},          {4, drElectron, "E AU K"},
      {5, drBetaMinus, "B-"},      {6, drBetaMinus, "B- TOTAL"},
      {7, drXRay, "X K"},          {8, drElectron, "E CE K"},
      {9, drElectron, "E CE L"},   {10, drXRay, "X KA1"},
      {11, drElectron, "E AU L"},  {12, drXRay, "X KB"},
      {13, drXRay, "X KA2"},       {14, drXRay, "X L"},
      {15, drElectron, "E CE M+"}, {16, drElectron, "E CE M"},
      {17, drElectron, "E CE N+"}, {18, drAlpha, "A"},
      {64 + 18, drAlpha, "A"},     {224 + 10, drXRay, "X KA1"},
  };
  // Only the code modulo 32 matters: 3, 35, 67 and 99 all leave 3, which is gamma, and 234 leaves
  // 10. Codes above 127 are negative where char is signed, but their low five bits are the same.
  for (const Case& c : cases) {
    clsNuclide n;
    // A string built with length 1 holds a character even for code 0. That is how "B+" differs
    // from the empty text, which fails.
    EXPECT_TRUE(n.bSetRadType(std::string(1, static_cast<char>(c.charCode)))) << c.charCode;
    EXPECT_EQ(n.eDecayRad(), c.kind) << c.charCode;
    EXPECT_EQ(n.szDecayRadEx(), c.text) << c.charCode;
  }
}

TEST(clsNuclide, TypeCodesWithoutTextChangeNothingAndEmptyTextFails) {
  clsNuclide n;
  ASSERT_TRUE(n.bSetRadType("C"));  // gamma
  // 52 and 127 reduce to 20 and 31, which have no text either. The call still returns true and
  // keeps the former type, so its result does not prove that the type changed.
  for (int code : {19, 20, 31, 52, 127}) {
    EXPECT_TRUE(n.bSetRadType(std::string(1, static_cast<char>(code))));
    EXPECT_EQ(n.eDecayRad(), drGamma);
    EXPECT_EQ(n.szDecayRadEx(), "G");
  }
  EXPECT_FALSE(n.bSetRadType(""));
  EXPECT_EQ(n.szDecayRadEx(), "G");
}

TEST(clsNuclide, HalfLifeUnitIsTheCharacterCodeNotTheDigit) {
  clsNuclide n;
  EXPECT_TRUE(n.bSetHL(2.0f, 0.5f, std::string(1, '\x05')));
  EXPECT_EQ(n.eUnits(), huSecond);
  // The digit '5' has character code 53, far outside the unit codes 1 to 9.
  EXPECT_FALSE(n.bSetHL(30.08f, 0.09f, "5"));  // the digit: refused, values still stored
  EXPECT_EQ(n.eUnits(), huSecond);
  EXPECT_FLOAT_EQ(n.sHL(), 30.08f);
  EXPECT_FLOAT_EQ(n.sDHL(), 0.09f);
  EXPECT_FALSE(n.bSetHL(1.0f, 0.0f, ""));
  // Codes 0 and 10 lie just outside the accepted range on either side. A refused unit leaves the
  // former one standing.
  EXPECT_FALSE(n.bSetHL(1.0f, 0.0f, std::string(1, '\0')));
  EXPECT_FALSE(n.bSetHL(1.0f, 0.0f, std::string(1, '\x0a')));
  EXPECT_EQ(n.eUnits(), huSecond);
}

TEST(clsNuclide, UnitTexts) {
  // The index is the unit code. The blank in front belongs to the text, so a number and its unit
  // can be joined directly, as in "30.08 years".
  const char* expected[] = {"",     " psec", " nsec", " usec", " msec",
                            " sec", " min",  " hrs",  " days", " years"};
  for (int u = 0; u <= 9; ++u) EXPECT_STREQ(szUnitText(u), expected[u]);
  EXPECT_STREQ(szUnitText(10), "");
}

TEST(clsNuclide, ElementNameKeepsTwoCharacters) {
  clsNuclide n;
  n.szElemName("Cs137");
  EXPECT_EQ(n.szElemName(), "Cs");
  n.szElemName("I ");
  EXPECT_EQ(n.szElemName(), "I ");
  n.szElemName("H");
  EXPECT_EQ(n.szElemName(), "H");
  // The limit is two characters, not two bytes: both letters take two bytes in UTF-8, so four
  // bytes remain.
  n.szElemName("\xC3\x84\xC3\x96X");  // two non-ASCII characters are not cut in half
  EXPECT_EQ(n.szElemName(), "\xC3\x84\xC3\x96");
}

TEST(dConvertTimeUnits, FactorsOfTheTable) {
  struct Case {
    float value;
    int from, to;
    double expected;
    double relTol;
  } cases[] = {
      {1, 9, 5, 3.1557e7, 1e-7}, {1, 5, 9, 3.168896e-08, 1e-6},
      {2, 6, 5, 120, 0},         {1, 1, 5, 1e-12, 1e-7},
      {1, 5, 1, 1e12, 1e-7},     {1, 2, 4, 1e-6, 1e-7},
      {1, 3, 1, 1e6, 0},         {1, 8, 5, 86400, 0},
      {1, 9, 6, 525950, 0},      {1, 9, 7, 8765.8, 1e-7},
      {1, 9, 8, 365.24, 1e-7},   {1, 7, 6, 60, 0},
      {1, 6, 7, 1.0 / 60, 1e-7}, {1, 8, 9, 1.0 / 365.24, 1e-7},
      {1, 5, 5, 1, 0},           {7, 0, 5, 0, 0},
      {7, 5, 0, 0, 0},
  };
  // The codes run from 1 for picoseconds to 9 for years. A year counts as 31557000 s in one
  // direction but as 365.24 days in the other, so the two factors are not exact reciprocals. Code
  // 0 on either side gives 0 without an error.
  for (const Case& c : cases) {
    int32_t err = 0;
    double got = dConvertTimeUnits(c.value, c.from, c.to, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(got, c.expected, std::fabs(c.expected) * c.relTol) << c.from << "->" << c.to;
  }
}

TEST(dConvertTimeUnits, IsTheProductOfTwoFloats) {
  // One second in years through the float chain 1/60/60/24/365.24.
  float f = 1.0f / 60.0f;
  f = f / 60.0f;
  f = f / 24.0f;
  f = f / 365.24f;
  // Compared exactly: each division rounds to float, so the same chain computed in double would
  // end in a slightly different value and fail here.
  EXPECT_EQ(dConvertTimeUnits(1, 5, 9), static_cast<double>(f));
  EXPECT_EQ(dConvertTimeUnits(30.08f, 9, 5), static_cast<double>(30.08f) * 31557000.0);
}

TEST(dConvertTimeUnits, UnitCodeOutOfRangeIsError9) {
  // A result of 0 is also what code 0 gives, so only err tells a bad unit code from a missing
  // unit.
  for (auto [from, to] : {std::pair{10, 5}, {5, 10}, {-1, 5}}) {
    int32_t err = 0;
    EXPECT_EQ(dConvertTimeUnits(1, from, to, &err), 0.0);
    EXPECT_EQ(err, kErrSubscript);
  }
  EXPECT_EQ(dConvertTimeUnits(1, 12, 5), 0.0);  // without err: still no crash
}

TEST(clsNuclide, HalfLifeInSeconds) {
  clsNuclide n;
  ASSERT_TRUE(n.bSetHL(30.08f, 0.09f, std::string(1, '\x09')));
  // 30.08f is about 7.6e-8 below 30.08. Multiplied by 31557000 this takes some 2.4 s off
  // 949234560, which explains the expected value.
  EXPECT_NEAR(n.dGetHLSec(1), 949234557.6, 0.1);
  EXPECT_EQ(n.dGetHLSec(2), static_cast<double>(0.09f) * 31557000.0);
  // Argument 1 selects the half-life; 2 and 0 both give its uncertainty.
  EXPECT_EQ(n.dGetHLSec(0), n.dGetHLSec(2));
  EXPECT_EQ(clsNuclide().dGetHLSec(1), 0.0);  // no unit yet
}

namespace {
// Shared sample for the tag tests. Its half-life uncertainty of 0.09 does not show up in the tag.
clsNuclide Cs137Gamma() {
  clsNuclide n;
  n.szElemName("Cs");
  n.nAtNum(137);
  n.bSetHL(30.08f, 0.09f, std::string(1, '\x09'));
  n.sEnergy(661.657f);
  n.sDEnergy(0.003f);
  n.sIntensity(85.1f);
  n.sDIntensity(0.2f);
  n.bSetRadType("C");
  return n;
}
}  // namespace

TEST(EmissionTag, Cs137TagText) {
  // Thirteen fields joined by " : ". The seventh is the unit text with its own leading blank,
  // hence the two blanks before that "years".
  EXPECT_EQ(szNucTag(Cs137Gamma()),
            "Cs : 137 : Cs137 : 30.08 : 30.08 years : 9 :  years : 661.657 : 0.003 : 85.1 : 0.2 : "
            "2 : G");
  EXPECT_EQ(szNucTag(Cs137Gamma(), ','),
            "Cs : 137 : Cs137 : 30,08 : 30,08 years : 9 :  years : 661,657 : 0,003 : 85,1 : 0,2 : "
            "2 : G");
}

TEST(EmissionTag, RoundTripWithEitherSeparator) {
  for (char sep : {'.', ','}) {
    clsNuclide back;
    back.bSetRadType("N");  // "X L": the parser must leave it alone
    float hl = 0;
    std::string unit, type;
    // The parser returns half-life, unit and type through the separate arguments and not in the
    // record. That is why the record still has half-life 0 and its former type afterwards.
    ASSERT_TRUE(bParseNucTag(szNucTag(Cs137Gamma(), sep), back, hl, unit, type));
    EXPECT_EQ(back.szElemName(), "Cs");
    EXPECT_EQ(back.nAtNum(), 137);
    // Exact equality is intended: the tag holds enough digits for the same float to be read back.
    EXPECT_EQ(back.sEnergy(), 661.657f);
    EXPECT_EQ(back.sDEnergy(), 0.003f);
    EXPECT_EQ(back.sIntensity(), 85.1f);
    EXPECT_EQ(back.sDIntensity(), 0.2f);
    EXPECT_EQ(hl, 30.08f);
    EXPECT_EQ(unit, " years");
    EXPECT_EQ(type, "G");
    EXPECT_EQ(back.szDecayRadEx(), "X L");
    EXPECT_EQ(back.sHL(), 0.0f);
  }
}

TEST(EmissionTag, OneLetterSymbolKeepsItsBlank) {
  clsNuclide n = Cs137Gamma();
  n.szElemName("I ");
  n.nAtNum(131);
  std::string tag = szNucTag(n);
  // The padded symbol "I " followed by " : " gives two blanks before the colon. A parser that
  // trimmed its fields would lose the padding.
  EXPECT_EQ(tag.substr(0, 16), "I  : 131 : I 131");
  clsNuclide back;
  float hl;
  std::string unit, type;
  ASSERT_TRUE(bParseNucTag(tag, back, hl, unit, type));
  EXPECT_EQ(back.szElemName(), "I ");
}

TEST(EmissionTag, MalformedTags) {
  clsNuclide back;
  back.nAtNum(5);
  // These odd starting values show whether a failed parse has written to its outputs.
  float hl = -1;
  std::string unit = "u", type = "t";
  // 12 fields
  EXPECT_FALSE(bParseNucTag("Cs : 137 : Cs137 : 30.08 : x : 9 :  years : 661 : 0 : 85 : 0 : 2",
                            back, hl, unit, type));
  int32_t err = 0;
  EXPECT_FALSE(bParseNucTag("Cs : abc : c : 1 : x : 9 :  years : 1 : 0 : 1 : 0 : 2 : G", back, hl,
                            unit, type, &err));
  EXPECT_EQ(err, kErrTypeMismatch);
  // The mass number is a 16-bit integer, so 99999 is above its limit of 32767 and counts as an
  // overflow, unlike the letters before, which are a type mismatch.
  EXPECT_FALSE(bParseNucTag("Cs : 99999 : c : 1 : x : 9 :  years : 1 : 0 : 1 : 0 : 2 : G", back, hl,
                            unit, type, &err));
  EXPECT_EQ(err, kErrOverflow);
  EXPECT_EQ(back.nAtNum(), 5);
  EXPECT_EQ(hl, -1);
  EXPECT_EQ(unit, "u");
  // Number fields that are not numbers read as 0; the integer part of the mass number.
  ASSERT_TRUE(bParseNucTag("Cs : 137.9 : c : zz : x : 9 :  years : e1 :  : 5 : 0 : 2 : G", back, hl,
                           unit, type));
  // The fraction is cut off, not rounded: 137.9 gives 137. Unlike the mass number, the other
  // number fields tolerate text and empty fields and read them as 0.
  EXPECT_EQ(back.nAtNum(), 137);
  EXPECT_EQ(hl, 0.0f);
  EXPECT_EQ(back.sEnergy(), 0.0f);
  EXPECT_EQ(back.sIntensity(), 5.0f);
}
